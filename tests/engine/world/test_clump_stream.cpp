/*
 * Writes clumps to memory streams, reads them back and compares objects, bytes, faults and the
 * count of live allocations. The frames' x positions and the materials' red values act as labels,
 * by which a test recognises frames and geometries after reading. SampleClump supplies the full
 * case with shared geometry, a light and a camera; the damage tests copy its bytes and overwrite
 * single words at offsets worked out from the chunk layout. One test assembles its stream by hand,
 * for a layout in which the drawable carries its own geometry. A refused read must return null and
 * free all it had allocated.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "tests/engine/world/stream_test.h"
#include "tests/support/byte_builder.h"

namespace test {
namespace {

// The x offset is relative to the parent and serves as the frame's label. A null parent leaves the
// frame as a root.
RwXform* FrameAt(float x, RwXform* parent) {
    RwXform* frame = RwXform_Create();
    const RwVec3 offset{x, 0, 0};
    RwXform_Translate(frame, &offset, RW_COMBINE_REPLACE);
    if (parent) RwXform_AddChild(parent, frame);
    return frame;
}

// The red value labels the geometry and also sets the triangle's height, so geometries with
// different values have different bounding spheres too.
RpGeomData* Triangle(uint8_t red) {
    RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
    geometry->shapeTargets[0].positions[1] = RwVec3{1, 0, 0};
    geometry->shapeTargets[0].positions[2] = RwVec3{0, float(red), 0};
    // The sphere is worked out after the positions are set and before a drawable copies it from
    // target 0.
    RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0], &geometry->shapeTargets[0].sphere);
    RpGeomData_SetTriangleVertices(geometry, 0, 0, 1, 2);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    material->colour.red = red;
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(geometry);
    return geometry;
}

// The drawable takes its own reference to the geometry and the caller keeps its one. The flags
// replace those the drawable was created with.
void AddDrawable(RpClump* clump, RwXform* frame, RpGeomData* geometry, uint8_t flags) {
    RpDrawable* drawable = RpDrawable_Create();
    drawable->object.flags = flags;
    RpDrawable_SetXform(drawable, frame);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpClump_AddDrawable(clump, drawable);
}

class ClumpStreamTest : public StreamTest {
protected:
    // Frames at x = 0 (root), 1 and 2 (its children) and 3 (below 1); two
    // drawables share one geometry; a spot light on frame 2, a camera on the root.
    static RpClump* SampleClump() {
        RpClump* clump = RpClump_Create();
        RwXform* root = FrameAt(0, nullptr);
        RwXform* one = FrameAt(1, root);
        RwXform* two = FrameAt(2, root);
        RwXform* three = FrameAt(3, one);
        clump->xform = root;
        RpGeomData* shared = Triangle(10);
        RpGeomData* own = Triangle(20);
        AddDrawable(clump, one, shared, RP_DRAWABLE_COLLIDE | RP_DRAWABLE_RENDER);
        AddDrawable(clump, three, shared, RP_DRAWABLE_RENDER);
        AddDrawable(clump, two, own, RP_DRAWABLE_COLLIDE);
        // From here the drawables are the only owners: two references to the shared geometry and
        // one to the other.
        RpGeomData_Destroy(shared);
        RpGeomData_Destroy(own);
        RpLight* light = RpLight_Create(RP_LIGHT_SPOT);
        light->radius = 5;
        RwAttachable_SetXform(&light->object, two);
        RpClump_AddLight(clump, light);
        RwCamera* camera = RwCamera_Create();
        RwCamera_SetFarClip(camera, 77);
        RwAttachable_SetXform(&camera->object, root);
        RpClump_AddCamera(clump, camera);
        return clump;
    }

    static Bytes WriteClump(RpClump* clump) {
        return Write([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s) != nullptr; });
    }
};

// The sets fold repeats together while the counter doesn't, so three drawables with two geometries
// show that one is shared.
struct Seen {
    std::set<float> frames;  // x of each drawable's frame
    std::set<RpGeomData*> geometries;
    int drawables = 0;
};

RpDrawable* Note(RpDrawable* drawable, void* data) {
    auto* seen = static_cast<Seen*>(data);
    // This is the position relative to the parent: the frame below 1 is seen as 3, not as 1 + 3 =
    // 4.
    seen->frames.insert(drawable->object.xform->modelling.pos.x);
    seen->geometries.insert(drawable->geometry);
    ++seen->drawables;
    return drawable;
}

// Stores the light through the data pointer and ends the iteration at once with null. It isn't
// called for a clump without lights, so the caller's pointer stays null.
RpLight* FirstLight(RpLight* light, void* data) {
    *static_cast<RpLight**>(data) = light;
    return nullptr;
}

RwCamera* FirstCamera(RwCamera* camera, void* data) {
    *static_cast<RwCamera**>(data) = camera;
    return nullptr;
}

TEST_F(ClumpStreamTest, RoundTripSharesGeometryAndRebuildsTheHierarchy) {
    RpClump* clump = SampleClump();
    const Bytes bytes = WriteClump(clump);
    // The stream size leaves out the clump's own 12-byte chunk header. The same length explains
    // the + 12 below, which steps over the header of the struct chunk to reach the geometry count.
    EXPECT_EQ(bytes.size(), 12 + RpClump_GetStreamSize(clump));
    ExpectWellFormed(bytes);
    // The shared geometry is written once.
    EXPECT_EQ(U32At(bytes, BodyOf(bytes, RW_CHUNK_GEOMETRY_LIST) + 12), 2u);
    EXPECT_EQ(BodiesOf(bytes, RW_CHUNK_GEOMETRY).size(), 2u);

    // Taken while the source clump is alive, so only what the read allocates has to be gone at the
    // end.
    const int64_t before = live;
    RpClump* read = Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->xform, nullptr);
    EXPECT_EQ(RwXform_Count(read->xform), 4);
    EXPECT_EQ(read->xform->modelling.pos.x, 0.0f);

    Seen seen;
    RpClump_ForAllDrawables(read, Note, &seen);
    EXPECT_EQ(seen.drawables, 3);
    EXPECT_EQ(seen.frames, (std::set<float>{1, 2, 3}));
    ASSERT_EQ(seen.geometries.size(), 2u);
    for (RpGeomData* geometry : seen.geometries) {
        // Red 10 marks the geometry used by two drawables and red 20 the one used by a single
        // drawable. A higher count would mean that the reader's temporary list had kept a
        // reference.
        const int expected = geometry->matList.materials[0]->colour.red == 10 ? 2 : 1;
        EXPECT_EQ(geometry->refCount, expected);  // only the drawables hold references
    }

    RpLight* light = nullptr;
    RpClump_ForAllLights(read, FirstLight, &light);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->object.xform->modelling.pos.x, 2.0f);
    EXPECT_EQ(light->radius, 5.0f);
    RwCamera* camera = nullptr;
    RpClump_ForAllCameras(read, FirstCamera, &camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object.xform, read->xform);
    EXPECT_EQ(camera->farClip, 77.0f);

    RpClump_Destroy(read);
    EXPECT_EQ(live, before);
    RpClump_Destroy(clump);
}

TEST_F(ClumpStreamTest, WriteReadWriteIsByteIdentical) {
    RpClump* clump = SampleClump();
    // Frames left at the identity and turned a little carry other matrix flags.
    RwXform* still = RwXform_Create();
    RwXform_AddChild(clump->xform, still);
    RwXform* turned = FrameAt(4, still);
    const RwVec3 axis{0, 1, 0};
    RwXform_Rotate(turned, &axis, 30.0f, RW_COMBINE_POST);
    RpGeomData* geometry = Triangle(30);
    AddDrawable(clump, turned, geometry, RP_DRAWABLE_RENDER);
    RpGeomData_Destroy(geometry);
    const Bytes bytes = WriteClump(clump);
    RpClump* read = Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
    ASSERT_NE(read, nullptr);
    // Equal bytes mean that the order of frames and drawables, the indices, the flags and the
    // matrices all came through the round trip.
    EXPECT_EQ(WriteClump(read), bytes);
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

TEST_F(ClumpStreamTest, DrawableFlagsAndSpheresSurvive) {
    RpClump* clump = RpClump_Create();
    clump->xform = FrameAt(0, nullptr);
    RpGeomData* geometry = Triangle(5);
    AddDrawable(clump, clump->xform, geometry, RP_DRAWABLE_RENDER);
    RpClump* read = Read(WriteClump(clump), RW_CHUNK_CLUMP, RpClump_StreamRead);
    ASSERT_NE(read, nullptr);
    RpDrawable* drawable = nullptr;
    // The assignment yields the drawable, so the callback stores it and asks for the next. With a
    // single drawable in the clump, that is the one kept.
    RpClump_ForAllDrawables(
        read, [](RpDrawable* d, void* data) { return *static_cast<RpDrawable**>(data) = d; },
        &drawable);
    EXPECT_EQ(drawable->object.flags, RP_DRAWABLE_RENDER);
    EXPECT_EQ(drawable->localSphere.radius, geometry->shapeTargets[0].sphere.radius);
    RpGeomData_Destroy(geometry);
    RpClump_Destroy(read);
    RpClump_Destroy(clump);
}

TEST_F(ClumpStreamTest, WritingFailsForMembersOutsideTheHierarchy) {
    RpClump* clump = RpClump_Create();
    clump->xform = FrameAt(0, nullptr);
    // This frame is never added below the clump's root, so it has no index in the frame list for
    // the drawable to refer to.
    RwXform* stray = FrameAt(9, nullptr);
    RpGeomData* geometry = Triangle(5);
    AddDrawable(clump, stray, geometry, RP_DRAWABLE_RENDER);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    EXPECT_EQ(RpClump_StreamWrite(clump, stream), nullptr);
    RwByteStream_Close(stream, nullptr);
    RpGeomData_Destroy(geometry);
    RpClump_Destroy(clump);
    // Destroying the clump doesn't reach a frame outside its hierarchy, so it is destroyed here,
    // once the drawable attached to it is gone.
    RwXform_Destroy(stray);
}

TEST_F(ClumpStreamTest, IndicesBeyondTheListsAreRefused) {
    RpClump* clump = SampleClump();
    const Bytes good = WriteClump(clump);
    // Past the 12-byte struct header comes the drawable's frame index, with its geometry index 4
    // bytes further on.
    const size_t drawable = BodyOf(good, RW_CHUNK_ATOMIC) + 12;
    // The frame index is the word just before the light chunk: 12 bytes back from the body for its
    // header, then 4 for the index. The camera is laid out in the same way.
    const size_t lightFrame = BodyOf(good, RW_CHUNK_LIGHT) - 16;
    const size_t cameraFrame = BodyOf(good, RW_CHUNK_CAMERA) - 16;
    // Points at the frame count. Each frame takes 56 bytes: 48 of matrix, then a parent index and
    // a flags word of 4 each. The second frame's parent is thus at + 4 + 56 + 48, and -1 there
    // makes a second root.
    const size_t frames = BodyOf(good, RW_CHUNK_FRAME_LIST) + 12;
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // The sample has frames 0 to 3 and geometries 0 and 1, so 4 and 2 are the first indices out of
    // range. The value -1 checks the lower end.
    const Damage damages[] = {
        {"drawable frame", drawable, 4},
        {"drawable geometry", drawable + 4, 2},
        {"negative drawable geometry", drawable + 4, uint32_t(-1)},
        {"light frame", lightFrame, 4},
        {"camera frame", cameraFrame, uint32_t(-1)},
        {"second root frame", frames + 4 + 56 + 48, uint32_t(-1)},
        {"negative drawable count", BodyOf(good, RW_CHUNK_STRUCT), uint32_t(-1)},
        {"geometry count beyond its list", BodyOf(good, RW_CHUNK_GEOMETRY_LIST) + 12, 1000},
    };
    const int64_t before = live;
    for (const Damage& damage : damages) {
        // Each case starts from a fresh copy, so one damaged word never hides behind another.
        Bytes bytes = good;
        PutU32(&bytes, damage.offset, damage.value);
        EXPECT_EQ(Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead), nullptr) << damage.what;
        EXPECT_EQ(TakeFault().code, RW_ERR_SHORT_READ) << damage.what;
        // The frames, geometries and drawables read before the bad word must all have been freed.
        EXPECT_EQ(live, before) << damage.what;
    }
    RpClump_Destroy(clump);
}

TEST_F(ClumpStreamTest, WrongVersionReportsTheVersion) {
    RpClump* clump = SampleClump();
    Bytes bytes = WriteClump(clump);
    // The version is the last word of the 12-byte chunk header, hence 4 bytes before the body.
    PutU32(&bytes, BodyOf(bytes, RW_CHUNK_STRUCT) - 4, 0x340);  // a bare version 0x34000 stamp
    EXPECT_EQ(Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VERSION);
    RpClump_Destroy(clump);
}

TEST_F(ClumpStreamTest, DrawableReadsItsInlineGeometryWithoutAList) {
    RpGeomData* geometry = Triangle(33);
    // These bytes include the geometry's chunk header, so they can go into the drawable's chunk as
    // they are.
    const Bytes inlineGeometry =
        Write([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    ByteBuilder frameList;
    // One frame: nine floats of an identity rotation, 12 zero bytes for the position, parent -1
    // for the root, and the flags word.
    frameList.u32(1)
        .f32(1)
        .f32(0)
        .f32(0)
        .f32(0)
        .f32(1)
        .f32(0)
        .f32(0)
        .f32(0)
        .f32(1)
        .zeros(12)
        .i32(-1)
        .u32(3);
    ByteBuilder drawable;
    // The struct names frame 0 and geometry 0. The geometry list below is empty, so the geometry
    // has to come from the chunk that follows this struct.
    drawable.chunk(RW_CHUNK_STRUCT, ByteBuilder().i32(0).i32(0).u32(RP_DRAWABLE_RENDER).u32(0))
        .raw(inlineGeometry.data(), inlineGeometry.size())
        .chunk(RW_CHUNK_EXTENSION, 0);
    ByteBuilder body;
    // One drawable and nothing else, which matches the single drawable chunk added further down.
    body.chunk(RW_CHUNK_STRUCT, ByteBuilder().i32(1).i32(0).i32(0))
        .chunk(RW_CHUNK_FRAME_LIST,
               ByteBuilder().chunk(RW_CHUNK_STRUCT, frameList).chunk(RW_CHUNK_EXTENSION, 0))
        .chunk(RW_CHUNK_GEOMETRY_LIST, ByteBuilder().chunk(RW_CHUNK_STRUCT, ByteBuilder().u32(0)))
        .chunk(RW_CHUNK_ATOMIC, drawable)
        .chunk(RW_CHUNK_EXTENSION, 0);
    const Bytes bytes = ByteBuilder().chunk(RW_CHUNK_CLUMP, body).bytes();

    RpClump* read = Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
    ASSERT_NE(read, nullptr);
    Seen seen;
    RpClump_ForAllDrawables(read, Note, &seen);
    ASSERT_EQ(seen.geometries.size(), 1u);
    RpGeomData* got = *seen.geometries.begin();
    // The drawable must be the sole owner: a reference still held by the reader would make this 2.
    EXPECT_EQ(got->refCount, 1);
    EXPECT_EQ(got->matList.materials[0]->colour.red, 33);
    RpClump_Destroy(read);
    RpGeomData_Destroy(geometry);
}

TEST_F(ClumpStreamTest, EveryTruncationFailsWithoutLeaks) {
    RpClump* clump = SampleClump();
    ExpectTruncationsFail(WriteClump(clump), RW_CHUNK_CLUMP, RpClump_StreamRead);
    RpClump_Destroy(clump);
}

}  // namespace
}  // namespace test
