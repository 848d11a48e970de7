#pragma once
// Vertex buffer pools. Static vertex data shares large managed buffers, one
// family per stride, handed out as byte ranges from a free list that merges
// neighbours. Per-frame vertex data goes into four rotating dynamic buffers,
// appended to without overwriting what the GPU may still read and discarded
// when full.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

inline constexpr uint32_t RW_DX_STATIC_BUFFER_BYTES = 0x20000;
inline constexpr uint32_t RW_DX_DYNAMIC_SLOT_BYTES = 0x40000;
inline constexpr uint32_t RW_DX_DYNAMIC_SLOTS = 4;

// size bytes of static vertex space: the buffer and the byte offset in it.
int RwDxBuffers_AllocStatic(uint32_t stride, uint32_t size, d3d9::IDirect3DVertexBuffer9** buffer,
                            uint32_t* offset);
void RwDxBuffers_FreeStatic(uint32_t stride, uint32_t size, d3d9::IDirect3DVertexBuffer9* buffer,
                            uint32_t offset);

// Room for vertexCount vertices of stride bytes in a dynamic buffer: the
// caller writes them, unlocks and draws from baseVertex. 1 when locked.
int RwDxBuffers_LockDynamic(uint32_t stride, uint32_t vertexCount,
                            d3d9::IDirect3DVertexBuffer9** buffer, void** data,
                            uint32_t* baseVertex);
int RwDxBuffers_Unlock(d3d9::IDirect3DVertexBuffer9* buffer);
// A dynamic buffer of size bytes for the caller alone, put in *holder; 1 or 0.
// The pools keep *holder current: a device reset empties it and the restore
// puts the new buffer there. So *holder stays where it is until the caller
// gives the buffer back with RwDxBuffers_ReleaseHeld.
int RwDxBuffers_GetDynamic(uint32_t size, d3d9::IDirect3DVertexBuffer9** holder);
// Marks the node of that dynamic buffer free.
void RwDxBuffers_ReleaseDynamic(d3d9::IDirect3DVertexBuffer9* buffer);
// Gives back the buffer GetDynamic put in *holder, also while a reset has
// left *holder empty, and empties *holder. Nothing when the pools handed
// *holder nothing.
void RwDxBuffers_ReleaseHeld(d3d9::IDirect3DVertexBuffer9** holder);
// After every present: every slot empty, the next slot current.
void RwDxBuffers_NextFrame();

// At device start and stop.
int RwDxBuffers_Open();
void RwDxBuffers_Close();
// Around a device reset: the dynamic buffers live in the default pool.
void RwDxBuffers_ReleaseForReset();
int RwDxBuffers_RestoreAfterReset();

// The static side's record pools, opened and closed with the rest.
int RwDxBuffers_OpenStatic();
void RwDxBuffers_CloseStatic();
