// lanternrail-promo-pictures OUTDIR
// Draws the promotion pictures of the maker's other titles that the picture server hands out:
// for each title a feature picture (<id>feature.jpg), an exit-page picture (<id>exitpic.jpg),
// a big-ad picture (<id>BigAd.jpg) and a more-games icon (<id>icon.jpg). Everything is drawn in code, so no picture is kept in
// the repository.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgb {
  float r, g, b;
};

// An RGB picture, three bytes to a pixel, rows from the top down without padding, as stb expects
// them. It starts black because the vector zeroes its bytes. Rect and Disc draw through Put alone,
// so its bounds check clips them too.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 3) {}
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    // Clamping comes first because a float outside the byte's range has no defined conversion. The
    // cast cuts off the fraction: 0.5 gives 127.5, stored as 127.
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  }
  // The end values are excluded, so rectangles that share an edge value meet without overlapping.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Put(x, y, c);
  }
  // Scans the square around the circle and keeps the pixels whose distance from the centre is at
  // most r.
  void Disc(float cx, float cy, float r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
        if (std::hypot(x - cx, y - cy) <= r) Put(x, y, c);
  }
};

// A 5 x 7 capital alphabet, enough for the titles' names.
const char* Glyph(char c) {
  // Each string holds seven rows of five cells, top row first, and '#' marks an inked cell. Title
  // indexes it as gy * 5 + gx, so a new letter needs exactly 35 characters. Unlisted characters
  // come out blank but keep their width.
  switch (c) {
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'B': return "#### #   ##   ##### #   ##   ##### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'F': return "######    #    #### #    #    #    ";
    case 'G': return " ### #   ##    # ####   ##   # ### ";
    case 'H': return "#   ##   ##   #######   ##   ##   #";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'K': return "#   ##  # # #  ##   # #  #  # #   #";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'S': return " #####    #     ###     #    ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    case 'Y': return "#   ##   # # #   #    #    #    #  ";
    default: return "                                   ";
  }
}

void Title(Canvas& c, const std::string& text, int cx, int top, int scale, Rgb col) {
  // A letter takes five cells plus one of gap, and the last gap is dropped. GHOSTLINE at scale 6
  // is 9 * 36 - 6 = 318 wide, so centred on 320 it starts at 161.
  int width = static_cast<int>(text.size()) * 6 * scale - scale;
  int x0 = cx - width / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* g = Glyph(text[i]);
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx)
        if (g[gy * 5 + gx] == '#')
          c.Rect(x0 + static_cast<int>(i) * 6 * scale + gx * scale, top + gy * scale,
                 x0 + static_cast<int>(i) * 6 * scale + (gx + 1) * scale, top + (gy + 1) * scale, col);
  }
}

struct Title_ {
  std::string id, name;
  // The sky blends from sky0 at the top towards sky1 at the bottom. accent colours the second line
  // of text and, in motif 2, the cabin.
  Rgb sky0, sky1, accent;
  int motif;  // 0 ghost over rails, 1 ship in a harbour, 2 cable car over peaks
};

