/*
 * Lists the GL entry points once and expands that list twice: here into the members of
 * `GlFunctions`, and in `load` into the name and address pairs it fills. A table is filled through
 * a lookup before use and then handed around by reference: GlOffscreen passes the one inside its
 * EglContext to GlRenderer and GlFramebuffer. GlFramebuffer keeps that reference, so the table
 * must outlive it. The table does not choose a context: its calls act on whichever one is current
 * on the calling thread, so GlOffscreen makes its own current before drawing, reading or deleting.
 */
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/LateLibrary.h"

namespace tv {

// The OpenGL ES 2.0 functions the GL renderer calls, each looked up from whatever made the
// context (EGL, SDL's window, a phone's GL view), so nothing links the GL library and a
// process that never draws through GL never loads it.
#define TV_GL_FUNCTIONS(X)                                                                                   \
  X(gl, ActiveTexture)                                                                                       \
  X(gl, AttachShader)                                                                                        \
  X(gl, BindAttribLocation)                                                                                  \
  X(gl, BindBuffer)                                                                                          \
  X(gl, BindFramebuffer)                                                                                     \
  X(gl, BindTexture)                                                                                         \
  X(gl, BlendFuncSeparate)                                                                                   \
  X(gl, BufferData)                                                                                          \
  X(gl, CheckFramebufferStatus)                                                                              \
  X(gl, Clear)                                                                                               \
  X(gl, ClearColor)                                                                                          \
  X(gl, CompileShader)                                                                                       \
  X(gl, CreateProgram)                                                                                       \
  X(gl, CreateShader)                                                                                        \
  X(gl, DeleteBuffers)                                                                                       \
  X(gl, DeleteFramebuffers)                                                                                  \
  X(gl, DeleteProgram)                                                                                       \
  X(gl, DeleteShader)                                                                                        \
  X(gl, DeleteTextures)                                                                                      \
  X(gl, Disable)                                                                                             \
  X(gl, DrawElements)                                                                                        \
  X(gl, Enable)                                                                                              \
  X(gl, EnableVertexAttribArray)                                                                             \
  X(gl, Finish)                                                                                              \
  X(gl, FramebufferTexture2D)                                                                                \
  X(gl, GenBuffers)                                                                                          \
  X(gl, GenFramebuffers)                                                                                     \
  X(gl, GenTextures)                                                                                         \
  X(gl, GetError)                                                                                            \
  X(gl, GetIntegerv)                                                                                         \
  X(gl, GetProgramInfoLog)                                                                                   \
  X(gl, GetProgramiv)                                                                                        \
  X(gl, GetShaderInfoLog)                                                                                    \
  X(gl, GetShaderiv)                                                                                         \
  X(gl, GetString)                                                                                           \
  X(gl, GetUniformLocation)                                                                                  \
  X(gl, IsTexture)                                                                                           \
  X(gl, LinkProgram)                                                                                         \
  X(gl, PixelStorei)                                                                                         \
  X(gl, ReadPixels)                                                                                          \
  X(gl, Scissor)                                                                                             \
  X(gl, ShaderSource)                                                                                        \
  X(gl, TexImage2D)                                                                                          \
  X(gl, TexParameteri)                                                                                       \
  X(gl, Uniform1i)                                                                                           \
  X(gl, Uniform2f)                                                                                           \
  X(gl, UseProgram)                                                                                          \
  X(gl, VertexAttribPointer)                                                                                 \
  X(gl, Viewport)

// To call another GL function, add a line to the list above; the member and its lookup both come
// from that line. Every entry is required: one that a library lacks makes `load` fail for the
// whole table, even if it is seldom called. The prefix is a separate argument because members go
// without it: `X(gl, Clear)` is called as `gl_.Clear` in GlRenderer::draw. `Lookup` is a plain
// function pointer, so a lambda with captures does not convert to it; state that a lookup needs
// travels through `context`, which `load` passes on untouched.
struct GlFunctions {
  // One function pointer for each line of the list. `load` stores each result before testing it,
  // so a failure leaves the table partly filled: if `Clear` is the one missing, `ActiveTexture` to
  // `CheckFramebufferStatus` are set, `Clear` is null, and `ClearColor` onwards hold whatever they
  // held before. Call through the table only after `load` has returned true.
  TV_GL_FUNCTIONS(TV_LATE_MEMBER)

  using Lookup = void *(*)(const char *name, void *context);
  // Fills every entry through `lookup`; false, naming the first missing function, when one is
  // not found.
  bool load(Lookup lookup, void *context, std::string &error);
};

} // namespace tv
