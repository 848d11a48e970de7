#pragma once
// Attachment of the world plug-in: the first engine plug-in attached, between
// engine init and open. Registration order fixes the order of the blocks in
// the engine instance and of the module open callbacks at start.

#include <cstdint>

#include "engine/core/owner_ids.h"

// World module codes (owner RP_OWNER_WORLD).
enum : uint32_t {
    RP_WORLD_ERR_NOT_IN_WORLD = 4,    // a clump removed from a world it is not in
    RP_WORLD_ERR_NO_FRAME = 5,        // a clump cloned with a drawable that has no frame
    RP_WORLD_ERR_TOO_MANY_VERTS = 6,  // 65536 vertices or more in one geometry
};

// 1 on success, 0 when a registration is refused.
int RpWorld_AttachPlugin();
