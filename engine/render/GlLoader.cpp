/*
 * Fills the global table gl through a proc-address function, all or nothing. LoadGl gathers the
 * pointers in a local copy and publishes it once every one was found. UnloadGl nulls the table and
 * drops the flag that CheckGlError tests first.
 */
#include "engine/render/GlLoader.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

GlFunctions gl;

namespace {
bool loaded = false;
}

bool LoadGl(GlProcLoader loader) {
  loaded = false;
  if (!loader) return false;
  GlFunctions f;
#define LR_GL_LOAD(ret, name, params)                                          \
  f.name = reinterpret_cast<ret(*) params>(loader("gl" #name));                \
  if (!f.name) {                                                               \
    Log("GL: [gl" #name "] entry point missing");                              \
    return false;                                                              \
  }
  LR_GL_FUNCTIONS(LR_GL_LOAD)
#undef LR_GL_LOAD
  gl = f;
  loaded = true;
  return true;
}

bool GlLoaded() { return loaded; }

void UnloadGl() {
  loaded = false;
  gl = GlFunctions{};
}

bool CheckGlError(const char* where) {
  if (!loaded) return false;
  bool any = false;
  // GetError hands back one flag a call, and several may be pending; the cap ends the loop if a
  // broken context keeps reporting errors.
  for (int i = 0; i < 8; ++i) {
    GLenum e = gl.GetError();
    if (e == GL_NO_ERROR) break;
    any = true;
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", e);
    Log(std::string("GL: [") + where + "] error " + buf);
  }
  return any;
}

}  // namespace engine
