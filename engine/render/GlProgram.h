// A linked GL shader program with its uniform locations looked up once. Sources are written
// once for both GL 3.3 core and GLES 3.0: the header line and precision statements are added
// here, so the bodies stick to the common subset.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/GlLoader.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false (with the compiler's log in the engine log) on failure.
  // Attribute locations come from layout qualifiers in the vertex source.
  bool Build(const char* name, const std::string& vertexBody, const std::string& fragmentBody);
  void Release();
  bool IsValid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  void Use() const;
  // -1 for a uniform the program does not have (the compiler may drop unused ones).
  GLint Uniform(const char* name);

  // True when the context is GLES (picks the "#version 300 es" header).
  static void SetEmbedded(bool gles) { embedded_ = gles; }

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
  static inline bool embedded_ = false;
};

}  // namespace engine
