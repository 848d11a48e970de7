#pragma once
// The cameras the shop's mini-games look through, and the frame timer read
// once after a long step so that the next frame's time stays small.

#include "engine/core/matrix.h"

struct RpWorld;
struct RwCamera;
struct RwSurface;

// A new camera of the window's rasters on a frame of its own at the
// matrix, near clip 1, far clip 1000, a 45 degree view by the window's
// aspect, in the world (when given); null when it cannot be made.
RwCamera* MiniGames_CreateCamera(const RwXformMatrix& matrix, RpWorld* world);
// Out of its world, its rasters given back, destroyed with its frame; the
// pointer becomes null.
void MiniGames_DestroyCamera(RwCamera*& camera);
// A raster of the window's size and depth that a clump is drawn into before
// it is shown faded (DrawClumpFaded); null without a video subsystem.
RwSurface* MiniGames_CreateScreenCopy();
// The pointer becomes null.
void MiniGames_DestroyScreenCopy(RwSurface*& copy);
void MiniGames_ReadFrameTimerOnce();
