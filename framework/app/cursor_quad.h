#pragma once

// The cursor the program draws itself: a 32 x 32 square whose hot spot, the
// arrow's tip, sits 9 pixels in and 2 down from its top-left corner.

#include "engine/d3d9/im2d.h"

// Four strip vertices (top-left, bottom-left, top-right, bottom-right) for
// the mouse at (x, y), opaque white, at the given screen depth and rhw.
void BuildCursorQuad(RwDxIm2DVertex (&quad)[4], int x, int y, float depth, float rhw);
