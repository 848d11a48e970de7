#pragma once
// Writes a named set (chunk 43) of a kind: a struct chunk with the entry
// count, then each entry's chunk through the kind's writer. Tools and tests
// write dictionaries from their own entries; a set read earlier writes its
// entry array.

#include <cstdint>

struct RtNamedSet;
struct RtNamedSetKind;
struct RwByteStream;

// Body length of the set chunk of these entries.
uint32_t RtNamedSetKind_GetChunkSize(const RtNamedSetKind* kind, void* const* entries,
                                     uint32_t count);
// Header and body; false when any write fails.
bool RtNamedSetKind_WriteChunk(const RtNamedSetKind* kind, void* const* entries, uint32_t count,
                               RwByteStream* stream);
bool RtNamedSet_WriteChunk(const RtNamedSet* set, RwByteStream* stream);
