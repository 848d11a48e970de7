#include "framework/app/movie_player.h"

#include "platform/win32/messages.h"

namespace {

// 1 paused, 2 playing, 3 idle.
constexpr int kIdle = 3;

bool gInitialised = false;
win32::HWND gWindow = nullptr;
int gState = kIdle;

}  // namespace

void MovieInit(win32::HWND window) {
    if (gInitialised) return;
    gInitialised = true;
    gWindow = window;
    gState = kIdle;
}

void MovieShutdown() {
    gInitialised = false;
    gWindow = nullptr;
    gState = kIdle;
}

bool PlayMovie(const char*) {
    if (!gInitialised) return false;
    win32::ValidateRgn(gWindow, nullptr);
    return false;
}

int GetMovieStatus() { return gState == kIdle ? 0 : 2; }

bool StopMovie() {
    if (gWindow) win32::ValidateRgn(gWindow, nullptr);
    return true;
}

void SetMoviePaused(bool) {}
