/*
 * Turns a pair of shader bodies into one linked GL program. Build drops the old program first,
 * compiles both stages behind the same version header, links them and stores the id only once
 * linking succeeds, so a failed build leaves id 0. SetEmbedded has to come before Build, which
 * picks the header.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

GLuint Compile(const char* name, GLenum type, const std::string& header, const std::string& body) {
  GLuint s = gl.CreateShader(type);
  const GLchar* parts[2] = {header.c_str(), body.c_str()};
  gl.ShaderSource(s, 2, parts, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A reported length of 0 still gives one zeroed byte, so the log reads as an empty string.
    std::vector<GLchar> log(static_cast<size_t>(len > 1 ? len : 1), 0);
    gl.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log(std::string("GL: [") + name + (type == GL_VERTEX_SHADER ? ".vert" : ".frag") +
        "] compile failed: " + log.data());
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
  if (id_ && GlLoaded()) gl.DeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool GlProgram::Build(const char* name, const std::string& vertexBody,
                      const std::string& fragmentBody) {
  Release();
  name_ = name;
  std::string header = embedded_ ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n"
                                 : "#version 330 core\n";
  GLuint vs = Compile(name, GL_VERTEX_SHADER, header, vertexBody);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, header, fragmentBody);
  // Both stages are compiled before either is checked, so one Build logs the errors of both.
  if (!vs || !fs) {
    if (vs) gl.DeleteShader(vs);
    if (fs) gl.DeleteShader(fs);
    return false;
  }
  GLuint p = gl.CreateProgram();
  gl.AttachShader(p, vs);
  gl.AttachShader(p, fs);
  gl.LinkProgram(p);
  // GL only flags attached shaders for deletion; they go away with the program.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl.GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<GLchar> log(static_cast<size_t>(len > 1 ? len : 1), 0);
    gl.GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log(std::string("GL: [") + name + "] link failed: " + log.data());
    gl.DeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

void GlProgram::Use() const { gl.UseProgram(id_); }

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  // A miss is cached as -1 too, even one asked for before Build, whose Release empties the cache.
  GLint loc = id_ ? gl.GetUniformLocation(id_, name) : -1;
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine
