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
  // Ends the current run of triangles (the next ones start a new draw).
  void Flush();

  GLuint WhiteTexture() const { return white_; }
  int DrawCalls() const { return drawCalls_; }
  void ResetDrawCalls() { drawCalls_ = 0; }

  static UiVertex Vertex(float x, float y, float z, float u, float v, Color c);

 private:
  GlProgram program_;
  GLint mvpLoc_ = -1;
  // Plain panels (the white texture) take a program that samples nothing: a software GL runs
  // the whole texture path for every pixel of a panel otherwise.
  GlProgram plain_;
  GLint plainMvpLoc_ = -1;
  GLuint vaos_[2] = {0, 0};
  GLuint white_ = 0, round_ = 0;
  GLuint current_ = 0;
  // A pass records its draws and sends every vertex of it in one upload at End: writing into a
  // buffer that queued draws still read makes a software driver finish the frame so far first,
  // once per write.
  struct Draw {
    GLint first;
    GLsizei count;
    GLuint texture;
    int matrix;  // index into matrices_
    bool clip;
    int clipRect[4];
  };
  std::vector<UiVertex> verts_;
  std::vector<Draw> draws_;
  std::vector<Mat4> matrices_;
  size_t runStart_ = 0;  // first vertex not yet in a recorded draw
  bool clip_ = false;
  int clipRect_[4] = {0, 0, 0, 0};
  // Two buffers taken in turn by the passes of a frame (world text, then the interface), so a
  // pass never writes the buffer the previous pass's queued draws read.
  GLuint vbos_[2] = {0, 0};
  size_t capacities_[2] = {0, 0};
  int next_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine
