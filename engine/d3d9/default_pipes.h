#pragma once
// The driver's two all-in-one pipeline nodes, one for drawables and one for
// world sectors: make sure the object has a device instance, light it and
// draw it. The four steps are callbacks in the node's private data, reset to
// the defaults at every unlock, so other pipelines built from the same
// definitions replace only the steps they need.

#include <cstdint>

#include "engine/d3d9/geometry_instance.h"

struct RwPipeNode;
struct RwPipeNodeDef;

using RwDxReinstanceFn = int (*)(void* drawable, RwResEntry* entry, RwDxInstanceFn instanceFn);
using RwDxLightingFn = void (*)(void* object);
// objectType RW_DX_OBJECT_DRAWABLE or RW_DX_OBJECT_SECTOR; flags the
// geometry's (drawable) or the world's (sector) format flags.
using RwDxRenderFn = void (*)(RwResEntry* entry, void* object, int32_t objectType, uint32_t flags);

struct RwDxPipeCallbacks {
    RwDxInstanceFn instance;
    RwDxReinstanceFn reinstance;  // drawables only
    RwDxLightingFn lighting;
    RwDxRenderFn render;
};

inline constexpr const char* RW_DX_ATOMIC_NODE = "nodeD3D9AtomicAllInOne.csl";
inline constexpr const char* RW_DX_SECTOR_NODE = "nodeD3D9WorldSectorAllInOne.csl";
inline constexpr uint32_t RW_DX_PIPE_TAG = 2;

RwPipeNodeDef* RwDxDefaultPipes_GetAtomicNodeDef();
RwPipeNodeDef* RwDxDefaultPipes_GetSectorNodeDef();

// The node is found with RwRenderPipe_FindNode after the pipeline is unlocked.
void RwDxDefaultPipes_SetInstanceCallback(RwPipeNode* node, RwDxInstanceFn callback);
RwDxInstanceFn RwDxDefaultPipes_GetInstanceCallback(RwPipeNode* node);
void RwDxDefaultPipes_SetLightingCallback(RwPipeNode* node, RwDxLightingFn callback);
void RwDxDefaultPipes_SetRenderCallback(RwPipeNode* node, RwDxRenderFn callback);

// The default render callback; also called by replacement callbacks.
void RwDxDefaultPipes_Render(RwResEntry* entry, void* object, int32_t objectType, uint32_t flags);
// D3DRS_CLIPPING off when the object lies wholly inside the current
// camera's frustum, else on.
void RwDxDefaultPipes_SetClipping(void* object, int32_t objectType);
