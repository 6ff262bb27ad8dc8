#pragma once

// SDL2 opened on first use. Linked, it brings some forty libraries of its own (X11, Wayland,
// DRM, PulseAudio and its sound-file codecs) that every start would map and relocate and
// whose touched pages would stay resident, though a headless run that takes no screenshot never calls it.
// A source that calls SDL includes this after SDL's own headers: each SDL function it calls
// then goes through the one table below (a function missing from the list fails to link).
// Before the first call, `openSdl` says whether the library is there.
#include <SDL.h>

#include <string>

#include "engine/base/LateLibrary.h"

// clang-format off
#define TV_SDL_FUNCTIONS(X) \
  X(SDL_, AudioInit) \
  X(SDL_, AudioQuit) \
  X(SDL_, ConvertPixels) \
  X(SDL_, CreateRGBSurfaceWithFormat) \
  X(SDL_, CreateRGBSurfaceWithFormatFrom) \
  X(SDL_, CreateRenderer) \
  X(SDL_, CreateSoftwareRenderer) \
  X(SDL_, CreateTexture) \
  X(SDL_, CreateWindow) \
  X(SDL_, Delay) \
  X(SDL_, DestroyRenderer) \
  X(SDL_, DestroyTexture) \
  X(SDL_, DestroyWindow) \
  X(SDL_, FreeSurface) \
  X(SDL_, GL_CreateContext) \
  X(SDL_, GL_DeleteContext) \
  X(SDL_, GL_GetDrawableSize) \
  X(SDL_, GL_GetProcAddress) \
  X(SDL_, GL_SetAttribute) \
  X(SDL_, GL_SetSwapInterval) \
  X(SDL_, GL_SwapWindow) \
  X(SDL_, GetCurrentAudioDriver) \
  X(SDL_, GetCurrentVideoDriver) \
  X(SDL_, GetError) \
  X(SDL_, GetHint) \
  X(SDL_, GetPerformanceCounter) \
  X(SDL_, GetPerformanceFrequency) \
  X(SDL_, GetRendererInfo) \
  X(SDL_, GetRendererOutputSize) \
  X(SDL_, GetWindowSize) \
  X(SDL_, GetWindowSurface) \
  X(SDL_, HasIntersection) \
  X(SDL_, InitSubSystem) \
  X(SDL_, IntersectRect) \
  X(SDL_, LockTexture) \
  X(SDL_, PollEvent) \
  X(SDL_, QueryTexture) \
  X(SDL_, QuitSubSystem) \
  X(SDL_, RWFromFile) \
  X(SDL_, RenderClear) \
  X(SDL_, RenderCopy) \
  X(SDL_, RenderCopyExF) \
  X(SDL_, RenderFillRect) \
  X(SDL_, RenderFlush) \
  X(SDL_, RenderGeometry) \
  X(SDL_, RenderGetWindow) \
  X(SDL_, RenderPresent) \
  X(SDL_, RenderReadPixels) \
  X(SDL_, RenderSetClipRect) \
  X(SDL_, SetClipRect) \
  X(SDL_, SetHint) \
  X(SDL_, SetHintWithPriority) \
  X(SDL_, SetRenderDrawBlendMode) \
  X(SDL_, SetRenderDrawColor) \
  X(SDL_, SetRenderTarget) \
  X(SDL_, SetSurfaceAlphaMod) \
  X(SDL_, SetSurfaceBlendMode) \
  X(SDL_, SetSurfaceColorMod) \
  X(SDL_, SetTextureAlphaMod) \
  X(SDL_, SetTextureBlendMode) \
  X(SDL_, SetTextureColorMod) \
  X(SDL_, SetTextureScaleMode) \
  X(SDL_, ShowSimpleMessageBox) \
  X(SDL_, UnlockTexture) \
  X(SDL_, UpdateTexture) \
  X(SDL_, UpdateWindowSurface) \
  X(SDL_, UpdateWindowSurfaceRects) \
  X(SDL_, UpperBlit) \
  X(SDL_, WaitEventTimeout) \
  X(SDL_, WasInit)
// clang-format on

namespace tv {

struct Sdl {
  TV_SDL_FUNCTIONS(TV_LATE_MEMBER)
  bool load(std::string &error) {
    return openLateLibrary("libSDL2-2.0.so.0", {TV_SDL_FUNCTIONS(TV_LATE_ENTRY)}, error);
  }
};

// Opens the library (once); false, with the loader's reason, where it cannot be.
bool openSdl(std::string &error);
// Whether it has been opened, without opening it.
bool sdlOpened();
// The table; a call before a successful openSdl ends the program with the reason.
const Sdl &sdl();

} // namespace tv

