/*
 * Collects coloured triangles on the CPU and replays them as few GL draws. Init comes first, then
 * each pass runs from Begin to End. In between, the fill calls append to one vertex list, and a
 * change of texture, matrix or clip closes the current run through Flush, which records a draw
 * holding the state that run was made under. End uploads all the vertices at once and walks the
 * records in order, so later shapes blend over earlier ones, and touches GL state only where it
 * differs from the previous draw.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
}
)";

const char* kPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The corner picture of rounded rectangles: a disc with a one-pixel soft edge.
constexpr int kRoundSize = 64;

// Clamps before scaling, so colours outside 0 to 1 saturate instead of wrapping round in the byte.
// The added half rounds to nearest: 0.5 gives 128.
uint8_t ToByte(float f) {
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  return static_cast<uint8_t>(f * 255.0f + 0.5f);
}

GLuint MakeTexture(int w, int h, const std::vector<uint8_t>& rgba, bool smooth) {
  GLuint id = 0;
  gl.GenTextures(1, &id);
  gl.BindTexture(GL_TEXTURE_2D, id);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA8), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                rgba.data());
  GLint filter = static_cast<GLint>(smooth ? GL_LINEAR : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
  return id;
}

}  // namespace

UiBatch::~UiBatch() { Release(); }

bool UiBatch::Init() {
  if (!program_.Build("ui", kVertex, kFragment)) return false;
  mvpLoc_ = program_.Uniform("uMvp");
  program_.Use();
  // A sampler uniform is set on the program in use, hence Use() just before. End binds textures to
  // the same unit 0.
  gl.Uniform1i(program_.Uniform("uTex"), 0);
  if (!plain_.Build("ui-plain", kVertex, kPlainFragment)) return false;
  plainMvpLoc_ = plain_.Uniform("uMvp");
  gl.GenVertexArrays(2, vaos_);
  gl.GenBuffers(2, vbos_);
  // Both vertex arrays get the same layout, each tied to its own buffer, so End switches buffers
  // by binding one array. The offsets follow UiVertex: position at 0, uv at 12 after three floats,
  // colour at 20 after two more. Colour bytes are normalised, reaching the shader as 0 to 1. A
  // change to UiVertex must be matched here.
  for (int i = 0; i < 2; ++i) {
    gl.BindVertexArray(vaos_[i]);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbos_[i]);
    const GLsizei stride = sizeof(UiVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, 0, stride, reinterpret_cast<const void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, 0, stride, reinterpret_cast<const void*>(12));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, 1, stride, reinterpret_cast<const void*>(20));
  }
  gl.BindVertexArray(0);

  // Plain panels sample this; nearest filtering is the cheap path on software GL.
  white_ = MakeTexture(1, 1, {255, 255, 255, 255}, false);
  std::vector<uint8_t> disc(kRoundSize * kRoundSize * 4);
  float c = kRoundSize * 0.5f;
  for (int y = 0; y < kRoundSize; ++y)
    for (int x = 0; x < kRoundSize; ++x) {
      float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c));
      uint8_t* p = &disc[(static_cast<size_t>(y) * kRoundSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // With the centre at 32, alpha is full up to a distance of 31.5, 128 at 32 and zero from
      // 32.5 on. Colour stays white throughout, so filtering the edge brings in no dark fringe.
      p[3] = ToByte(c - d + 0.5f);
    }
  round_ = MakeTexture(kRoundSize, kRoundSize, disc, true);
  verts_.reserve(6 * 1024);
  return true;
}

void UiBatch::Release() {
  if (GlLoaded()) {
    if (vaos_[0]) gl.DeleteVertexArrays(2, vaos_);
    if (vbos_[0]) gl.DeleteBuffers(2, vbos_);
    if (white_) gl.DeleteTextures(1, &white_);
    if (round_) gl.DeleteTextures(1, &round_);
  }
  // Zeroed names and capacities make a second Release, such as the destructor's after an explicit
  // one, delete nothing, and make a later Init start with fresh storage.
  vaos_[0] = vaos_[1] = vbos_[0] = vbos_[1] = white_ = round_ = 0;
  capacities_[0] = capacities_[1] = 0;
  program_.Release();
  plain_.Release();
}

UiVertex UiBatch::Vertex(float x, float y, float z, float u, float v, Color c) {
  return {x, y, z, u, v, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void UiBatch::Begin(const Mat4& mvp, bool depthTest) {
  verts_.clear();
  draws_.clear();
  // Index 0 is the pass's own matrix; SetMatrix appends further ones, and recorded draws refer to
  // them by index.
  matrices_.assign(1, mvp);
  runStart_ = 0;
  clip_ = false;
  current_ = 0;
  program_.Use();
  gl.Enable(GL_BLEND);
  // Colour blends over; alpha accumulates coverage so a read-back frame stays opaque.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.Disable(GL_CULL_FACE);
  if (depthTest) {
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
  } else {
    gl.Disable(GL_DEPTH_TEST);
  }
  // Blended shapes test against depth but don't write it, so the transparent parts of a quad can't
  // hide what is drawn later. End turns writing back on.
  gl.DepthMask(0);
}

void UiBatch::End() {
  // Records the last run, which no state change has closed yet.
  Flush();
  if (!draws_.empty()) {
    int b = next_;
    next_ = 1 - next_;
    program_.Use();
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(vaos_[b]);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbos_[b]);
    size_t bytes = verts_.size() * sizeof(UiVertex);
    // Storage is replaced only when it must grow; otherwise the pass's vertices overwrite it
    // (this buffer's last readers were two passes ago, already drawn).
    if (bytes > capacities_[b]) {
      // At least doubling keeps a slowly growing interface from reallocating every pass: from 1000
      // bytes, a need of 1200 allocates 2000, and a need of 3000 allocates 3000.
      capacities_[b] = std::max(bytes, capacities_[b] * 2);
      gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacities_[b]), nullptr, GL_DYNAMIC_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    // One entry per program, because uniform values belong to the program object: a matrix sent to
    // one is unknown to the other. The -1 here and in clipOn matches no real value, so the first
    // draw sets its state explicitly.
    int matrix[2] = {-1, -1};
    int used = 0;  // the program in use: 0 textured, 1 plain
    int clipOn = -1;
    int clip[4] = {0, 0, 0, 0};
    GLuint bound = ~0u;
    for (const Draw& d : draws_) {
      int want = d.texture == white_ ? 1 : 0;
      if (want != used) {
        (want ? plain_ : program_).Use();
        used = want;
      }
      if (d.matrix != matrix[used]) {
        gl.UniformMatrix4fv(used ? plainMvpLoc_ : mvpLoc_, 1, 0, matrices_[static_cast<size_t>(d.matrix)].m);
        matrix[used] = d.matrix;
      }
      if (static_cast<int>(d.clip) != clipOn ||
          (d.clip && !std::equal(std::begin(clip), std::end(clip), std::begin(d.clipRect)))) {
        if (d.clip) {
          gl.Enable(GL_SCISSOR_TEST);
          gl.Scissor(d.clipRect[0], d.clipRect[1], d.clipRect[2], d.clipRect[3]);
          std::copy(std::begin(d.clipRect), std::end(d.clipRect), std::begin(clip));
        } else {
          gl.Disable(GL_SCISSOR_TEST);
        }
        clipOn = d.clip;
      }
      // The plain program samples nothing, so its draws leave the binding alone. Text on either
      // side of a panel can then share one bind of its atlas.
      if (!used && d.texture != bound) {
        gl.BindTexture(GL_TEXTURE_2D, d.texture);
        bound = d.texture;
      }
      gl.DrawArrays(GL_TRIANGLES, d.first, d.count);
    }
  }
  draws_.clear();
  verts_.clear();
  runStart_ = 0;
  gl.Disable(GL_SCISSOR_TEST);
  gl.BindVertexArray(0);
  gl.DepthMask(1);
}

void UiBatch::SetMatrix(const Mat4& mvp) {
  // Closes the run first, since Flush stamps waiting vertices with the newest matrix; pushing
  // before it would move shapes already added.
  Flush();
  matrices_.push_back(mvp);
}

void UiBatch::SetClip(int x, int y, int w, int h) {
  Flush();
  // Width 0 still clips, to an empty area; only a negative width lifts the clip. A negative height
  // becomes 0, as glScissor rejects negative sizes.
  clip_ = w >= 0;
  clipRect_[0] = x;
  clipRect_[1] = y;
  clipRect_[2] = std::max(0, w);
  clipRect_[3] = std::max(0, h);
}

void UiBatch::Flush() {
  // An empty run records nothing, so repeated state changes cost no draw calls.
  if (verts_.size() == runStart_) return;
  // The clip rectangle is copied into the record because clipRect_ may change again before End
  // replays it.
  Draw d{static_cast<GLint>(runStart_), static_cast<GLsizei>(verts_.size() - runStart_), current_ ? current_ : white_,
         static_cast<int>(matrices_.size()) - 1, clip_, {clipRect_[0], clipRect_[1], clipRect_[2], clipRect_[3]}};
  draws_.push_back(d);
  runStart_ = verts_.size();
  ++drawCalls_;
}

void UiBatch::Triangle(GLuint texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  if (texture == 0) texture = white_;
  // The flush must come before current_ changes, or the waiting vertices would be recorded with
  // the new texture.
  if (texture != current_) {
    Flush();
    current_ = texture;
  }
  verts_.push_back(a);
  verts_.push_back(b);
  verts_.push_back(c);
}

void UiBatch::Quad(GLuint texture, const UiVertex& a, const UiVertex& b, const UiVertex& c,
                   const UiVertex& d) {
  Triangle(texture, a, b, c);
  // Triangle has already switched to the right texture, so the second half (a, c, d) goes straight
  // into the same run.
  verts_.push_back(a);
  verts_.push_back(c);
  verts_.push_back(d);
}

void UiBatch::FillRect(GLuint texture, const Rect& r, Vec2 uv0, Vec2 uv1, Color color) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  // Screen y runs up and picture v runs down, so the bottom corners take uv1.y and the top ones
  // uv0.y.
  UiVertex bl = Vertex(r.x, r.y, 0, uv0.x, uv1.y, color);
  UiVertex br = Vertex(r.XMax(), r.y, 0, uv1.x, uv1.y, color);
  UiVertex tr = Vertex(r.XMax(), r.YMax(), 0, uv1.x, uv0.y, color);
  UiVertex tl = Vertex(r.x, r.YMax(), 0, uv0.x, uv0.y, color);
  Quad(texture, bl, br, tr, tl);
}

void UiBatch::FillRoundedRect(const Rect& r, float radius, Color color) {
  // At most half the shorter side, so opposite corners can't overlap: a 100 by 40 rect asked for
  // radius 30 gets 20. Its middle row then has no height and the loop skips it.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  if (radius < 0.5f) {
    FillRect(r, color);
    return;
  }
  // Nine pieces: the corners show quarters of the disc, the edges and middle its centre line.
  float xs[4] = {r.x, r.x + radius, r.XMax() - radius, r.XMax()};
  float ys[4] = {r.y, r.y + radius, r.YMax() - radius, r.YMax()};
  // The repeated 0.5 gives edges and middle a zero-width span of the picture, stretching the
  // disc's centre line across them while each corner takes a full quarter.
  float us[4] = {0, 0.5f, 0.5f, 1};
  float vs[4] = {1, 0.5f, 0.5f, 0};  // bottom of the screen rect is the bottom row of the disc
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      FillRect(round_, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j + 1]},
           {us[i + 1], vs[j]}, color);
    }
}

}  // namespace engine
