// CPU-side triangle mesh: positions, normals, texture coordinates and optional per-vertex
// colours, indexed as triangles with counter-clockwise front faces (y up). The renderer uploads
// it on first use and again whenever `version` changes, so code that edits vertices bumps it.
// Texture coordinates follow the pictures in Texture2D: (0, 0) is the top-left of the image.
// A mesh that is only ever drawn can let the renderer drop its arrays once they are uploaded
// (`releaseAfterUpload`): the driver keeps its own copy, so holding both doubled what the big
// merged meshes of a level cost.
#pragma once
#include <cstdint>
#include <memory>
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
  // Set on meshes nothing reads after drawing (merged scenery, generated rails and ties): once
  // uploaded, the arrays above are emptied. Code that refills such a mesh bumps `version` as
  // usual and it is uploaded (and emptied) again. Never set it on a mesh a collider uses.
  bool releaseAfterUpload = false;
  // A cheaper stand-in (same space, a subset of the look: the top faces of ties, the heads of
  // rails) drawn instead of this mesh for its stretches at least `farDistance` metres from the
  // camera. The two are cut into stretches on one grid, so each stretch is drawn from exactly
  // one of them: nothing goes missing or twice at the change-over. A stand-in may have a
  // stand-in of its own (a second level, at its own farDistance), cut on the same grid.
  std::shared_ptr<Mesh> farMesh;
  float farDistance = 0;

  // The counts stay what was uploaded after the arrays were let go.
  size_t VertexCount() const { return Released() ? released_.vertices : positions.size(); }
  size_t TriangleCount() const { return Released() ? released_.triangles : indices.size() / 3; }
  // True while the arrays were emptied after the upload of the current version.
  bool Released() const { return released_.version != 0 && released_.version == version; }
  // Empties the arrays, remembering the counts (the renderer calls it after uploading).
  void ReleaseArrays();
  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals. Vertices
  // that are duplicated along a crease keep the crease.
  void RecalculateNormals();

 private:
  struct ReleasedCounts {
    uint64_t version = 0;
    size_t vertices = 0, triangles = 0;
  };
  ReleasedCounts released_;
};

}  // namespace engine
