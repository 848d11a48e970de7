#pragma once
// The resource arena: one buffer of the engine's arena size, allocated at
// start, in which the default pipelines keep instanced device data. Room is
// handed out first fit in 32-byte units; when it runs out, the entries unused
// for the most frames are evicted first.

#include <cstdint>

#include "engine/core/kernel.h"

struct RwResEntry;

using RwResDestroyFn = void (*)(RwResEntry* entry);

// Entry header; the owner's data follows it. An entry built outside the arena
// is a plain engine allocation of this header plus its data, and is told
// apart from arena entries by its address.
struct RwResEntry {
    void* owner;             // the geometry, sector or skin the data belongs to
    RwResEntry** backRef;    // the owner's pointer to this entry, nulled when the entry dies
    RwResDestroyFn destroy;  // may be null
};

inline void* RwResEntry_Data(RwResEntry* entry) { return entry + 1; }

// The arena module's engine-instance block (owner id 1035).
struct RwResCache {
    uint32_t budget;      // the engine's arena size
    uint32_t bytesInUse;  // sum of the live entries' sizes
    uint8_t* buffer;      // null with a budget of 0
    RwLink lists[2];
    RwLink* older;    // entries last used before the current frame
    RwLink* current;  // entries allocated or used in the current frame
};

bool RwResCache_AttachModule();

// Evicts the oldest entries until size bytes fit; with nothing left to evict
// (or no buffer at all) answers null with core code 12 and nulls *backRef.
RwResEntry* RwResCache_Alloc(void* owner, RwResEntry** backRef, uint32_t size,
                             RwResDestroyFn destroy);
// Runs the destroy callback, nulls the back-reference and returns the room
// (an entry built outside the arena goes back to the engine's free).
int RwResCache_FreeEntry(RwResEntry* entry);
// Marks an entry as used in this frame.
void RwResCache_Touch(RwResEntry* entry);
// Ages every entry by one frame; called just before a frame is presented.
void RwResCache_EndFrame();
// Destroys every entry.
void RwResCache_Empty();
