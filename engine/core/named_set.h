#pragma once
// Named sets: dictionaries of named objects of one kind, read from chunk 43.
// The owning module describes its kind in a static RtNamedSetKind record,
// which also lists every set of that kind and names the current one.

#include <cstdint>

struct RwByteStream;
struct RwGrowArray;
struct RtNamedSet;

inline constexpr uint32_t RT_CHUNK_NAMED_SET = 43;

struct RtNamedSetKind {
    const char* name;
    uint32_t ownerId;  // set chunk type and the low bits of every memory hint
    uint32_t entryChunkType;
    uint32_t minVersion;  // older set chunks go to the legacy reader
    RwGrowArray* sets;    // RtNamedSet pointers; made by RtNamedSetKind_Init
    RtNamedSet* current;
    void (*addRef)(void* entry);
    void (*release)(void* entry);  // destroys the entry at its last reference
    const char* (*getName)(const void* entry);
    uint32_t (*streamSize)(const void* entry);
    void* (*readEntry)(RwByteStream* stream);         // new entry with one reference, or null
    RtNamedSet* (*readLegacy)(RwByteStream* stream);  // may be null
    void* (*writeEntry)(void* entry, RwByteStream* stream);
};

struct RtNamedSet {
    RtNamedSetKind* kind;
    RwGrowArray* entries;  // entry pointers
};

RtNamedSetKind* RtNamedSetKind_Init(RtNamedSetKind* kind);
// Destroys the list of sets, not the sets.
int RtNamedSetKind_Term(RtNamedSetKind* kind);
RtNamedSetKind* RtNamedSetKind_SetCurrent(RtNamedSetKind* kind, RtNamedSet* set);
RtNamedSet* RtNamedSetKind_GetCurrent(const RtNamedSetKind* kind);

// The first entry whose name equals name exactly; null for a null name.
void* RtNamedSet_Find(const RtNamedSet* set, const char* name);
int RtNamedSet_Destroy(RtNamedSet* set);
// Reads a set chunk's body (the stream stands after its header). The new set
// is in the kind's list but not current.
RtNamedSet* RtNamedSet_ReadChunk(RtNamedSetKind* kind, RwByteStream* stream);
