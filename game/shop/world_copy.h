#pragma once
// A shop's private world: scene files are shared through their cache, so
// every shop and kitchen gets a world of its own built from the file's.

struct RpWorld;

// The source's geometry and default clump through a memory stream, plus
// deep clones of the source's other clumps. Null, with nothing left behind,
// when the copy does not read back.
RpWorld* CopySceneWorld(RpWorld* source);
// Takes out and destroys every clump still in the world, then the world
// (its default clump goes with it).
void DestroySceneWorld(RpWorld* world);
