#pragma once
// Names of frames and materials, kept in the engine's user tags: the first
// string of the first array named exactly "name".

struct RpClump;
struct RpDrawable;
struct RpSurfaceMat;
struct RpWorld;
struct RwXform;

const char* GetXformName(RwXform* frame);        // "" when unnamed
const char* GetClumpName(const RpClump* clump);  // null without a frame
const char* GetClumpName(const RpDrawable* atomic);
const char* GetClumpNameOrEmpty(const RpClump* clump);
const char* GetClumpNameOrEmpty(const RpDrawable* atomic);
void SetXformName(RwXform* frame, const char* name);
const char* GetMaterialName(RpSurfaceMat* material);

// Searches ignore letter case; any string of any "name" array matches.
// The frame itself first, then its children depth first.
RwXform* FindXformByName(RwXform* root, const char* name);
// Below the clump's frame only; the clump's own frame never matches.
RwXform* FindClumpXformByName(const RpClump* clump, const char* name);
RpClump* FindWorldClumpByName(RpWorld* world, const char* name);
