/*
 * Draws a whole frame: it clears the target when no camera will, runs the cameras in turn, then
 * lays the interface, toasts and help over them in one batch. Within a camera the order is opaque
 * meshes, sky, world text, transparent meshes, and the later steps rely on the depth the opaque
 * ones left. The passes share one GL state, so each step sets what it needs before drawing. Counts
 * gather in a local RenderStats that replaces last_ at the end of the frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextDraw.h"
#include "engine/render/UiRenderer.h"

namespace engine {

Renderer::Renderer() : ui_(std::make_unique<UiRenderer>()) {
  helpText_ = DefaultHelpText();
  if (!GlLoaded()) {
    Log("RENDER: [Renderer] no GL context; nothing will be drawn");
    return;
  }
  // The chain stops at the first failure, leaving the later passes without their GL objects. That
  // is why ready_ guards drawing, preloading and reading back.
  ready_ = meshes_.Init() && sky_.Init() && batch_.Init();
  if (!ready_) Log("RENDER: [Renderer] shaders failed to build; nothing will be drawn");
  CheckGlError("Renderer init");
}

Renderer::~Renderer() {
  // The GL objects die with the context when it is already gone; GlLoaded guards each call.
  resources_.Clear();
  meshes_.Release();
  sky_.Release();
  batch_.Release();
}

Renderer* Renderer::Find() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<Renderer>() : nullptr;
}

void Renderer::Preload(const std::shared_ptr<Mesh>& mesh) {
  Renderer* r = Find();
  if (!r || !r->ready_ || !GlLoaded() || !mesh) return;
  r->resources_.Get(mesh);
}

std::string Renderer::DefaultHelpText() {
  // Only the controls the game answers.
  return "Up / W\tThrottle up\n"
         "Down / S\tThrottle down\n"
         "Space (hold)\tBrake\n"
         "H (hold)\tHorn\n"
         "Left / A, Right / D (hold)\tJunction lever\n"
         "P / Escape\tPause and resume\n"
         "Enter\tThe page's main button\n"
         "F11\tFullscreen\n"
         "F1\tShow or hide this help";
}

void Renderer::SetOverlayTexts(std::function<std::vector<std::string>()> source) {
  overlayTexts_ = std::move(source);
}

void Renderer::Draw() {
  if (!ready_ || !GlLoaded() || !Engine::HasCurrent()) return;
  Engine& eng = Engine::Current();
  // A window of zero size counts as one pixel, since the orthographic projection below divides by
  // both sides.
  int w = std::max(1, eng.ScreenWidth()), h = std::max(1, eng.ScreenHeight());
  RenderStats stats;
  batch_.ResetDrawCalls();

  gl.Viewport(0, 0, w, h);
  // The scissor and the write masks limit glClear as well as drawing, so they are opened before
  // anything is cleared.
  gl.Disable(GL_SCISSOR_TEST);
  gl.ColorMask(1, 1, 1, 1);
  gl.DepthMask(1);
  const RenderSettingsData& rs = RenderSettings::Get();
  std::vector<Camera*> cams = Camera::AllCameras();
  // A later full-screen camera that clears its colour hides everything drawn before it.
  size_t first = 0;
  // The last match wins. With a full-screen sky camera, an inset, a full-screen solid-colour
  // camera and a depth-only one, first ends at 2 and the first two are skipped.
  bool covered = false;
  for (size_t i = 0; i < cams.size(); ++i)
    if (cams[i]->rect.IsFull() &&
        (cams[i]->clearFlags == CameraClear::Sky || cams[i]->clearFlags == CameraClear::SolidColor)) {
      first = i;
      covered = true;
    }
  // Each clear is a pass over the whole frame, which a software GL pays for in full. When the
  // first camera drawn fills the screen itself (its sky dome or solid colour reaches every
  // pixel) and clears its own depth, clearing here as well would only be done twice.
  if (!covered) {
    gl.ClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = first; i < cams.size(); ++i) DrawCamera(*cams[i], stats);

  gl.Viewport(0, 0, w, h);
  gl.Disable(GL_SCISSOR_TEST);
  // Units are pixels with the origin at the bottom left, so y grows upwards in all the overlay
  // code below.
  batch_.Begin(Mat4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -1, 1), false);
  ui_->DrawScreen(batch_, resources_, w, h);
  DrawToasts(w, h);
  if (helpVisible_) DrawHelp(w, h);
  batch_.End();

  // The batch counter runs from the reset at the top of the frame, so this one sum covers the
  // cameras' world text too. Adding it per camera would count text twice.
  stats.drawCalls += batch_.DrawCalls();
  last_ = stats;
  // The counter is raised before the test, so the first collection comes with the 120th frame
  // drawn, not the first.
  if (++frames_ % 120 == 0) resources_.Collect();
  CheckGlError("Renderer::Draw");
}

// A scene light replaces the fallback entirely. The direction is the way the light travels, so the
// sun itself stands at its negative; the colour is already multiplied by intensity and may exceed
// 1.
void Renderer::SunOf(Vec3& dir, Vec3& color) const {
  const RenderSettingsData& rs = RenderSettings::Get();
  dir = rs.fallbackSunDirection.Normalized();
  color = Vec3{rs.fallbackSunColor.r, rs.fallbackSunColor.g, rs.fallbackSunColor.b} * rs.fallbackSunIntensity;
  if (Light* l = Light::Sun()) {
    dir = l->Direction();
    color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
  }
}

void Renderer::DrawCamera(Camera& cam, RenderStats& stats) {
  ++stats.cameras;
  int px, py, pw, ph;
  cam.PixelRect(px, py, pw, ph);
  gl.Viewport(px, py, pw, ph);
  // The viewport does not limit glClear, but the scissor does. Without it an inset camera would
  // wipe the whole frame when it clears.
  bool partial = !cam.rect.IsFull();
  if (partial) {
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(px, py, pw, ph);
  }
  gl.DepthMask(1);
  switch (cam.clearFlags) {
    case CameraClear::Sky:
    case CameraClear::DepthOnly:
      // Neither mode clears colour: the sky dome will paint every pixel left open, and a
      // depth-only camera draws over the picture already there.
      gl.Clear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      gl.ClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
      gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // The depth of earlier cameras stays too, so what they drew can still hide this camera's
    // meshes.
    case CameraClear::Nothing:
      break;
  }

  const RenderSettingsData& rs = RenderSettings::Get();
  Vec3 sunDir, sunColor;
  SunOf(sunDir, sunColor);
  Mat4 view = cam.ViewMatrix();
  Mat4 viewProj = cam.ProjectionMatrix() * view;
  // Prepare builds the lists and instance data that both the opaque and the transparent draw below
  // use, so it runs once per camera, before either.
  meshes_.Prepare(cam, view, viewProj, resources_, stats);
  meshes_.SetFrame(cam, viewProj, rs, sunDir, sunColor);

  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.DepthMask(1);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  gl.Disable(GL_BLEND);
  meshes_.DrawOpaque(stats);

  // Drawn after the opaque meshes, so the depth test drops the sky wherever something already
  // covers it.
  if (cam.clearFlags == CameraClear::Sky) stats.drawCalls += sky_.Draw(cam, rs, sunDir, sunColor);

  // Text in the world and transparent surfaces blend over the finished opaque world.
  batch_.Begin(viewProj, true);
  ui_->DrawWorldText(batch_, resources_, cam, viewProj);
  batch_.End();

  gl.Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still hidden by opaque ones but write no depth, so they cannot cut
  // each other out where they overlap.
  gl.DepthMask(0);
  gl.Enable(GL_DEPTH_TEST);
  meshes_.DrawTransparent(stats);
  gl.DepthMask(1);
  gl.Disable(GL_BLEND);
  if (partial) gl.Disable(GL_SCISSOR_TEST);
}

void Renderer::DrawTextBlock(const std::string& text, int pixelSize, bool bold, const Rect& box,
                             int hAlign, int vAlign, bool wrap, Color color) {
  TextLayoutParams p;
  p.text = text;
  p.pixelSize = pixelSize;
  p.bold = bold;
  p.wrap = wrap;
  // The sign picks the side: negative is left, zero centre, positive right. Vertically, positive
  // is top and negative bottom, matching y upwards.
  p.horizontal = hAlign < 0 ? TextAlign::Left : (hAlign > 0 ? TextAlign::Right : TextAlign::Center);
  p.vertical = vAlign > 0 ? TextVAlign::Top : (vAlign < 0 ? TextVAlign::Bottom : TextVAlign::Middle);
  DrawText(batch_, resources_, p, box, color);
}

void Renderer::DrawToasts(int w, int h) {
  if (!overlayTexts_) return;
  std::vector<std::string> texts = overlayTexts_();
  if (texts.empty()) return;
  // Sizes are designed for a shorter side of 720 pixels. At 1080 the scale is 1.5 and the text 33
  // pixels; the clamp keeps small windows readable and large ones from growing without limit.
  float scale = std::clamp(static_cast<float>(std::min(w, h)) / 720.0f, 0.6f, 2.5f);
  int size = static_cast<int>(std::lround(22 * scale));
  float padX = 26 * scale, padY = 12 * scale, gap = 10 * scale;
  float maxWidth = std::min(w * 0.8f, 900 * scale);
  float y = h * 0.12f;
  // The newest toast sits lowest; older ones stack above it.
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    TextLayoutParams p;
    p.text = *it;
    p.pixelSize = size;
    p.wrap = true;
    p.boxWidth = maxWidth - 2 * padX;
    p.horizontal = TextAlign::Center;
    Vec2 sz;
    LayoutText(p, &sz);
    // The pill shrinks to the measured text plus padding. At scale 1 a text 300 wide gets a pill
    // of 352.
    float pillW = std::min(maxWidth, sz.x + 2 * padX);
    float pillH = sz.y + 2 * padY;
    Rect pill{std::round((w - pillW) * 0.5f), std::round(y), std::round(pillW), std::round(pillH)};
    batch_.FillRoundedRect(pill, pillH * 0.5f, {0.08f, 0.08f, 0.10f, 0.82f});
    // The text is drawn in the box it was measured in, centred on the pill: a box narrowed by
    // the pill's rounding would wrap the last word of a line that was measured to fit.
    float textX = pill.x + (pill.width - p.boxWidth) * 0.5f;
    DrawTextBlock(*it, size, false, {textX, pill.y + padY, p.boxWidth, sz.y}, 0, 1, true,
                  {1, 1, 1, 1});
    y += pillH + gap;
  }
}

void Renderer::DrawHelp(int w, int h) {
  if (helpText_.empty()) return;
  float scale = std::clamp(static_cast<float>(std::min(w, h)) / 720.0f, 0.6f, 2.5f);
  int size = static_cast<int>(std::lround(22 * scale));
  int titleSize = static_cast<int>(std::lround(28 * scale));
  // Each line is "keys<TAB>what it does"; keys right-aligned in the left column.
  std::vector<std::pair<std::string, std::string>> rows;
  size_t start = 0;
  // The <= lets a text that ends in a newline yield one last empty row. At the end of the text,
  // start becomes size + 1, which ends the loop.
  while (start <= helpText_.size()) {
    size_t end = helpText_.find('\n', start);
    if (end == std::string::npos) end = helpText_.size();
    std::string line = helpText_.substr(start, end - start);
    size_t tab = line.find('\t');
    // A line without a tab has no keys and goes whole into the right column.
    if (tab == std::string::npos) rows.emplace_back("", line);
    else rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    start = end + 1;
  }
  float lineH = size * 1.45f;
  float panelW = std::min(w * 0.9f, 620 * scale);
  // At scale 1 the nine default rows need 61.6 + 9 * 31.9 + 24 = 372.7 pixels. Changing the title
  // or row spacing below means changing this sum too.
  float panelH = titleSize * 2.2f + rows.size() * lineH + 24 * scale;
  Rect panel{std::round((w - panelW) * 0.5f), std::round((h - panelH) * 0.5f), std::round(panelW),
                  std::round(panelH)};
  batch_.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, 0.35f});
  batch_.FillRoundedRect(panel, 18 * scale, {0.07f, 0.08f, 0.11f, 0.90f});
  float top = panel.YMax() - 18 * scale;
  DrawTextBlock("Controls", titleSize, true, {panel.x, top - titleSize * 1.4f, panel.width, titleSize * 1.4f},
                0, 0, false, {1.0f, 0.86f, 0.55f, 1});
  top -= titleSize * 2.0f;
  float mid = panel.x + panel.width * 0.45f;
  for (auto& [keys, what] : rows) {
    // The key column ends 16 scaled pixels short of mid, which leaves the gap between the
    // right-aligned keys and their descriptions.
    Rect left{panel.x + 16 * scale, top - lineH, mid - panel.x - 32 * scale, lineH};
    Rect right{mid, top - lineH, panel.XMax() - mid - 16 * scale, lineH};
    DrawTextBlock(keys, size, true, left, 1, 0, false, {0.95f, 0.95f, 0.95f, 1});
    DrawTextBlock(what, size, false, right, -1, 0, false, {0.80f, 0.84f, 0.90f, 1});
    top -= lineH;
  }
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!ready_ || !GlLoaded() || !Engine::HasCurrent()) return false;
  width = std::max(1, Engine::Current().ScreenWidth());
  height = std::max(1, Engine::Current().ScreenHeight());
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // On this failure width and height have already been written, but rgba is untouched.
  if (CheckGlError("Renderer::ReadPixels")) return false;
  // GL gives the bottom row first.
  rgba.resize(raw.size());
  size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + (height - 1 - y) * row, row, rgba.data() + y * row);
  return true;
}

}  // namespace engine
