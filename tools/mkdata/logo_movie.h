#pragma once

// The logo movie the boot plays: "CutScenes/Movies/titlecut_logo.bik".

#include <string>

// 2 s at 15 frames per second of 320 x 240 with a tone; false when it
// cannot be written.
bool Mkdata_WriteLogoMovie(const std::string& dir);
