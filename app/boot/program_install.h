#pragma once

// The program's boot filling, for main() and the tests that boot the program
// in-process: the device factory, the driver, the framework's GameHooks
// (Game_FillHooks and the program's screen factory), the toolkit's hooks
// (Ui_Install) and the game services. WinMain runs the program afterwards.

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/gl_direct3d.h"

class Screen;

void Program_Install(d3d9::Direct3DFactory device = d3d9::Gl_CreateDirect3D);

// The screen of this id (Run asks for each id once per boot), null for an
// id the game has no screen for.
Screen* Program_CreateScreen(int id);
