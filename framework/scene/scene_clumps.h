#pragma once
// Whole-clump helpers: render flags and a deep clone.

#include <vector>

struct RpClump;
struct RpDrawable;

// Every atomic's flags byte becomes 5 (collide and render) or 0; atomics
// excluded in their framework record are left alone.
RpClump* SetClumpRenderFlags(RpClump* clump, bool on);

// The engine's clone plus copies of the cameras and lights, each hung on the
// clone's frame of the same depth-first index as in the source. Particle
// atomics keep their batches' blending, which the engine's clone leaves
// behind (the copies build fresh batches from their emitters).
RpClump* CloneClumpDeep(RpClump* clump);

// Its frame off the parent frame it hangs on; null, or on none, does nothing.
void DetachClumpFromParent(RpClump* clump);
// Out of the world it is in; null, or in none, does nothing.
void RemoveClumpFromWorld(RpClump* clump);
// Out of the world it is in and destroyed; null is left. Null does nothing.
void DestroyClumpInWorld(RpClump*& clump);

// The clump's atomics in its order, for walks that add or remove atomics.
std::vector<RpDrawable*> CollectClumpAtomics(RpClump* clump);
