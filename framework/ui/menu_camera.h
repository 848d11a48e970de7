#pragma once

// The camera menu pages and popup boxes draw through: on a frame of its own,
// looking from (0, 0, -1) at the origin, onto the video subsystem's frame
// and depth rasters.

#include "framework/app/camera_frame.h"

struct RpWorld;
struct RwCamera;

// Null when the camera or its frame cannot be made; DestroyWindowCamera
// (or a WindowCameraOwner) destroys it, its rasters left to the video.
RwCamera* CreateMenuCamera();

// A menu camera in an empty world of its own, for screens that draw models
// over the menus; either is null when it cannot be made.
struct MenuWorldCamera {
    RpWorld* world = nullptr;
    RwCamera* camera = nullptr;
};
// The world reaches reach each way from the origin.
MenuWorldCamera CreateMenuWorldCamera(float reach);
// Both destroyed; view is left empty.
void DestroyMenuWorldCamera(MenuWorldCamera& view);
