#pragma once
// The texture module's engine-instance block, shared by textures, texture
// sets and the default reader.

#include <cstddef>
#include <cstdint>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/memory.h"

struct RwTexModule {
    RwLink sets;  // every set, newest first
    RwBlockPool texturePool;
    RwBlockPool setPool;
    RwTexSet* current;
    RwTexReadFn read;
    RwTexFindFn find;
    int32_t mipLevelsEnabled;
    int32_t autoMipEnabled;
    RwTexMipGeneratorFn mipGenerator;
    RwTexMipNameFn mipName;
    RwTexSet* defaultSet;  // made at open; null once destroyed
};

RwTexModule* RwTex_Module();

inline RwTex* RwTex_FromSetLink(RwLink* link) {
    return reinterpret_cast<RwTex*>(reinterpret_cast<char*>(link) - offsetof(RwTex, setLink));
}

inline RwTexSet* RwTexSet_FromLink(RwLink* link) {
    return reinterpret_cast<RwTexSet*>(reinterpret_cast<char*>(link) - offsetof(RwTexSet, setLink));
}

// The sets' share of the module's open (set pool, the default set made
// current) and close (the default set destroyed when it is still there).
bool RwTexSet_OpenModule(RwTexModule* module);
void RwTexSet_CloseModule(RwTexModule* module);
