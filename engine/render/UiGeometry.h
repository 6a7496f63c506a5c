// Geometry of the interface's images, kept apart from GL so it can be tested on its own: the
// polygon a filled image shows (horizontal, vertical and radial fills) and the nine pieces of a
// sliced image, all in the unit square of the image (0, 0 bottom-left, 1, 1 top-right).
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Image.h"

namespace engine {

struct UnitTriangle {
  Vec2 a, b, c;
};

// The part of the unit square a filled image shows, as triangles. Amount 0 gives nothing,
// amount 1 the whole square.
std::vector<UnitTriangle> FillTriangles(Image::FillMethod method, int origin, bool clockwise,
                                        float amount);

// Area of triangles (for tests and sanity checks).
float TrianglesArea(const std::vector<UnitTriangle>& tris);

struct SlicePiece {
  Vec2 pos0, pos1;  // in the unit square of the image
  Vec2 uv0, uv1;    // in the unit square of the picture (v up)
};

// Nine-slice pieces: borders (left, bottom, right, top) in picture pixels, the picture's size in
// pixels and the image's size in the same units the borders are drawn at. Borders that do not
// fit are shrunk in proportion.
std::vector<SlicePiece> SlicePieces(Vec4 border, Vec2 pictureSize, Vec2 imageSize);

}  // namespace engine