// Paints every pixel of the background before the motif, so it must run before Title or it would
// wipe out the lettering. Positions are fractions of the canvas size, which lets one scene fit all
// four picture shapes.
void Scene(Canvas& c, const Title_& t) {
  for (int y = 0; y < c.h; ++y) {
    float f = static_cast<float>(y) / c.h;
    Rgb s{t.sky0.r + (t.sky1.r - t.sky0.r) * f, t.sky0.g + (t.sky1.g - t.sky0.g) * f,
          t.sky0.b + (t.sky1.b - t.sky0.b) * f};
    for (int x = 0; x < c.w; ++x) c.Put(x, y, s);
  }
  float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
  if (t.motif == 0) {
    c.Rect(0, static_cast<int>(H * 0.78f), c.w, c.h, {0.10f, 0.08f, 0.10f});
    // The minimums keep step and width above zero on a narrow canvas, where a step of 0 would
    // never end. At 640 wide, a sleeper 10 pixels across comes every 26.
    for (int x = 0; x < c.w; x += std::max(6, c.w / 24))
      c.Rect(x, static_cast<int>(H * 0.80f), x + std::max(3, c.w / 60), static_cast<int>(H * 0.86f), {0.40f, 0.28f, 0.18f});
    c.Rect(0, static_cast<int>(H * 0.81f), c.w, static_cast<int>(H * 0.82f), {0.8f, 0.8f, 0.85f});
    c.Rect(0, static_cast<int>(H * 0.84f), c.w, static_cast<int>(H * 0.85f), {0.8f, 0.8f, 0.85f});
    float gx = W * 0.66f, gy = H * 0.45f, gr = H * 0.16f;
    c.Disc(gx, gy, gr, {0.90f, 0.95f, 1.0f});
    // The body starts at the disc's middle with the same width, so both merge into one
    // round-topped figure. The eyes have to follow, or it would cover them.
    c.Rect(static_cast<int>(gx - gr), static_cast<int>(gy), static_cast<int>(gx + gr), static_cast<int>(gy + gr * 1.3f), {0.90f, 0.95f, 1.0f});
    c.Disc(gx - gr * 0.35f, gy - gr * 0.1f, gr * 0.16f, {0.1f, 0.1f, 0.2f});
    c.Disc(gx + gr * 0.35f, gy - gr * 0.1f, gr * 0.16f, {0.1f, 0.1f, 0.2f});
  } else if (t.motif == 1) {
    c.Rect(0, static_cast<int>(H * 0.70f), c.w, c.h, {0.05f, 0.22f, 0.36f});
    for (int y = static_cast<int>(H * 0.72f); y < c.h; y += std::max(4, c.h / 20))
      c.Rect(0, y, c.w, y + 1, {0.25f, 0.45f, 0.60f});
    // The hull ends at 0.72 of the height and the water starts at 0.70, so it is drawn after the
    // water to sit in it.
    c.Rect(static_cast<int>(W * 0.45f), static_cast<int>(H * 0.58f), static_cast<int>(W * 0.85f), static_cast<int>(H * 0.72f), {0.70f, 0.18f, 0.14f});
    c.Rect(static_cast<int>(W * 0.52f), static_cast<int>(H * 0.48f), static_cast<int>(W * 0.62f), static_cast<int>(H * 0.58f), {0.92f, 0.90f, 0.85f});
    c.Rect(static_cast<int>(W * 0.66f), static_cast<int>(H * 0.40f), static_cast<int>(W * 0.70f), static_cast<int>(H * 0.58f), {0.25f, 0.25f, 0.28f});
    c.Disc(W * 0.2f, H * 0.25f, H * 0.08f, {1.0f, 0.85f, 0.5f});
  } else {
    for (int x = 0; x < c.w; ++x) {
      // y grows downwards, so a smaller value is a higher summit. The two waves shift the ridge by
      // at most 0.26 around 0.55, keeping it between 0.29 and 0.81 of the height.
      float peak = H * (0.55f + 0.18f * std::sin(x * 6.0f / W) + 0.08f * std::sin(x * 17.0f / W));
      for (int y = static_cast<int>(peak); y < c.h; ++y)
        c.Put(x, y, y < peak + H * 0.05f ? Rgb{0.95f, 0.96f, 1.0f} : Rgb{0.22f, 0.30f, 0.28f});
    }
    for (int x = 0; x < c.w; ++x) c.Put(x, static_cast<int>(H * 0.22f + x * 0.12f * H / W), {0.1f, 0.1f, 0.1f});
    // Repeats the cable's formula at cx so that the hanger starts on the line: 0.22 + 0.55 * 0.12
    // = 0.286 of the height.
    float cx = W * 0.55f, cy = H * 0.22f + cx * 0.12f * H / W;
    c.Rect(static_cast<int>(cx - 1), static_cast<int>(cy), static_cast<int>(cx + 2), static_cast<int>(cy + H * 0.08f), {0.1f, 0.1f, 0.1f});
    c.Rect(static_cast<int>(cx - W * 0.07f), static_cast<int>(cy + H * 0.08f), static_cast<int>(cx + W * 0.07f), static_cast<int>(cy + H * 0.20f), t.accent);
  }
}

bool Write(const std::string& path, const Canvas& c) {
  if (!stbi_write_jpg(path.c_str(), c.w, c.h, 3, c.px.data(), 90)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lanternrail-promo-pictures OUTDIR\n");
    return 2;
  }
  std::string out = argv[1];
  const Title_ titles[] = {
      {"ghostline", "GHOSTLINE", {0.05f, 0.05f, 0.16f}, {0.30f, 0.16f, 0.36f}, {0.7f, 0.9f, 1.0f}, 0},
      {"harbourhaul", "HARBOUR HAUL", {0.95f, 0.55f, 0.30f}, {0.40f, 0.60f, 0.80f}, {0.9f, 0.3f, 0.2f}, 1},
      {"skylift", "SKYLIFT", {0.35f, 0.60f, 0.90f}, {0.75f, 0.88f, 1.0f}, {0.95f, 0.75f, 0.15f}, 2},
  };
  bool ok = true;
  for (const auto& t : titles) {
    Canvas feature(640, 360);
    Scene(feature, t);
    Title(feature, t.name, 320, 30, 6, {1, 1, 1});
    // Write is called even when ok is already false, so one failure does not stop the remaining
    // pictures; it only turns the exit code into 1.
    ok &= Write(out + "/" + t.id + "feature.jpg", feature);

    Canvas exitpic(512, 512);
    Scene(exitpic, t);
    Title(exitpic, t.name, 256, 40, 5, {1, 1, 1});
    Title(exitpic, "FREE", 256, 420, 6, t.accent);
    ok &= Write(out + "/" + t.id + "exitpic.jpg", exitpic);

    // The big ad: <id>BigAd<playMod>.jpg, with the title's play mode left empty.
    Canvas bigAd(1024, 576);
    Scene(bigAd, t);
    Title(bigAd, t.name, 512, 50, 10, {1, 1, 1});
    Title(bigAd, "PLAY FREE", 512, 470, 7, t.accent);
    ok &= Write(out + "/" + t.id + "BigAd.jpg", bigAd);

    Canvas icon(256, 256);
    Scene(icon, t);
    // Twelve characters at scale 4 would need 12 * 24 - 4 = 284 pixels, more than the icon's 256;
    // at scale 3 they take 213.
    Title(icon, t.name, 128, 18, t.name.size() > 9 ? 3 : 4, {1, 1, 1});
    ok &= Write(out + "/" + t.id + "icon.jpg", icon);
  }
  return ok ? 0 : 1;
}
