#pragma once
// Animation plug-in tests: the stream fixture's engine (every allocation
// counted) reopened with the driver's geometry flags and the animation
// plug-ins attached in the engine's order, plus scheme-1 helpers.

#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "tests/engine/world/stream_test.h"
#include "tests/support/byte_builder.h"

namespace test {

// A key with no previous key.
inline constexpr uint32_t N = RT_KEY_NONE;

class AnimTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        ASSERT_TRUE(RwDxGeomFlags_Attach());
        ASSERT_TRUE(RpBoneTree_PluginAttach());
        ASSERT_TRUE(RpBoneSkin_PluginAttach());
        ASSERT_TRUE(RpDeltaShape_AttachPlugin());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }

    // A scheme-1 keyframe: previous index, time, rotation, translation.
    static RtRotTransKey Key(uint32_t previous, float time, RwVec3 translation,
                             RtRotQuat rotation = {0.0f, 0.0f, 0.0f, 1.0f}) {
        return {{previous, time}, rotation, translation};
    }

    // A scheme-1 animation holding these keyframes.
    static RtKeyAnim* MakeAnim(const std::vector<RtRotTransKey>& keys, float duration) {
        RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, int32_t(keys.size()), 0, duration);
        EXPECT_NE(anim, nullptr);
        if (anim) std::copy(keys.begin(), keys.end(), static_cast<RtRotTransKey*>(anim->keys));
        return anim;
    }

    // The matrix of a rotation and translation, from rotating the axes by
    // q v q* rather than from the scheme's closed form.
    static RwXformMatrix QuatMatrix(const RtRotQuat& q, const RwVec3& t) {
        const auto rotate = [&](RwVec3 v) {
            const RwVec3 u{q.x, q.y, q.z};
            const auto cross = [](RwVec3 a, RwVec3 b) {
                return RwVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            };
            const RwVec3 c1 = cross(u, v);
            const RwVec3 c2 = cross(u, c1);
            return RwVec3{v.x + 2 * (q.w * c1.x + c2.x), v.y + 2 * (q.w * c1.y + c2.y),
                          v.z + 2 * (q.w * c1.z + c2.z)};
        };
        RwXformMatrix m = RwXformMatrix_Identity();
        m.right = rotate({1, 0, 0});
        m.up = rotate({0, 1, 0});
        m.at = rotate({0, 0, 1});
        m.pos = t;
        m.flags = 0;
        return m;
    }

    // a then b, in the row-vector convention.
    static RwXformMatrix Mul(const RwXformMatrix& a, const RwXformMatrix& b) {
        const auto apply = [&](RwVec3 v, bool point) {
            return RwVec3{v.x * b.right.x + v.y * b.up.x + v.z * b.at.x + (point ? b.pos.x : 0),
                          v.x * b.right.y + v.y * b.up.y + v.z * b.at.y + (point ? b.pos.y : 0),
                          v.x * b.right.z + v.y * b.up.z + v.z * b.at.z + (point ? b.pos.z : 0)};
        };
        RwXformMatrix m = RwXformMatrix_Identity();
        m.right = apply(a.right, false);
        m.up = apply(a.up, false);
        m.at = apply(a.at, false);
        m.pos = apply(a.pos, true);
        m.flags = 0;
        return m;
    }

    static void ExpectMatrixNear(const RwXformMatrix& actual, const RwXformMatrix& expected,
                                 const char* what, float tolerance = 1e-4f) {
        const RwVec3* a[] = {&actual.right, &actual.up, &actual.at, &actual.pos};
        const RwVec3* e[] = {&expected.right, &expected.up, &expected.at, &expected.pos};
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(a[row]->x, e[row]->x, tolerance) << what << " row " << row;
            EXPECT_NEAR(a[row]->y, e[row]->y, tolerance) << what << " row " << row;
            EXPECT_NEAR(a[row]->z, e[row]->z, tolerance) << what << " row " << row;
        }
    }

    // An extension chunk holding one sub-chunk of the owner with this body.
    static Bytes ExtensionChunk(uint32_t owner, const ByteBuilder& body) {
        ByteBuilder sub;
        sub.chunk(owner, body);
        ByteBuilder chunk;
        chunk.chunk(RW_CHUNK_EXTENSION, sub);
        return chunk.bytes();
    }

    static bool ReadExtensions(RwExtensionTable* table, void* object, const Bytes& bytes) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        const bool read = RwExtensionTable_ReadChunk(table, stream, object) != nullptr;
        RwByteStream_Close(stream, nullptr);
        return read;
    }

    // Every proper prefix of the body fails to read into the object and
    // leaves nothing allocated behind.
    static void ExpectCutBodiesFail(RwExtensionTable* table, void* object, uint32_t owner,
                                    const ByteBuilder& body) {
        const int64_t before = live;
        for (size_t cut = 0; cut < body.size(); ++cut) {
            ByteBuilder part;
            part.raw(body.data(), cut);
            EXPECT_FALSE(ReadExtensions(table, object, ExtensionChunk(owner, part))) << cut;
            EXPECT_EQ(live, before) << cut;
            TakeFault();
        }
    }

    static const RtRotTransSlot& Slot(const RtKeyPlayer* player, int32_t i) {
        return *static_cast<const RtRotTransSlot*>(RtKeyPlayer_GetSlot(player, i));
    }
};

}  // namespace test
