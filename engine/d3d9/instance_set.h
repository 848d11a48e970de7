#pragma once
// The device form of a geometry or world sector: its triangles in one 16-bit
// index buffer, its vertices in one or two vertex streams described by a
// vertex declaration, and one record per mesh of the mesh set. It lives in a
// resource-arena entry, the mesh records right after it.

#include <cstdint>

#include "engine/core/resource_arena.h"
#include "platform/d3d9/d3d9.h"

struct RpSurfaceMat;

// Element bits of a stream's mask and of the driver flag word.
enum : uint32_t {
    RW_DX_ELEMENT_POSITIONS = 0x02,
    RW_DX_ELEMENT_NORMALS = 0x04,
    RW_DX_ELEMENT_COLOURS = 0x08,
    RW_DX_ELEMENT_TEXCOORDS0 = 0x10,  // << n for set n
    RW_DX_ELEMENT_ALL = 0xFFF,
    RW_DX_ELEMENT_TANGENTS = 0x10000,  // the driver flag word only
};

// Object types of the instance builder and the render callbacks.
enum : int32_t {
    RW_DX_OBJECT_DRAWABLE = 1,
    RW_DX_OBJECT_SECTOR = 255,
};

inline constexpr uint32_t RwDxElement_TexCoords(uint32_t set) {
    return RW_DX_ELEMENT_TEXCOORDS0 << set;
}

struct RwDxStream {
    d3d9::IDirect3DVertexBuffer9* buffer;  // null: the stream is not used
    uint32_t offset;                       // bytes from the buffer's start
    uint32_t stride;
    uint16_t elementMask;
    uint8_t pooled;    // a range of a shared static buffer
    uint8_t external;  // the buffer is not the instance's
};

struct RwDxMeshInstance {
    uint32_t indexCount;
    uint32_t minVertex;
    RpSurfaceMat* material;
    uint32_t vertexAlpha;                        // a vertex colour of the mesh has alpha below 255
    d3d9::IDirect3DVertexShader9* vertexShader;  // null for fixed function
    int32_t baseVertex;
    uint32_t vertexCount;
    uint32_t startIndex;
    uint32_t primitiveCount;
};

inline constexpr uint32_t RW_DX_INSTANCE_STREAMS = 2;

struct RwDxInstanceSet {
    uint32_t serial;  // of the mesh set it was built from
    uint32_t meshCount;
    d3d9::IDirect3DIndexBuffer9* indexBuffer;  // null when the mesh set is not indexed
    d3d9::D3DPRIMITIVETYPE primitiveType;
    RwDxStream streams[RW_DX_INSTANCE_STREAMS];
    uint32_t useOffsets;  // streams are bound with their byte offsets
    d3d9::IDirect3DVertexDeclaration9* declaration;
    uint32_t indexCount;
    uint32_t vertexCount;
    // meshCount RwDxMeshInstance follow
};

inline RwDxMeshInstance* RwDxInstanceSet_Meshes(RwDxInstanceSet* set) {
    return reinterpret_cast<RwDxMeshInstance*>(set + 1);
}

inline uint32_t RwDxInstanceSet_Bytes(uint32_t meshCount) {
    return sizeof(RwDxInstanceSet) + meshCount * sizeof(RwDxMeshInstance);
}

inline RwDxInstanceSet* RwDxInstanceSet_Of(RwResEntry* entry) {
    return static_cast<RwDxInstanceSet*>(RwResEntry_Data(entry));
}
