#pragma once

namespace win32 {

// Starts SDL's video for one more user (SDL_QuitSubSystem ends each use).
// Only drivers that show windows are tried: SDL would otherwise fall back to
// its off-screen driver when no display opens, and the game would run with no
// window at all. A driver the user or a test names (SDL_VIDEODRIVER) is used
// as it is.
bool StartSdlVideo();

}  // namespace win32
