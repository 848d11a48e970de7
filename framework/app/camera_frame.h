#pragma once

// Cameras the framework makes for itself hang on a frame of their own.

struct RwCamera;

// A camera on a new frame, without surfaces; null when either cannot be made.
RwCamera* CreateCameraOnFrame();
// The camera and its frame; its surfaces are the caller's and must be taken
// from it first.
void DestroyCameraAndFrame(RwCamera* camera);
