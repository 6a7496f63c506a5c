// Batches textured, coloured triangles for everything flat the renderer draws (widgets, text,
// the legacy overlay, toasts, text meshes in the world) into as few draw calls as the texture
// changes allow. Coordinates go through one matrix: screen pixels for the interface, world
// space for text meshes.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/GlLoader.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct UiVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
};

class UiBatch {
 public:
  UiBatch() = default;
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  bool Init();
  void Release();

  // Starts a run of drawing with this matrix; sets blending and turns depth testing on or off.
  void Begin(const Mat4& mvp, bool depthTest);
  void End();
  void SetMatrix(const Mat4& mvp);
  // Restricts drawing to a pixel rectangle (flushes); a negative width turns clipping off.
  void SetClip(int x, int y, int w, int h);

  void Triangle(GLuint texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);
  // Four corners in order around the quad.
  void Quad(GLuint texture, const UiVertex& a, const UiVertex& b, const UiVertex& c,
            const UiVertex& d);
  // An axis-aligned quad: uv0 at the rect's top-left, uv1 at its bottom-right (picture
  // convention: v = 0 at the top row).
  void FillRect(GLuint texture, const Rect& r, Vec2 uv0, Vec2 uv1, Color color);
  void FillRect(const Rect& r, Color color) { FillRect(white_, r, {0, 0}, {1, 1}, color); }
  void FillRoundedRect(const Rect& r, float radius, Color color);
  void Flush();

  GLuint WhiteTexture() const { return white_; }
  int DrawCalls() const { return drawCalls_; }
  void ResetDrawCalls() { drawCalls_ = 0; }

  static UiVertex Vertex(float x, float y, float z, float u, float v, Color c);

 private:
  GlProgram program_;
  GLint mvpLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0, round_ = 0;
  GLuint current_ = 0;
  std::vector<UiVertex> verts_;
  size_t capacity_ = 0;
  size_t written_ = 0;  // bytes of the buffer used by this pass
  int drawCalls_ = 0;
};

}  // namespace engine
