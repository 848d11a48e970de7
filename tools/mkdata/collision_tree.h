#pragma once
// Collision trees for generated geometry. The engine only reads trees from
// scene streams, so the data generator (and tests building scenes by hand)
// make the simplest one: a single leaf holding every triangle. Large
// surfaces are split into several drawables instead of deeper trees.

struct RpGeomData;

namespace mkdata {

// Hangs a one-leaf tree over the geometry's triangles (its box from the
// first shape target's positions), freeing any tree it had; false when the
// geometry has no triangles, more than one leaf holds or memory runs out.
bool SetOneLeafTree(RpGeomData* geometry);

}  // namespace mkdata
