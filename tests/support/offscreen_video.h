#pragma once
// SDL's offscreen video driver and Mesa's software renderer, whatever the
// environment says, started once per process: drawing tests and benchmarks
// need no display. Video and the GL library stay loaded for the whole run
// (unloading Mesa would hide from the leak checker what it still holds).
// Include after engine headers: SDL defines RW_SEEK_* macros of its own.

#include <SDL.h>

#include <cstdlib>

namespace test {

inline bool StartOffscreenVideo() {
    static const bool started = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // No renderer or shader-cache threads: Mesa stops them at exit, and a
        // thread exiting while the leak checker scans crashes its tracer.
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    return started;
}

}  // namespace test
