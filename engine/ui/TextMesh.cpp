/*
 * Enters each text mesh in the shared EnabledList on enable and takes it out on disable.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/EnabledList.h"

namespace engine {

void TextMesh::OnEnable() { EnabledList<TextMesh>::Add(this); }
void TextMesh::OnDisable() { EnabledList<TextMesh>::Remove(this); }
const std::vector<Ref<TextMesh>>& TextMesh::All() { return EnabledList<TextMesh>::All(); }

}  // namespace engine
