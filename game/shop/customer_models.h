#pragma once
// The customers' models, shared by every shop and filled once: the
// customers' scene file, the model group of each customer type and the
// body texture variants 2, 3, ... of each type's base texture.

#include <cstdint>
#include <map>
#include <vector>

#include "framework/scene/rws_file.h"

struct RpClump;
struct RpDrawable;
struct RwTex;

struct CustomerModels {
    RWSfile* customersFile = nullptr;
    std::map<int16_t, RWSfile::Group*> modelGroupByType;
    std::map<int16_t, std::vector<RwTex*>> textureVariantsByType;
};

// A customer's body: its frame's name from the fifth character matches its
// first material's texture name over four characters, ignoring case.
bool IsBodyDrawable(RpDrawable* drawable);
// Every body drawable of the clump draws with the texture instead of its own.
void DressBody(RpClump* clump, RwTex* texture);
// The first body drawable's texture of the group's clump; null without one.
RwTex* FindBaseTexture(const RWSfile::Group* group);
// Releases the file and every variant texture; the cache is empty after.
void ReleaseCustomerModels();
