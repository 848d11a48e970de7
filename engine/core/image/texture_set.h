#pragma once
// RwTexSet: a dictionary of textures. One set is current; texture reads search
// it and add to it.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/kernel.h"

struct RwTex;

struct RwTexSet {
    // Object header: type 6, the rest zero.
    uint8_t type;
    uint8_t subType;
    uint8_t flags;
    uint8_t privateFlags;
    void* parent;
    RwLink textures;  // circular, most recently added first
    RwLink setLink;   // in the module's list of all sets
    // extension blocks follow
};

inline constexpr uint8_t RW_TEX_SET_TYPE = 6;

// Iterator callback: null stops the walk.
using RwTexCallback = RwTex* (*)(RwTex* texture, void* data);

RwTexSet* RwTexSet_Create();
// Releases each texture once; survivors elsewhere are detached from the set.
int RwTexSet_Destroy(RwTexSet* set);
RwTexSet* RwTexSet_AddTex(RwTexSet* set, RwTex* texture);
RwTex* RwTexSet_RemoveTex(RwTex* texture);
// Names match ignoring the case of ASCII letters.
RwTex* RwTexSet_FindTex(RwTexSet* set, const char* name);
// The next texture is taken before each call, so the callback may remove or
// release the texture it is given.
RwTexSet* RwTexSet_ForEachTex(RwTexSet* set, RwTexCallback callback, void* data);
RwTexSet* RwTexSet_MakeCurrent(RwTexSet* set);
RwTexSet* RwTexSet_GetCurrent();
int32_t RwTexSet_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy);
// The class's extension table, for the texture-set streams.
RwExtensionTable* RwTexSet_ExtensionTable();
