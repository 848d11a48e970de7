#pragma once

// The movie player: one full-screen movie at a time. A movie thread opens the
// movie and decodes each frame when its time comes; the main thread, waiting
// for the movie in WaitForMovie, copies each new picture into textures,
// draws it over the viewport and presents it. The movie ends once its last
// picture has come and its sound has been heard to the end.

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/movie/bink.h"
#include "platform/win32/window.h"

// Once per run; later calls do nothing.
void MovieInit(win32::HWND window);
// Stops a movie still playing.
void MovieShutdown();
// False before MovieInit or when the movie thread cannot start; a movie that
// cannot be read ends at once.
bool PlayMovie(const char* path);
// 1 opening, 2 playing or paused, 0 none.
int GetMovieStatus();
bool StopMovie();
void SetMoviePaused(bool paused);
// Waits up to `milliseconds`, presenting every frame that falls due; returns
// early when the movie ends. Without a movie, a plain sleep.
void WaitForMovie(uint32_t milliseconds);

// Seam: where the movie's device comes from (the engine's, by default),
// where its sound goes (by default the sound manager's device; null, or no
// hook: the movie's sound is switched off) and, for tests that move the
// movie clock, how many pictures each WaitForMovie showed (null: nobody).
struct MoviePlayerHooks {
    d3d9::IDirect3DDevice9* (*device)();
    const bink::BinkSoundSink* (*sound)();
    void (*waited)(int pictures);
};
void SetMoviePlayerHooks(const MoviePlayerHooks* hooks);
