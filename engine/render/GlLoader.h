// The OpenGL entry points the renderer uses, loaded at run time through a proc-address function
// (SDL_GL_GetProcAddress on the desktop and on Android), so the engine links no GL library and
// one code path serves GL 3.3 core and GLES 3.0. Only the functions and constants we call are
// listed; adding one means adding a line to LR_GL_FUNCTIONS.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;
using GLuint64 = unsigned long long;
using GLsync = struct __GLsync*;

// Constants (values from the Khronos registry).
inline constexpr GLenum GL_NO_ERROR = 0;
// Primitive modes for the draw calls. GLenum is a plain unsigned int and values repeat between
// groups (GL_POINTS, GL_ZERO and GL_NO_ERROR are all 0; GL_LINES and GL_ONE are both 1), so the
// compiler accepts a constant from the wrong group.
inline constexpr GLenum GL_POINTS = 0x0000;
inline constexpr GLenum GL_LINES = 0x0001;
inline constexpr GLenum GL_TRIANGLES = 0x0004;
// Every vertex after the second adds a triangle, so 4 vertices draw a quad where unindexed
// GL_TRIANGLES needs 6.
inline constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
// Clear masks are single bits to be joined with |: 0x4000 | 0x0100 = 0x4100 clears colour and
// depth in one call. Clear obeys DepthMask and ColorMask, so with depth writes off the old depth
// stays.
inline constexpr GLenum GL_DEPTH_BUFFER_BIT = 0x00000100;
inline constexpr GLenum GL_COLOR_BUFFER_BIT = 0x00004000;
// Lets a fragment at exactly the stored depth pass, which a second pass over the same geometry
// needs; GL_LESS would reject it.
inline constexpr GLenum GL_LEQUAL = 0x0203;
inline constexpr GLenum GL_LESS = 0x0201;
// Passes whatever the stored depth is but still writes depth if DepthMask allows, whereas
// disabling GL_DEPTH_TEST stops the writes too.
inline constexpr GLenum GL_ALWAYS = 0x0207;
inline constexpr GLenum GL_SRC_ALPHA = 0x0302;
inline constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
// As the source alpha factor in BlendFuncSeparate it keeps an opaque target opaque: alpha 0.5 over
// 1 gives 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
inline constexpr GLenum GL_ONE = 1;
inline constexpr GLenum GL_ZERO = 0;
// CullFace takes the side to drop, not the one to keep, and has no effect until GL_CULL_FACE is
// enabled.
inline constexpr GLenum GL_FRONT = 0x0404;
inline constexpr GLenum GL_BACK = 0x0405;
// Winding is judged on screen after projection, so a mirroring transform such as a negative scale
// on one axis swaps front and back.
inline constexpr GLenum GL_CW = 0x0900;
inline constexpr GLenum GL_CCW = 0x0901;
// Switches for Enable and Disable. They belong to the context and hold until changed, so a pass
// inherits whatever the one before it left on.
inline constexpr GLenum GL_CULL_FACE = 0x0B44;
inline constexpr GLenum GL_DEPTH_TEST = 0x0B71;
inline constexpr GLenum GL_BLEND = 0x0BE2;
// Scissor counts y from the bottom of the target: a box 50 high whose top is 100 below the top of
// a 720-pixel target starts at y = 720 - 100 - 50 = 570. The test limits Clear as well.
inline constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
// Row alignment of pixels read from memory, 4 by default: a tightly packed one-byte image 3 pixels
// wide would be read as 4 bytes a row and come out skewed unless this is set to 1.
inline constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
// GetIntegerv writes four ints for this one (x, y, width, height) but a single int for
// GL_MAX_TEXTURE_SIZE, so the array passed must have room for four.
inline constexpr GLenum GL_VIEWPORT = 0x0BA2;
inline constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
inline constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
// Four signed components in one 32-bit word, x in the low 10 bits and w in the top 2.
// VertexAttribPointer must be given size 4 with this type, even if the shader reads only three.
inline constexpr GLenum GL_INT_2_10_10_10_REV = 0x8D9F;
// As an index type it reaches vertex 65535; larger meshes need GL_UNSIGNED_INT. With an index
// buffer bound, the draw offset is in bytes, so starting at index 6 means 12 here and 24 for
// 32-bit indices.
inline constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum GL_UNSIGNED_INT = 0x1405;
inline constexpr GLenum GL_FLOAT = 0x1406;
// Describes the layout of the pixels handed over or read back, while GL_RGBA8 is the sized format
// the texture is stored in; TexImage2D takes one of each kind.
inline constexpr GLenum GL_RGBA = 0x1908;
inline constexpr GLenum GL_RGBA8 = 0x8058;
// One byte a texel, uploaded as GL_RED. A shader samples it as (r, 0, 0, 1) unless the swizzle
// parameters below say otherwise.
inline constexpr GLenum GL_R8 = 0x8229;
inline constexpr GLenum GL_RED = 0x1903;
// Swizzles are set per texture through TexParameteri. For example, R, G and B set to GL_ONE and A
// to GL_RED make a one-channel texture read as white with the stored value as alpha.
inline constexpr GLenum GL_TEXTURE_SWIZZLE_R = 0x8E42;
inline constexpr GLenum GL_TEXTURE_SWIZZLE_G = 0x8E43;
inline constexpr GLenum GL_TEXTURE_SWIZZLE_B = 0x8E44;
inline constexpr GLenum GL_TEXTURE_SWIZZLE_A = 0x8E45;
// Takes 16 bytes a texel. Plain GLES 3.0 doesn't filter 32-bit float textures, so sample them with
// GL_NEAREST.
inline constexpr GLenum GL_RGBA32F = 0x8814;
inline constexpr GLenum GL_TEXTURE1 = 0x84C1;
inline constexpr GLenum GL_VENDOR = 0x1F00;
inline constexpr GLenum GL_RENDERER = 0x1F01;
inline constexpr GLenum GL_VERSION = 0x1F02;
inline constexpr GLenum GL_NEAREST = 0x2600;
inline constexpr GLenum GL_LINEAR = 0x2601;
// Valid for minification only. It needs the complete mip chain, for instance from GenerateMipmap;
// with levels missing the texture is incomplete and doesn't sample its image. GL's default
// minification filter uses mipmaps too, so a single-level texture must have its filter set.
inline constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
inline constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
inline constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
// At u = 1.25 this samples 0.25, while GL_CLAMP_TO_EDGE stays on the last texel, which stops
// linear filtering from bleeding in the opposite edge.
inline constexpr GLenum GL_REPEAT = 0x2901;
inline constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
// Unit n is GL_TEXTURE0 + n for ActiveTexture, but a sampler uniform takes the bare n: 1 through
// Uniform1i, not 0x84C1.
inline constexpr GLenum GL_TEXTURE0 = 0x84C0;
inline constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
// This binding is stored in the bound vertex array, unlike GL_ARRAY_BUFFER, so binding another
// buffer or 0 here while a vertex array is bound changes that array's indices.
inline constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
// The usage values are hints about how often the data changes; they affect speed, not what is
// allowed.
inline constexpr GLenum GL_STREAM_DRAW = 0x88E0;
inline constexpr GLenum GL_STATIC_DRAW = 0x88E4;
inline constexpr GLenum GL_DYNAMIC_DRAW = 0x88E8;
inline constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
inline constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
// A failed compile or link raises no GL error, so CheckGlError can't see it; this and
// GL_LINK_STATUS have to be queried.
inline constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
inline constexpr GLenum GL_LINK_STATUS = 0x8B82;
// The length counts the terminating null and is 0 when there is no log.
inline constexpr GLenum GL_INFO_LOG_LENGTH = 0x8B84;
inline constexpr GLenum GL_SHADING_LANGUAGE_VERSION = 0x8B8C;
// Binds for drawing and reading at once; GL_READ_FRAMEBUFFER changes only where ReadPixels takes
// its data from and leaves the draw target alone.
inline constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
inline constexpr GLenum GL_READ_FRAMEBUFFER = 0x8CA8;
inline constexpr GLenum GL_SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
// Makes ClientWaitSync flush first. Without a flush the fence may still sit in the unsent command
// queue, and the wait could time out however long it is. The timeout is in nanoseconds.
inline constexpr GLbitfield GL_SYNC_FLUSH_COMMANDS_BIT = 0x00000001;

