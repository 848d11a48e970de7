#pragma once
// Sector ties: for every drawable and positional light in a world, one tie
// per sector its box reaches, kept in both the sector's and the object's
// list. The ties come from the pools of the world-object module (engine
// block 0x509).

#include "engine/core/bounds.h"
#include "engine/core/kernel.h"

struct RpDrawable;
struct RpLight;
struct RpWorld;
struct RpWorldSector;

struct RpSectorTie {
    RwLink sectorLink;
    void* object;  // the drawable or light
    RwLink objectLink;
    RpWorldSector* sector;
};

bool RpSectorTie_AttachModule();

// Ties the object to every sector of the world that the box reaches. When a
// tie cannot be allocated the walk stops with the ties made so far.
void RpSectorTie_TieDrawable(RpDrawable* drawable, const RpWorld* world, const RwBounds3* box);
void RpSectorTie_TieLight(RpLight* light, const RpWorld* world, const RwBounds3* box);
void RpSectorTie_UntieDrawable(RpDrawable* drawable);
void RpSectorTie_UntieLight(RpLight* light);
// Frees every tie of a sector that is going away.
void RpSectorTie_UntieSector(RpWorldSector* sector);

inline RpSectorTie* RpSectorTie_OfSectorLink(RwLink* link) {
    return reinterpret_cast<RpSectorTie*>(link);  // the sector link comes first
}
