/*
 * Attaches the world plug-in by running its registrations as one chain of && terms. The chain
 * stops at the first refusal and the result is 0; steps that had already succeeded are not undone
 * here.
 */
#include "engine/world/world_module.h"

#include "engine/core/kernel.h"
#include "engine/world/clump.h"
#include "engine/world/clump_module.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/mesh_set_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"

namespace {

// Blocks nothing reads; registered so that the blocks keep their order.
bool registerPlaceholder(uint32_t ownerId, int32_t size) {
    return RwKernel_RegisterExtension(size, ownerId, nullptr, nullptr) >= 0;
}

// The extension adds 0 bytes to a geometry. It is registered so that the id has an entry, which
// the stream callbacks are then set on, so the registration has to come first.
bool attachMeshSetStream() {
    return RpGeomData_RegisterExtension(0, RP_EXT_MESH_SET, nullptr, nullptr, nullptr) >= 0 &&
           RpGeomData_SetStreamCallbacks(RP_EXT_MESH_SET, RpGeomData_MeshSetStreamRead,
                                         RpGeomData_MeshSetStreamWrite,
                                         RpGeomData_MeshSetStreamSize) >= 0;
}

}  // namespace

int RpWorld_AttachPlugin() {
    return RpSurfaceMat_AttachModule() && RpMeshSet_AttachModule() &&
           registerPlaceholder(RP_BLOCK_COUNTER_A, 4) && RpClump_AttachModule() &&
           RpLight_AttachModule() && registerPlaceholder(RP_BLOCK_COUNTER_B, 0) &&
           RpWorld_AttachModule() && registerPlaceholder(RP_BLOCK_COUNTER_C, 0) &&
           attachMeshSetStream() && RpWorldLink_Attach() && RpClump_AttachMemberExtensions() &&
           RpWorld_AttachDriverPlugins();
}
