// CPU-side triangle mesh: positions, normals, texture coordinates and optional per-vertex
// colours, indexed as triangles with counter-clockwise front faces (y up). The renderer uploads
// it on first use and again whenever `version` changes, so code that edits vertices bumps it.
// Texture coordinates follow the pictures in Texture2D: (0, 0) is the top-left of the image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;      // one per position
  std::vector<Vec2> uvs;          // one per position, or empty
  std::vector<Color> colors;      // one per position, or empty (white)
  std::vector<uint32_t> indices;  // three per triangle
  uint64_t version = 1;
  Vec3 boundsMin, boundsMax;

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals. Vertices
  // that are duplicated along a crease keep the crease.
  void RecalculateNormals();
};

}  // namespace engine
