#pragma once
// Instancing: the triangles of a mesh set copied once into a 16-bit index
// buffer (strips turned into a list when that is smaller, lists sorted by
// corner), one record per mesh, and an instance callback that fills the
// vertex streams. The result lives in the resource arena until the mesh set
// changes, the owner dies or the arena evicts it.

#include <cstdint>

#include "engine/core/resource_arena.h"
#include "engine/d3d9/instance_set.h"

struct RpMeshSet;

// Fills the vertex streams of the instance: nonzero on success.
using RwDxInstanceFn = int (*)(void* object, RwDxInstanceSet* instance, int32_t reinstance);

// objectType RW_DX_OBJECT_DRAWABLE or RW_DX_OBJECT_SECTOR. The entry is
// stored in *slot and belongs to owner; with outsideArena it is a plain
// engine allocation. Null when a buffer or the callback fails.
RwResEntry* RwDxInstance_Create(void* object, void* owner, int32_t objectType, RwResEntry** slot,
                                RpMeshSet* meshSet, RwDxInstanceFn instanceFn,
                                int32_t outsideArena);
// Destructor of instance entries: buffers, declaration and pool ranges go back.
void RwDxInstance_Destroy(RwResEntry* entry);
// Index buffer, streams and declaration, each set only when it differs from
// the device's current one.
void RwDxInstance_Bind(const RwDxInstanceSet* instance);
// One mesh of a bound instance with the mesh's vertex shader (null: fixed
// function).
void RwDxInstance_DrawMesh(const RwDxInstanceSet* instance, const RwDxMeshInstance& mesh);
// Returns both streams' buffers and clears the stream records.
void RwDxInstance_ReleaseStreams(RwDxInstanceSet* instance);

// The triangles of a strip as a list, each index minus base; degenerate
// windows are skipped and odd windows reversed. Answers the indices written.
uint32_t RwDxInstance_StripToList(uint16_t* destination, const uint16_t* strip, uint32_t count,
                                  uint32_t base);
