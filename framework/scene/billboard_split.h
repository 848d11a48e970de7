#pragma once
// Splitting a billboard atomic into one atomic per flat island of its
// triangles, each on a frame of its own facing away from its island, so that
// every island turns to the camera about its own centre.

struct RpDrawable;
struct RpSurfaceMat;

// The atomic is replaced and set to null; nothing happens when its geometry
// has no triangles. With pivot the new frames sit at the old frame's origin.
void SplitBillboard(RpDrawable*& atomic, RpSurfaceMat* material, bool pivot);
