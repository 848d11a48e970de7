/*
 * Tests delta shapes: targets stored with a geometry that move some of its vertices by a weight,
 * and animations that drive those weights. Target and Targets build the stored form, and the
 * fixture reads it through the geometry's extension table. Drawable then reads the drawable's own
 * extension, which puts RpDeltaShape_Render in front of the earlier render callback. From there a
 * test sets weights, directly or through an animation, renders, and looks at the geometry. Several
 * tests also compare the live allocation count, so that refused input leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/delta_shape.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "tests/engine/plugins/anim_test.h"
#include "tests/support/byte_builder.h"

namespace {

// A stored target whose delta entry e moves positions by (e + 1, 0, 0),
// normals by (0, e + 1, 0), colours by (10 (e + 1), 3, 0, 0) and texture
// coordinates by (0.5, 0).
struct Target {
    std::string name;
    int32_t flags = RP_DELTA_POSITIONS;
    int32_t lockFlags = 0x2;
    std::vector<uint8_t> mask;
    // Written as it stands and not derived from the mask, so a case can make the two disagree.
    int32_t deltas = 0;

    void AddTo(test::ByteBuilder* b) const {
        // The stored length includes the closing zero, so "smile" counts 6; an empty name is a
        // length of 0 with no bytes after it.
        b->i32(name.empty() ? 0 : int32_t(name.size() + 1));
        if (!name.empty()) b->text(name).u8(0);
        b->i32(flags).i32(lockFlags).i32(int32_t(mask.size())).i32(deltas);
        for (uint8_t m : mask) b->u8(m);
        // Each kind is a block of its own for all entries, in the order positions, normals,
        // colours, texture coordinates, and is present just when its flag is set.
        if (flags & RP_DELTA_POSITIONS)
            for (int e = 0; e < deltas; ++e) b->f32(float(e + 1)).f32(0).f32(0);
        if (flags & RP_DELTA_NORMALS)
            for (int e = 0; e < deltas; ++e) b->f32(0).f32(float(e + 1)).f32(0);
        if (flags & RP_DELTA_COLOURS)
            for (int e = 0; e < deltas; ++e) b->u8(uint8_t(10 * (e + 1))).u8(3).u8(0).u8(0);
        if (flags & RP_DELTA_TEXCOORDS)
            for (int e = 0; e < deltas; ++e) b->f32(0.5f).f32(0);
        b->f32(1).f32(2).f32(3).f32(4);
    }
};

test::ByteBuilder Targets(const std::vector<Target>& targets) {
    test::ByteBuilder b;
    b.i32(int32_t(targets.size()));
    for (const Target& t : targets) t.AddTo(&b);
    return b;
}

class DeltaShapeTest : public test::AnimTest {
protected:
    void SetUp() override {
        test::AnimTest::SetUp();
        geometry = RpGeomData_Create(6, 0, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
        // A base of 100 leaves room to see a colour rise and return without reaching the limits of
        // a byte.
        for (int v = 0; v < 6; ++v) geometry->prelit[v] = {100, 100, 100, 255};
    }
    // The drawables go before the geometry they refer to.
    void TearDown() override {
        for (RpDrawable* d : drawables) RpDrawable_Destroy(d);
        RpGeomData_Destroy(geometry);
        test::AnimTest::TearDown();
    }

    bool ReadTargets(RpGeomData* into, const std::vector<Target>& targets) {
        return ReadExtensions(RpGeomData_ExtensionTable(), into,
                              ExtensionChunk(RP_OWNER_DELTA_SHAPE, Targets(targets)));
    }

    // Stands in for a drawable's normal render callback and counts its calls. The counter is
    // static because a plain callback has no access to the fixture, so a test must reset it before
    // counting.
    static RpDrawable* Rendered(RpDrawable* drawable) {
        ++renders;
        return drawable;
    }

    // A drawable on the geometry whose extension chunk was read, so that the
    // delta render callback is in place.
    RpDrawable* Drawable(RpGeomData* on) {
        // The order matters: geometry and render callback must be set before the extension is
        // read, because that step looks for targets and saves the callback it replaces. The body
        // is empty, as the drawable stores no data of its own.
        RpDrawable* drawable = RpDrawable_Create();
        drawables.push_back(drawable);
        RpDrawable_SetGeometry(drawable, on, 0);
        drawable->render = Rendered;
        EXPECT_TRUE(ReadExtensions(RpDrawable_ExtensionTable(), drawable,
                                   ExtensionChunk(RP_OWNER_DELTA_SHAPE, test::ByteBuilder())));
        return drawable;
    }

    float X(int v) const { return geometry->shapeTargets[0].positions[v].x; }

    RpGeomData* geometry = nullptr;
    std::vector<RpDrawable*> drawables;
    static inline int renders = 0;
};

TEST_F(DeltaShapeTest, TargetsRoundTripAndAddTheirLockFlagsToTheDriverWord) {
    Target a{"smile",
             RP_DELTA_POSITIONS | RP_DELTA_NORMALS | RP_DELTA_COLOURS | RP_DELTA_TEXCOORDS,
             0x10,
             {0x83, 0x02, 0x81},
             4};
    // The mask skips two vertices and marks two, which matches the two deltas.
    Target b{"", RP_DELTA_COLOURS, 0x40, {0x02, 0x82}, 2};
    RwDxGeomFlags_Set(geometry, 0x1);
    ASSERT_TRUE(ReadTargets(geometry, {a, b}));
    // The target lock flags are added to the word already there: 0x1 | 0x10 | 0x40 = 0x51.
    EXPECT_EQ(RwDxGeomFlags_Get(geometry), 0x51u);
    ASSERT_EQ(RpDeltaShape_CountTargets(geometry), 2);
    const RpDeltaShapeTarget* first = RpDeltaShape_GetTarget(geometry, 0);
    EXPECT_STREQ(first->name, "smile");
    EXPECT_EQ(first->geometry, geometry);
    EXPECT_EQ(RpDeltaShape_GetTarget(geometry, 1)->name, nullptr);
    EXPECT_EQ(RpDeltaShape_GetTarget(geometry, 2), nullptr);
    // After the chunk header and the target count, each target takes its name, a 4-byte name
    // length, its mask, its deltas and 32 bytes for four counts and flags and four floats. With
    // all kinds set an entry is 12 + 12 + 4 + 8 = 36 bytes.
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RpGeomData_ExtensionTable(), geometry),
              12 + 4 + (6 + 4 + 3 + 4 * 36 + 32) + (0 + 4 + 2 + 2 * 4 + 32));
    const test::Bytes bytes = ExtensionChunk(RP_OWNER_DELTA_SHAPE, Targets({a, b}));
    EXPECT_EQ(Write([&](RwByteStream* s) {
                  return RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), s, geometry) !=
                         nullptr;
              }),
              bytes);

    // It has six vertices like the first geometry, so the masks fit and a failure comes from the
    // cut.
    RpGeomData* other = RpGeomData_Create(6, 0, 0);
    ExpectCutBodiesFail(RpGeomData_ExtensionTable(), other, RP_OWNER_DELTA_SHAPE, Targets({a, b}));
    RpGeomData_Destroy(other);
}

TEST_F(DeltaShapeTest, ReaderRefusesMasksThatDoNotFitAndBadCounts) {
    // A mask byte with the high bit set marks a run of vertices, and one without it skips a run.
    // The first case covers 3 + 2 + 1 = 6 vertices and marks 4, as many as it has deltas; the
    // second reaches 3 + 4 = 7.
    const struct {
        Target target;
        bool reads;
    } cases[] = {
        {{"", RP_DELTA_POSITIONS, 0, {0x83, 0x02, 0x81}, 4}, true},
        {{"", RP_DELTA_POSITIONS, 0, {0x83, 0x04}, 3}, false},  // past the 6 vertices
        {{"", RP_DELTA_POSITIONS, 0, {0x83}, 4}, false},        // marks 3, holds 4
        {{"", RP_DELTA_POSITIONS, 0, {0x83}, 2}, false},
        {{"", RP_DELTA_POSITIONS, 0, {}, -1}, false},
    };
    const int64_t before = live;
    for (const auto& k : cases) {
        RpGeomData* into = RpGeomData_Create(6, 0, 0);
        EXPECT_EQ(ReadTargets(into, {k.target}), k.reads);
        RpGeomData_Destroy(into);
        EXPECT_EQ(live, before);
        TakeFault();
    }
    // The body is one count of 2^28 targets with nothing behind it, so the reader must give up
    // without leaving memory allocated.
    RpGeomData* into = RpGeomData_Create(6, 0, 0);
    EXPECT_FALSE(
        ReadExtensions(RpGeomData_ExtensionTable(), into,
                       ExtensionChunk(RP_OWNER_DELTA_SHAPE, test::ByteBuilder().i32(1 << 28))));
    RpGeomData_Destroy(into);
    EXPECT_EQ(live, before);
    TakeFault();
}

TEST_F(DeltaShapeTest, RenderAppliesChangedWeightsOnceAndUndoesThem) {
    ASSERT_TRUE(ReadTargets(geometry, {{"",
                                        RP_DELTA_POSITIONS | RP_DELTA_COLOURS | RP_DELTA_NORMALS,
                                        0x2,
                                        {0x83, 0x02, 0x81},
                                        4}}));
    // Cleared so that the 0x2 seen after rendering comes from applying the target.
    geometry->lockFlags = 0;
    RpDrawable* drawable = Drawable(geometry);
    EXPECT_EQ(drawable->render, RpDeltaShape_Render);
    renders = 0;
    float* weights = RpDeltaShape_GetWeights(drawable);
    ASSERT_NE(weights, nullptr);
    weights[0] = 0.5f;
    RpDrawable_Render(drawable);
    drawable->render(drawable);
    EXPECT_EQ(renders, 1) << "the saved callback runs after applying";
    // The mask marks vertices 0, 1, 2 and 5, which take entries 0 to 3 in turn. Entry e moves x by
    // e + 1, so vertex 5 gets 0.5 * 4 = 2, and vertices 3 and 4 stay.
    const float expected[6] = {0.5f, 1.0f, 1.5f, 0, 0, 2.0f};
    for (int v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(X(v), expected[v]) << v;
    EXPECT_EQ(geometry->lockFlags & 0x2, 0x2);
    // Entry 0 adds 10 to red, so half the weight gives 100 + 5.
    EXPECT_EQ(geometry->prelit[0].red, 105);
    // The weight has not changed since the last render; adding it again would double the offsets.
    drawable->render(drawable);
    for (int v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(X(v), expected[v]) << "applied once";

    // The geometry holds weight 0.5 already, so just the missing half is added: vertex 5 reaches
    // 100 + 40 in red and vertex 2 a normal y of 3.
    weights[0] = 1.0f;
    drawable->render(drawable);
    EXPECT_EQ(geometry->prelit[5].red, 140);
    EXPECT_FLOAT_EQ(geometry->shapeTargets[0].normals[2].y, 3.0f);
    weights[0] = 0.0f;
    drawable->render(drawable);
    // Positions may keep a rounding error from adding and subtracting, while the colours must
    // return exactly to 100.
    for (int v = 0; v < 6; ++v) EXPECT_NEAR(X(v), 0.0f, 1e-6f) << v;
    for (int v = 0; v < 6; ++v) EXPECT_EQ(geometry->prelit[v].red, 100) << v;

    // A second drawable with its own weights re-applies them to the geometry.
    RpDrawable* second = Drawable(geometry);
    RpDeltaShape_GetWeights(second)[0] = 1.0f;
    second->render(second);
    EXPECT_FLOAT_EQ(X(5), 4.0f);
    // The first drawable's weight is still 0, but the shared geometry now holds the second one's
    // offsets. An unchanged weight is therefore no reason to skip the work when another drawable
    // rendered last.
    drawable->render(drawable);
    EXPECT_NEAR(X(5), 0.0f, 1e-6f);
}

TEST_F(DeltaShapeTest, OnlyDrawablesWithTargetsGetTheRenderCallback) {
    // Without targets on the geometry, reading the extension must leave the callback as it was.
    RpGeomData* plain = RpGeomData_Create(3, 0, 0);
    RpDrawable* untouched = Drawable(plain);
    EXPECT_EQ(untouched->render, Rendered);
    RpGeomData_Destroy(plain);

    // Kinds the geometry has no array for are left alone.
    ASSERT_TRUE(ReadTargets(geometry, {{"", RP_DELTA_POSITIONS, 0, {0x81}, 1}}));
    // Two vertices with no colours, normals or texture coordinates, while the target has deltas
    // for all four kinds; the positions must still move.
    RpGeomData* bare = RpGeomData_Create(2, 0, 0);
    ASSERT_TRUE(ReadTargets(
        bare, {{"",
                RP_DELTA_COLOURS | RP_DELTA_NORMALS | RP_DELTA_TEXCOORDS | RP_DELTA_POSITIONS,
                0,
                {0x81},
                1}}));
    RpDrawable* drawable = Drawable(bare);
    RpDeltaShape_GetWeights(drawable)[0] = 1.0f;
    drawable->render(drawable);
    EXPECT_FLOAT_EQ(bare->shapeTargets[0].positions[0].x, 1.0f);

    // A copy onto a geometry with fewer targets keeps what fits.
    RpDrawable* source = Drawable(geometry);
    RpDeltaShape_GetWeights(source)[0] = 0.25f;
    RpDrawable* copy = RpDrawable_Clone(source);
    drawables.push_back(copy);
    EXPECT_EQ(RpDeltaShape_GetWeights(copy)[0], 0.25f);
    // The clone must keep the original callback and not RpDeltaShape_Render, which would otherwise
    // end up calling itself.
    EXPECT_EQ(RpDeltaShape_GetState(copy)->savedRender, Rendered);
    EXPECT_EQ(RpDeltaShape_GetState(copy)->player, nullptr);
    RpGeomData_Destroy(bare);
}

// The animation's struct chunk inside a chunk of a scene file.
constexpr uint32_t kHolder = 0x7F0;

// The body is four words, then for each track a key count and its keys of 20 bytes. It sits inside
// an outer chunk because Read consumes one header before it calls the reader, which looks for the
// struct chunk itself.
test::Bytes AnimChunk(uint32_t version, const std::vector<std::vector<RpDeltaShapeKey>>& tracks) {
    test::ByteBuilder body;
    body.u32(version).u32(0).i32(int32_t(tracks.size())).u32(0);
    for (const auto& track : tracks) {
        // The reciprocal duration and the next index are stored as given, so a test can write keys
        // that do not agree.
        body.i32(int32_t(track.size()));
        for (const RpDeltaShapeKey& k : track)
            body.f32(k.startWeight)
                .f32(k.endWeight)
                .f32(k.duration)
                .f32(k.recipDuration)
                .i32(k.next);
    }
    test::ByteBuilder chunk;
    chunk.chunk(RW_CHUNK_STRUCT, body);
    test::ByteBuilder holder;
    holder.chunk(kHolder, chunk);
    return holder.bytes();
}

TEST_F(DeltaShapeTest, AnimationsDriveWeightsUntilTheirTracksEnd) {
    ASSERT_TRUE(ReadTargets(geometry, {{"a", RP_DELTA_POSITIONS, 0, {0x81}, 1},
                                       {"b", RP_DELTA_POSITIONS, 0, {0x81}, 1},
                                       {"c", RP_DELTA_POSITIONS, 0, {0x81}, 1}}));
    // The first track goes from 0 to 1 in one second, then to 0.5 in two, and ends at next = -1.
    // The second is a single key of no length that leads back to itself, and the third target gets
    // no track.
    const test::Bytes bytes =
        AnimChunk(0x100, {{{0, 1, 1, 1, 1}, {1, 0.5f, 2, 0.5f, -1}}, {{0.2f, 0.2f, 0, 0, 0}}});
    RpDeltaShapeAnim* anim = Read(bytes, kHolder, RpDeltaShapeAnim_StreamRead);
    ASSERT_NE(anim, nullptr);
    RpDrawable* drawable = Drawable(geometry);
    ASSERT_EQ(RpDeltaShape_SetAnimation(drawable, anim), drawable);
    const float* weights = RpDeltaShape_GetWeights(drawable);
    // Setting the animation writes the start weights at once, before time is added.
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.2f);
    EXPECT_EQ(weights[2], 0.0f) << "no track";
    RpDeltaShape_AddTime(drawable, 0.5f);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_EQ(weights[1], 0.2f) << "a cycle of zero-length keys does not hang";
    // At 2 seconds the second key is 1 second in: 1 + (0.5 - 1) * 1 * 0.5 = 0.75.
    RpDeltaShape_AddTime(drawable, 1.5f);
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
    // The track ends at 3 seconds. Stepping over its end keeps the last weight computed, 0.75, and
    // does not move it to the end weight 0.5.
    RpDeltaShape_AddTime(drawable, 5.0f);
    EXPECT_FLOAT_EQ(weights[0], 0.75f) << "past the last key the weight stays";
    EXPECT_EQ(RpDeltaShape_GetState(drawable)->player->currentKeys[0], nullptr);
    // The drawable lives until TearDown, so it has to let go of the animation before that is
    // destroyed.
    RpDeltaShape_SetAnimation(drawable, nullptr);
    RpDeltaShapeAnim_Destroy(anim);

    ExpectTruncationsFail(bytes, kHolder, RpDeltaShapeAnim_StreamRead);
    // There are no tracks, so the version is the one thing left to refuse.
    EXPECT_EQ(Read(AnimChunk(0x101, {}), kHolder, RpDeltaShapeAnim_StreamRead), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VERSION);
    // The track holds one key, so index 0 is the sole valid next key, and this one names 1.
    EXPECT_EQ(Read(AnimChunk(0x100, {{{0, 1, 1, 1, 1}}}), kHolder, RpDeltaShapeAnim_StreamRead),
              nullptr)
        << "a next key outside the track";
    TakeFault();
}

// Counts the chunk claims but the stream does not hold must fail before any
// allocation is sized by them: with every allocation refused, the reader
// answers a short read, not a lack of memory.
TEST_F(DeltaShapeTest, CountsBeyondTheBytesPresentAllocateNothing) {
    auto claims = [](int32_t tracks, int32_t keys) {
        test::ByteBuilder body;
        body.u32(0x100).u32(0).i32(tracks).u32(0).i32(keys);
        test::ByteBuilder holder;
        // Both lengths are close to 4 GB, so the counts fit the chunk as it describes itself:
        // 0x3FFFFF00 tracks need 0xFFFFFC00 bytes for their key counts. The true end of the stream
        // is what has to stop the reader.
        holder.chunk(kHolder, 0xFFFFFF00u).chunk(RW_CHUNK_STRUCT, 0xFFFFFF00u - 12);
        holder.raw(body.data(), body.size());
        return holder.bytes();
    };
    struct Case {
        int32_t tracks, keys;
        uint64_t refuseFrom;  // past the stream's own block, and the animation's for keys
    };
    for (const Case& c : {Case{0x3FFFFF00, 1, 2}, Case{1, 0x4000000, 3}}) {
        test::TestMemory::RefuseFrom(c.refuseFrom);
        EXPECT_EQ(Read(claims(c.tracks, c.keys), kHolder, RpDeltaShapeAnim_StreamRead), nullptr);
        // No refusal means the reader did not even ask for the large block, which a short-read
        // code alone would not prove.
        EXPECT_FALSE(test::TestMemory::Refused()) << c.tracks << " tracks, " << c.keys << " keys";
        EXPECT_EQ(TakeFault().code, RW_ERR_SHORT_READ);
        // Lifted inside the loop, so that the next case can open its stream.
        test::TestMemory::RefuseNothing();
    }
}

}  // namespace
