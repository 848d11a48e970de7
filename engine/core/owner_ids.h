#pragma once
// Every owner id of the engine in one table. An owner id names a module's
// engine-instance block, the extension blocks it adds to objects, its stream
// extension chunks, the low half of its allocation hints and the owner of the
// faults it raises. Ids are fixed by the stored streams and by registration
// order, so a new module takes its id here, next to the others.

#include <cstdint>

// Fault owners without a block.
inline constexpr uint32_t RW_OWNER_CORE = 1;
inline constexpr uint32_t RP_OWNER_WORLD = 2;

// Plug-ins.
inline constexpr uint32_t RP_OWNER_CURVE = 0x102;
inline constexpr uint32_t RP_OWNER_SHAPE_MORPH = 0x105;
inline constexpr uint32_t RP_OWNER_RANDOM = 0x10C;
inline constexpr uint32_t RP_OWNER_BONE_SKIN = 0x116;
inline constexpr uint32_t RP_OWNER_HIT_TREE = 0x11D;
inline constexpr uint32_t RP_OWNER_BONE_TREE = 0x11E;
inline constexpr uint32_t RP_OWNER_USER_TAG = 0x11F;
inline constexpr uint32_t RP_OWNER_MAT_EFFECT = 0x120;
inline constexpr uint32_t RP_OWNER_DELTA_SHAPE = 0x122;
inline constexpr uint32_t RP_OWNER_TEX_ANISOTROPY = 0x127;
inline constexpr uint32_t RP_PARTICLE_BATCH_OWNER = 0x12F;
inline constexpr uint32_t RP_OWNER_UV_ANIM = 0x135;
inline constexpr uint32_t RT_OWNER_KEY_ANIM = 0x1B7;

// Core modules, in the core's registration order.
inline constexpr uint32_t RW_OWNER_VECTOR = 0x401;
inline constexpr uint32_t RW_OWNER_MATRIX = 0x402;
inline constexpr uint32_t RW_OWNER_XFORM = 0x403;
inline constexpr uint32_t RW_OWNER_STREAM = 0x404;
inline constexpr uint32_t RW_OWNER_CAMERA = 0x405;
inline constexpr uint32_t RW_OWNER_BITMAP = 0x406;
inline constexpr uint32_t RW_OWNER_SURFACE = 0x407;
inline constexpr uint32_t RW_OWNER_TEXTURE = 0x408;
inline constexpr uint32_t RW_OWNER_PIPELINE = 0x409;
inline constexpr uint32_t RW_OWNER_IM3D = 0x40A;
inline constexpr uint32_t RW_OWNER_RESOURCE_ARENA = 0x40B;
inline constexpr uint32_t RW_OWNER_FAULT = 0x40F;
inline constexpr uint32_t RW_OWNER_NAME_BUFFER = 0x412;

// The device driver's core-side blocks.
inline constexpr uint32_t RW_DX_SURFACE_EXT_OWNER = 0x40C;
inline constexpr uint32_t RW_DX_RASTER_COUNTERS_OWNER = 0x40D;

// The world plug-in's blocks and extensions.
inline constexpr uint32_t RP_BLOCK_MATERIALS = 0x501;
inline constexpr uint32_t RP_BLOCK_MESHES = 0x502;
inline constexpr uint32_t RP_BLOCK_COUNTER_A = 0x503;  // counts instances only
inline constexpr uint32_t RP_BLOCK_CLUMPS = 0x504;
inline constexpr uint32_t RP_BLOCK_LIGHTS = 0x505;
inline constexpr uint32_t RP_BLOCK_WORLDS = 0x507;
inline constexpr uint32_t RP_EXT_WORLD_OBJECT = 0x509;  // world membership and sector ties
inline constexpr uint32_t RP_BLOCK_COUNTER_B = 0x50A;   // no data: counts
inline constexpr uint32_t RP_BLOCK_COUNTER_C = 0x50B;   // no data: counts
inline constexpr uint32_t RP_EXT_MESH_SET = 0x50E;      // mesh sets of geometry and sectors

// The device driver's world-side blocks and extensions.
inline constexpr uint32_t RW_DX_LIGHT_EXT_OWNER = 0x505;
inline constexpr uint32_t RW_DX_TANGENTS_OWNER = 0x50D;
inline constexpr uint32_t RW_DX_GEOM_FLAGS_OWNER = 0x50F;
inline constexpr uint32_t RW_DX_NATIVE_OWNER = 0x510;
