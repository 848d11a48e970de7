#pragma once
// The clump module (engine block 0x504): the pools of drawables and clumps.
// Entries include every extension block, so extensions are registered
// before the engine opens.

struct RwBlockPool;

bool RpClump_AttachModule();
RwBlockPool* RpClump_DrawablePool();
RwBlockPool* RpClump_ClumpPool();
