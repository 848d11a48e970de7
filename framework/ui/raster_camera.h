#pragma once

// Small previews the menus render: an empty world to hold them, and cameras
// that render into a rectangle of the main frame.

struct RpWorld;
struct RwCamera;
struct RwRect;

// An empty world reaching 150 units each way from the origin, or null.
RpWorld* CreatePreviewWorld();
// A parallel camera drawing into rect of the main frame and depth surfaces
// (windows onto them, no pixels of its own), viewHeight units high; null
// when it cannot be made.
RwCamera* CreateRasterCamera(const RwRect& rect, float viewHeight);
// Destroys what CreateRasterCamera made; the main surfaces stay whole.
void DestroyRasterCamera(RwCamera* camera);
