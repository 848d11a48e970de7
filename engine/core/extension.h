#pragma once
// Per-class extension registry: modules add blocks of bytes to engine objects
// instead of wrapping them, and stream those blocks in the object's extension
// chunk (type 3), one sub-chunk per block in registration order.

#include <cassert>
#include <cstdint>

struct RwByteStream;
struct RwExtensionEntry;

using RwExtCtorFn = void* (*)(void* object, int32_t offset, int32_t size);
using RwExtCopyFn = void* (*)(void* dst, const void* src, int32_t offset, int32_t size);
using RwExtStreamFn = RwByteStream* (*)(RwByteStream* stream, int32_t length, void* object,
                                        int32_t offset, int32_t size);
using RwExtSizeFn = int32_t (*)(const void* object, int32_t offset, int32_t size);
using RwExtAfterReadFn = int (*)(void* object, int32_t offset, int32_t size);
using RwExtRenderClaimFn = int (*)(void* object, int32_t offset, int32_t size, uint32_t extra);

struct RwExtensionTable {
    uint32_t totalSize;  // object size including every block registered so far
    uint32_t baseSize;   // the class's own fields
    uint32_t sizeLimit;  // 0: none
    RwExtensionEntry* first;
    RwExtensionEntry* last;
};

struct RwExtensionEntry {
    uint32_t offset;
    uint32_t size;
    uint32_t ownerId;
    RwExtStreamFn read;
    RwExtStreamFn write;
    RwExtSizeFn streamSize;
    RwExtAfterReadFn afterRead;
    RwExtRenderClaimFn renderClaim;
    RwExtCtorFn construct;
    RwExtCtorFn destruct;
    RwExtCopyFn copy;
    RwExtensionEntry* next;
    RwExtensionEntry* prev;
    RwExtensionTable* table;
};

// The block at an offset the registry answered. An unregistered offset (-1)
// is a wiring fault, never written through: debug builds stop on it.
template <typename T>
T* RwExtension_Block(void* object, int32_t offset) {
    assert(offset >= 0 && "extension block not registered");
    return reinterpret_cast<T*>(static_cast<char*>(object) + offset);
}
template <typename T>
const T* RwExtension_Block(const void* object, int32_t offset) {
    assert(offset >= 0 && "extension block not registered");
    return reinterpret_cast<const T*>(static_cast<const char*>(object) + offset);
}

// A table for a class whose own fields take baseSize bytes.
constexpr RwExtensionTable RwExtensionTable_For(uint32_t baseSize, uint32_t sizeLimit = 0) {
    return RwExtensionTable{baseSize, baseSize, sizeLimit, nullptr, nullptr};
}

int32_t RwExtensionTable_Register(RwExtensionTable* table, int32_t size, uint32_t ownerId,
                                  RwExtCtorFn construct, RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RwExtensionTable_GetOffset(const RwExtensionTable* table, uint32_t ownerId);
int32_t RwExtensionTable_SetStream(RwExtensionTable* table, uint32_t ownerId, RwExtStreamFn read,
                                   RwExtStreamFn write, RwExtSizeFn size);
int32_t RwExtensionTable_SetAfterRead(RwExtensionTable* table, uint32_t ownerId,
                                      RwExtAfterReadFn callback);
int32_t RwExtensionTable_SetRenderClaim(RwExtensionTable* table, uint32_t ownerId,
                                        RwExtRenderClaimFn callback);

RwExtensionTable* RwExtensionTable_ConstructAll(RwExtensionTable* table, void* object);
RwExtensionTable* RwExtensionTable_DestructAll(RwExtensionTable* table, void* object);
RwExtensionTable* RwExtensionTable_CopyAll(RwExtensionTable* table, void* dst, const void* src);

int32_t RwExtensionTable_GetStreamSize(const RwExtensionTable* table, const void* object);
RwExtensionTable* RwExtensionTable_WriteChunk(RwExtensionTable* table, RwByteStream* stream,
                                              const void* object);
RwExtensionTable* RwExtensionTable_ReadChunk(RwExtensionTable* table, RwByteStream* stream,
                                             void* object);
RwExtensionTable* RwExtensionTable_SkipChunk(RwExtensionTable* table, RwByteStream* stream);
RwExtensionTable* RwExtensionTable_InvokeRenderClaim(RwExtensionTable* table, uint32_t ownerId,
                                                     void* object, uint32_t extra);

bool RwExtensionTable_OpenRegistry();
void RwExtensionTable_CloseRegistry();
