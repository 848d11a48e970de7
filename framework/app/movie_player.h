#pragma once

// The movie player's calls as the shell makes them. No movie decoder exists
// yet, so every movie reads as missing: playing one ends at once.

#include "platform/win32/window.h"

// Once per run; later calls do nothing.
void MovieInit(win32::HWND window);
void MovieShutdown();
// False: no movie can be started.
bool PlayMovie(const char* path);
// 1 opening, 2 playing or paused, 0 none.
int GetMovieStatus();
bool StopMovie();
void SetMoviePaused(bool paused);