// X(return type, name without the gl prefix, parameter list)
#define LR_GL_FUNCTIONS(X)                                                                   \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                \
  X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                 \
  X(void, Enable, (GLenum cap))                                                              \
  X(void, Disable, (GLenum cap))                                                             \
  X(void, BlendFunc, (GLenum s, GLenum d))                                                   \
  X(void, BlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da))                   \
  X(void, DepthMask, (GLboolean flag))                                                       \
  X(void, DepthFunc, (GLenum func))                                                          \
  X(void, CullFace, (GLenum mode))                                                           \
  X(void, FrontFace, (GLenum mode))                                                          \
  X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                   \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                          \
  X(void, Clear, (GLbitfield mask))                                                          \
  X(const GLubyte*, GetString, (GLenum name))                                                \
  X(GLenum, GetError, ())                                                                    \
  X(void, GetIntegerv, (GLenum pname, GLint * data))                                         \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p)) \
  X(void, PixelStorei, (GLenum pname, GLint param))                                          \
  X(void, Finish, ())                                                                        \
  X(void, Flush, ())                                                                         \
  X(void, BindFramebuffer, (GLenum target, GLuint fb))                                       \
  X(GLuint, CreateShader, (GLenum type))                                                     \
  X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* src, const GLint* len))   \
  X(void, CompileShader, (GLuint s))                                                         \
  X(void, GetShaderiv, (GLuint s, GLenum pname, GLint * out))                                \
  X(void, GetShaderInfoLog, (GLuint s, GLsizei max, GLsizei * len, GLchar * log))            \
  X(void, DeleteShader, (GLuint s))                                                          \
  X(GLuint, CreateProgram, ())                                                               \
  X(void, AttachShader, (GLuint p, GLuint s))                                                \
  X(void, BindAttribLocation, (GLuint p, GLuint index, const GLchar* name))                  \
  X(void, LinkProgram, (GLuint p))                                                           \
  X(void, GetProgramiv, (GLuint p, GLenum pname, GLint * out))                               \
  X(void, GetProgramInfoLog, (GLuint p, GLsizei max, GLsizei * len, GLchar * log))           \
  X(void, DeleteProgram, (GLuint p))                                                         \
  X(void, UseProgram, (GLuint p))                                                            \
  X(GLint, GetUniformLocation, (GLuint p, const GLchar* name))                               \
  X(void, Uniform1i, (GLint loc, GLint v))                                                   \
  X(void, Uniform1f, (GLint loc, GLfloat v))                                                 \
  X(void, Uniform2f, (GLint loc, GLfloat x, GLfloat y))                                      \
  X(void, Uniform3f, (GLint loc, GLfloat x, GLfloat y, GLfloat z))                           \
  X(void, Uniform4f, (GLint loc, GLfloat x, GLfloat y, GLfloat z, GLfloat w))                \
  X(void, UniformMatrix3fv, (GLint loc, GLsizei n, GLboolean transpose, const GLfloat* v))   \
  X(void, UniformMatrix4fv, (GLint loc, GLsizei n, GLboolean transpose, const GLfloat* v))   \
  X(void, GenBuffers, (GLsizei n, GLuint * out))                                             \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* ids))                                     \
  X(void, BindBuffer, (GLenum target, GLuint id))                                            \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))      \
  X(void, BufferSubData, (GLenum target, GLintptr off, GLsizeiptr size, const void* data))   \
  X(void, GenVertexArrays, (GLsizei n, GLuint * out))                                        \
  X(void, DeleteVertexArrays, (GLsizei n, const GLuint* ids))                                \
  X(void, BindVertexArray, (GLuint id))                                                      \
  X(void, EnableVertexAttribArray, (GLuint index))                                           \
  X(void, DisableVertexAttribArray, (GLuint index))                                          \
  X(void, VertexAttribPointer,                                                               \
    (GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* off)) \
  X(void, VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w))        \
  X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* offset))       \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                             \
  X(void, GenTextures, (GLsizei n, GLuint * out))                                            \
  X(void, DeleteTextures, (GLsizei n, const GLuint* ids))                                    \
  X(void, BindTexture, (GLenum target, GLuint id))                                           \
  X(void, ActiveTexture, (GLenum unit))                                                      \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                         \
  X(void, TexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei w,          \
                       GLsizei h, GLint border, GLenum format, GLenum type, const void* px)) \
  X(void, TexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,  \
                          GLenum format, GLenum type, const void* px))                       \
  X(void, VertexAttribDivisor, (GLuint index, GLuint divisor))                              \
  X(void, DrawElementsInstanced,                                                             \
    (GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances))        \
  X(void, GenerateMipmap, (GLenum target))                                                   \
  X(GLsync, FenceSync, (GLenum condition, GLbitfield flags))                                 \
  X(GLenum, ClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout))               \
  X(void, DeleteSync, (GLsync sync))

// One function pointer for each line of LR_GL_FUNCTIONS, so the declarations and the loading loop
// can't drift apart. Calls read gl.Clear(mask), without the gl prefix on the name.
struct GlFunctions {
#define LR_GL_DECLARE(ret, name, params) ret(*name) params = nullptr;
  // The null defaults let UnloadGl reset the whole table by assigning a fresh GlFunctions.
  LR_GL_FUNCTIONS(LR_GL_DECLARE)
#undef LR_GL_DECLARE
};

// The loaded entry points; valid once LoadGl succeeded, on the thread that owns the context.
extern GlFunctions gl;

using GlProcLoader = void* (*)(const char* name);
// Loads every entry point; false (and a log line naming the first missing one) if any is absent.
bool LoadGl(GlProcLoader loader);
// Ask this instead of testing a pointer in gl: a failed LoadGl after an earlier success returns
// false here while the table still holds the old pointers.
bool GlLoaded();
// Forgets the entry points (the context is being destroyed); later GL frees become no-ops.
void UnloadGl();
// Logs and clears pending GL errors; `where` names the caller. Returns true when there were any.
bool CheckGlError(const char* where);

}  // namespace engine
