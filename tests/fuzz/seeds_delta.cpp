// Seeds of the delta-shape readers: a geometry whose targets the engine's
// geometry writer stores, and an animation of two tracks. The targets and
// the animation have no writer of their own, so they start as bytes.

#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/owner_ids.h"
#include "engine/core/stream.h"
#include "engine/plugins/delta_shape.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "harness.h"
#include "seeds.h"
#include "tests/support/byte_builder.h"

namespace seeds {

namespace {

constexpr int32_t kVertices = 6;

// One target moving vertices 0-2 and 5 (runs of the mask), with every kind
// of delta, and one changing colours alone, unnamed.
test::ByteBuilder targetsExtension() {
    test::ByteBuilder body;
    body.i32(2);
    body.i32(6).text("smile").u8(0);
    body.i32(RP_DELTA_POSITIONS | RP_DELTA_NORMALS | RP_DELTA_COLOURS | RP_DELTA_TEXCOORDS);
    body.i32(0x10).i32(3).i32(4).u8(0x83).u8(0x02).u8(0x81);
    for (int e = 0; e < 4; ++e) body.f32(float(e + 1)).f32(0).f32(0);
    for (int e = 0; e < 4; ++e) body.f32(0).f32(1).f32(0);
    for (int e = 0; e < 4; ++e) body.u8(uint8_t(10 * e)).u8(3).u8(0).u8(0);
    for (int e = 0; e < 4; ++e) body.f32(0.5f).f32(0);
    body.f32(1).f32(2).f32(3).f32(4);
    body.i32(0).i32(RP_DELTA_COLOURS).i32(0x40).i32(2).i32(2).u8(0x02).u8(0x82);
    for (int e = 0; e < 2; ++e) body.u8(20).u8(0).u8(0).u8(0);
    body.f32(0).f32(0).f32(0).f32(0);
    test::ByteBuilder sub;
    sub.chunk(RP_OWNER_DELTA_SHAPE, body);
    test::ByteBuilder extension;
    extension.chunk(RW_CHUNK_EXTENSION, sub);
    return extension;
}

Bytes geometryWithTargets() {
    RpGeomData* geometry =
        RpGeomData_Create(kVertices, 0, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
    if (!geometry) fuzz::Fail("no geometry");
    for (int32_t v = 0; v < kVertices; ++v) geometry->prelit[v] = {100, 100, 100, 255};
    const test::ByteBuilder extension = targetsExtension();
    RwStreamMemory memory{const_cast<uint8_t*>(extension.data()), uint32_t(extension.size())};
    RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    const bool read = in && RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), in, geometry);
    if (in) RwByteStream_Close(in, nullptr);
    if (!read || RpDeltaShape_CountTargets(geometry) != 2) fuzz::Fail("delta targets not read");
    const Bytes bytes =
        Written([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    RpGeomData_Destroy(geometry);
    return bytes;
}

}  // namespace

// Two tracks, inside a chunk that holds them: one of two keys looping back, one of a single key
// that ends.
Bytes DeltaShapeAnimation() {
    test::ByteBuilder body;
    body.u32(RP_DELTA_ANIM_FORMAT).u32(0).i32(2).u32(0);
    body.i32(2).f32(0).f32(1).f32(1).f32(1).i32(1).f32(1).f32(0.5f).f32(2).f32(0.5f).i32(0);
    body.i32(1).f32(0.2f).f32(0.2f).f32(0).f32(0).i32(-1);
    test::ByteBuilder chunk;
    chunk.chunk(RW_CHUNK_STRUCT, body);
    test::ByteBuilder holder;  // the target reads an animation from any chunk but a geometry
    holder.chunk(RP_OWNER_DELTA_SHAPE, chunk);
    return holder.bytes();
}

void WriteDeltaShapes() {
    Save("delta_shape", "targets", geometryWithTargets());
    Save("delta_shape", "animation", DeltaShapeAnimation());
}

}  // namespace seeds
