#pragma once
// RwTex: a reference-counted texture, a driver surface with a name, a mask
// name and a filter-and-addressing word. Reading by name asks the module's
// find callback first (by default a search of the current set), then its read
// callback (by default the image reader of texture_reader.h), and adds what it
// read to the current set.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/kernel.h"

struct RwBitmap;
struct RwSurface;
struct RwTexSet;

inline constexpr int32_t RW_TEX_NAME_BYTES = 32;

struct RwTex {
    RwSurface* surface;
    RwTexSet* set;
    RwLink setLink;  // in the set's circular list
    char name[RW_TEX_NAME_BYTES];
    char maskName[RW_TEX_NAME_BYTES];
    uint32_t filterAddressing;  // bits 0-7 filter, 8-11 address U, 12-15 address V
    int32_t refCount;
    // extension blocks follow
};

enum : uint32_t {
    RW_TEX_FILTER_MASK = 0xFF,
    RW_TEX_ADDRESS_U_MASK = 0xF00,
    RW_TEX_ADDRESS_V_MASK = 0xF000,
    // Nearest filtering, wrapping in U and V.
    RW_TEX_DEFAULT_FILTER_ADDRESSING = 0x1101,
};

// (name, mask name or null) -> a new texture with count 1, or null.
using RwTexReadFn = RwTex* (*)(const char* name, const char* maskName);
// (name) -> an existing texture, or null.
using RwTexFindFn = RwTex* (*)(const char* name);
// (surface, level-0 bitmap or null) -> the surface, or null.
using RwTexMipGeneratorFn = RwSurface* (*)(RwSurface* surface, RwBitmap* bitmap);
// (name buffer, mask buffer, mip level, creation flags) -> 1; appends the level's suffix.
using RwTexMipNameFn = int (*)(char* name, char* maskName, int32_t level, uint32_t flags);

RwTex* RwTex_Create(RwSurface* surface);
// With a surface the driver stores it (standard function 8); null only clears it.
RwTex* RwTex_AttachSurface(RwTex* texture, RwSurface* surface);
// Drops one reference; the last one destroys the texture and its surface.
int RwTex_Release(RwTex* texture);
// Names longer than 31 characters are cut, with 0x8000001E.
RwTex* RwTex_SetName(RwTex* texture, const char* name);
RwTex* RwTex_SetMaskName(RwTex* texture, const char* maskName);
int32_t RwTex_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                RwExtCtorFn destruct, RwExtCopyFn copy);
// The class's extension table, for the texture streams.
RwExtensionTable* RwTex_ExtensionTable();

RwTex* RwTex_Read(const char* name, const char* maskName);
int RwTex_SetReadCallback(RwTexReadFn callback);
RwTexReadFn RwTex_GetReadCallback();
int RwTex_SetFindCallback(RwTexFindFn callback);
RwTexFindFn RwTex_GetFindCallback();
int RwTex_SetMipLevelsEnabled(int32_t enabled);
int32_t RwTex_GetMipLevelsEnabled();
int RwTex_SetAutoMipEnabled(int32_t enabled);
int32_t RwTex_GetAutoMipEnabled();
// Rebuilds the lower mip levels of a surface from level 0 (or the bitmap).
bool RwTex_FillMipLevels(RwSurface* surface, RwBitmap* bitmap);

// The default find: the current set, or every set when there is none.
RwTex* RwTex_DefaultFind(const char* name);

// The texture module (owner id 0x408).
bool RwTex_AttachModule();
void* RwTex_OpenModule(void* instance, int32_t offset, int32_t size);
void* RwTex_CloseModule(void* instance, int32_t offset, int32_t size);