// clang-format off
#define SDL_AudioInit ::tv::sdl().AudioInit
#define SDL_AudioQuit ::tv::sdl().AudioQuit
#define SDL_ConvertPixels ::tv::sdl().ConvertPixels
#define SDL_CreateRGBSurfaceWithFormat ::tv::sdl().CreateRGBSurfaceWithFormat
#define SDL_CreateRGBSurfaceWithFormatFrom ::tv::sdl().CreateRGBSurfaceWithFormatFrom
#define SDL_CreateRenderer ::tv::sdl().CreateRenderer
#define SDL_CreateSoftwareRenderer ::tv::sdl().CreateSoftwareRenderer
#define SDL_CreateTexture ::tv::sdl().CreateTexture
#define SDL_CreateWindow ::tv::sdl().CreateWindow
#define SDL_Delay ::tv::sdl().Delay
#define SDL_DestroyRenderer ::tv::sdl().DestroyRenderer
#define SDL_DestroyTexture ::tv::sdl().DestroyTexture
#define SDL_DestroyWindow ::tv::sdl().DestroyWindow
#define SDL_FreeSurface ::tv::sdl().FreeSurface
#define SDL_GL_CreateContext ::tv::sdl().GL_CreateContext
#define SDL_GL_DeleteContext ::tv::sdl().GL_DeleteContext
#define SDL_GL_GetDrawableSize ::tv::sdl().GL_GetDrawableSize
#define SDL_GL_GetProcAddress ::tv::sdl().GL_GetProcAddress
#define SDL_GL_SetAttribute ::tv::sdl().GL_SetAttribute
#define SDL_GL_SetSwapInterval ::tv::sdl().GL_SetSwapInterval
#define SDL_GL_SwapWindow ::tv::sdl().GL_SwapWindow
#define SDL_GetCurrentAudioDriver ::tv::sdl().GetCurrentAudioDriver
#define SDL_GetCurrentVideoDriver ::tv::sdl().GetCurrentVideoDriver
#define SDL_GetError ::tv::sdl().GetError
#define SDL_GetHint ::tv::sdl().GetHint
#define SDL_GetPerformanceCounter ::tv::sdl().GetPerformanceCounter
#define SDL_GetPerformanceFrequency ::tv::sdl().GetPerformanceFrequency
#define SDL_GetRendererInfo ::tv::sdl().GetRendererInfo
#define SDL_GetRendererOutputSize ::tv::sdl().GetRendererOutputSize
#define SDL_GetWindowSize ::tv::sdl().GetWindowSize
#define SDL_GetWindowSurface ::tv::sdl().GetWindowSurface
#define SDL_HasIntersection ::tv::sdl().HasIntersection
#define SDL_InitSubSystem ::tv::sdl().InitSubSystem
#define SDL_IntersectRect ::tv::sdl().IntersectRect
#define SDL_LockTexture ::tv::sdl().LockTexture
#define SDL_PollEvent ::tv::sdl().PollEvent
#define SDL_QueryTexture ::tv::sdl().QueryTexture
#define SDL_QuitSubSystem ::tv::sdl().QuitSubSystem
#define SDL_RWFromFile ::tv::sdl().RWFromFile
#define SDL_RenderClear ::tv::sdl().RenderClear
#define SDL_RenderCopy ::tv::sdl().RenderCopy
#define SDL_RenderCopyExF ::tv::sdl().RenderCopyExF
#define SDL_RenderFillRect ::tv::sdl().RenderFillRect
#define SDL_RenderFlush ::tv::sdl().RenderFlush
#define SDL_RenderGeometry ::tv::sdl().RenderGeometry
#define SDL_RenderGetWindow ::tv::sdl().RenderGetWindow
#define SDL_RenderPresent ::tv::sdl().RenderPresent
#define SDL_RenderReadPixels ::tv::sdl().RenderReadPixels
#define SDL_RenderSetClipRect ::tv::sdl().RenderSetClipRect
#define SDL_SetClipRect ::tv::sdl().SetClipRect
#define SDL_SetHint ::tv::sdl().SetHint
#define SDL_SetHintWithPriority ::tv::sdl().SetHintWithPriority
#define SDL_SetRenderDrawBlendMode ::tv::sdl().SetRenderDrawBlendMode
#define SDL_SetRenderDrawColor ::tv::sdl().SetRenderDrawColor
#define SDL_SetRenderTarget ::tv::sdl().SetRenderTarget
#define SDL_SetSurfaceAlphaMod ::tv::sdl().SetSurfaceAlphaMod
#define SDL_SetSurfaceBlendMode ::tv::sdl().SetSurfaceBlendMode
#define SDL_SetSurfaceColorMod ::tv::sdl().SetSurfaceColorMod
#define SDL_SetTextureAlphaMod ::tv::sdl().SetTextureAlphaMod
#define SDL_SetTextureBlendMode ::tv::sdl().SetTextureBlendMode
#define SDL_SetTextureColorMod ::tv::sdl().SetTextureColorMod
#define SDL_SetTextureScaleMode ::tv::sdl().SetTextureScaleMode
#define SDL_ShowSimpleMessageBox ::tv::sdl().ShowSimpleMessageBox
#define SDL_UnlockTexture ::tv::sdl().UnlockTexture
#define SDL_UpdateTexture ::tv::sdl().UpdateTexture
#define SDL_UpdateWindowSurface ::tv::sdl().UpdateWindowSurface
#define SDL_UpdateWindowSurfaceRects ::tv::sdl().UpdateWindowSurfaceRects
#define SDL_UpperBlit ::tv::sdl().UpperBlit
#define SDL_WaitEventTimeout ::tv::sdl().WaitEventTimeout
#define SDL_WasInit ::tv::sdl().WasInit
// clang-format on
