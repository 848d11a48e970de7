#pragma once

// Cameras the framework makes for itself hang on a frame of their own.

#include "engine/core/released_by.h"

struct RwCamera;

// A camera on a new frame, without surfaces; null when either cannot be made.
RwCamera* CreateCameraOnFrame();
// The camera and its frame; its surfaces are the caller's and must be taken
// from it first.
void DestroyCameraAndFrame(RwCamera* camera);
// A camera drawing onto surfaces it does not own (the window's): out of the
// world it is in, the surfaces taken off, then the camera and its frame.
void DestroyWindowCamera(RwCamera* camera);
using WindowCameraOwner = ReleasedBy<RwCamera, &DestroyWindowCamera>;
