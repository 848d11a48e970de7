/*
 * Starts SDL's video subsystem, setting the driver list first only when no driver hint is given
 * yet.
 */
#include "platform/win32/sdl_video.h"

#include <SDL.h>

namespace win32 {

namespace {

constexpr char kDisplayDrivers[] = "x11,wayland,KMSDRM";

}  // namespace

bool StartSdlVideo() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, kDisplayDrivers);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace win32
