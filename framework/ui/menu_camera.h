#pragma once

// The camera menu pages and popup boxes draw through: on a frame of its own,
// looking from (0, 0, -1) at the origin, onto the video subsystem's frame
// and depth rasters.

struct RwCamera;

// Null when the camera or its frame cannot be made.
RwCamera* CreateMenuCamera();
// Takes the rasters off first: they stay the video subsystem's.
void DestroyMenuCamera(RwCamera* camera);
