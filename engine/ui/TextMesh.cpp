#include "engine/ui/TextMesh.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Ref<TextMesh>>& Registry() {
  static std::vector<Ref<TextMesh>> all;
  return all;
}
}  // namespace

void TextMesh::OnEnable() {
  auto& r = Registry();
  // Drop entries of text meshes that went away with a whole engine.
  std::erase_if(r, [](const Ref<TextMesh>& e) { return !e; });
  r.emplace_back(this);
}

void TextMesh::OnDisable() {
  auto& r = Registry();
  auto it = std::find_if(r.begin(), r.end(), [this](const Ref<TextMesh>& e) { return e == this; });
  if (it != r.end()) r.erase(it);
}

const std::vector<Ref<TextMesh>>& TextMesh::All() { return Registry(); }

}  // namespace engine
