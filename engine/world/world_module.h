#pragma once
// Attachment of the world plug-in: the first engine plug-in attached, between
// engine init and open. Registration order fixes the order of the blocks in
// the engine instance and of the module open callbacks at start.

#include <cstdint>

// Faults raised by the world module carry this owner.
inline constexpr uint32_t RP_OWNER_WORLD = 2;

// World module codes (owner 2).
enum : uint32_t {
    RP_WORLD_ERR_NOT_IN_WORLD = 4,    // a clump removed from a world it is not in
    RP_WORLD_ERR_NO_FRAME = 5,        // a clump cloned with a drawable that has no frame
    RP_WORLD_ERR_TOO_MANY_VERTS = 6,  // 65536 vertices or more in one geometry
};

// Engine blocks of the world module, by owner id.
enum : uint32_t {
    RP_BLOCK_MATERIALS = 0x501,
    RP_BLOCK_MESHES = 0x502,
    RP_BLOCK_LIGHTS = 0x505,
    RP_EXT_MESH_SET = 0x50E,  // the mesh-set stream extension of geometry and sectors
};

// 1 on success, 0 when a registration is refused.
int RpWorld_AttachPlugin();
