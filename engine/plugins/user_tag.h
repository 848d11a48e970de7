#pragma once
// User tags: named arrays of integers, floats or strings that tools and the
// game hang on geometry, world sectors, frames, cameras, lights, materials
// and textures, kept through streams and clones. The scene framework keeps
// frame and material names in a string array named "name".

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RpSurfaceMat;
struct RwXform;

enum : int32_t {
    RP_USER_TAG_NONE = 0,  // not saved
    RP_USER_TAG_INT = 1,
    RP_USER_TAG_FLOAT = 2,
    RP_USER_TAG_STRING = 3,
};

struct RpUserTag {
    char* name;  // owned, or null
    int32_t type;
    int32_t count;
    // Owned array of count elements: int32_t, float, or char* (an owned
    // string or null) by type; null marks a free entry.
    void* data;
};

// The extension block on each object kind.
struct RpUserTagBlock {
    int32_t tagCount;
    RpUserTag* tags;
};

// Registers the engine block and the block with its stream on the seven
// object kinds. 1, or 0 when a registration is refused.
int RpUserTag_Attach();

// Fills the first free entry, else appends one; the elements start zero (or
// null). The entry's index, or -1 when memory runs out (an entry added
// then stays free and is reused by the next add).
int32_t RpUserTag_AddToBlock(RpUserTagBlock* block, const char* name, int32_t type, int32_t count);
int32_t RpUserTag_AddOnXform(RwXform* frame, const char* name, int32_t type, int32_t count);
int32_t RpUserTag_AddOnSurfaceMat(RpSurfaceMat* material, const char* name, int32_t type,
                                  int32_t count);

// Entries in use (free ones are not counted).
int32_t RpUserTag_CountOnXform(const RwXform* frame);
int32_t RpUserTag_CountOnSurfaceMat(const RpSurfaceMat* material);
// Entry i, counting free ones, or null beyond the array.
RpUserTag* RpUserTag_GetOnXform(RwXform* frame, int32_t i);
RpUserTag* RpUserTag_GetOnSurfaceMat(RpSurfaceMat* material, int32_t i);

const char* RpUserTag_GetName(const RpUserTag* entry);
int32_t RpUserTag_GetCount(const RpUserTag* entry);
// Element i of a string array; i is not checked.
const char* RpUserTag_GetString(const RpUserTag* entry, int32_t i);
// Replaces element i of a string array with a copy of the text, or null.
void RpUserTag_SetString(RpUserTag* entry, int32_t i, const char* text);
