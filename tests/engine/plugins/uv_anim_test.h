/*
 * Carries animations through the byte stream and into materials for the tests. CurrentDict writes
 * a list of them, reads the bytes into a new set, makes that current and gives up the originals; a
 * material built from MaterialWithUV and Names then refers to the set's animations by name. The
 * dictionary must therefore come first. Sets collect in one list, which TearDown empties of its
 * objects before the base fixture shuts down.
 */
#pragma once
// UV-animation helpers: animations of the texture-coordinate schemes built in
// memory, dictionaries written with the named-set writer and read back, and
// material chunks naming animations.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/named_set.h"
#include "engine/core/named_set_writer.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_scheme.h"
#include "tests/engine/plugins/effects_test.h"
#include "tests/engine/plugins/uv_keys.h"
#include "tests/support/byte_builder.h"

namespace test {

class UVAnimTest : public EffectsTest {
protected:
    // Sets go first, while what they were created with is still up. A test that destroys a set
    // itself must also remove it from the list.
    void TearDown() override {
        for (RtNamedSet* set : sets) RtNamedSet_Destroy(set);
        EffectsTest::TearDown();
    }

    // The animations are only borrowed; the caller still has to release them.
    static Bytes WriteDict(const std::vector<RtKeyAnim*>& anims) {
        std::vector<void*> entries(anims.begin(), anims.end());
        return Write([&](RwByteStream* s) {
            return RtNamedSetKind_WriteChunk(&RpUVAnimDictKind, entries.data(),
                                             uint32_t(entries.size()), s);
        });
    }

    static RtNamedSet* ReadDict(RwByteStream* stream) {
        return RtNamedSet_ReadChunk(&RpUVAnimDictKind, stream);
    }

    // Writes the animations as a dictionary, reads it back, makes it current
    // and drops the animations' own references.
    RtNamedSet* CurrentDict(const std::vector<RtKeyAnim*>& anims) {
        RtNamedSet* set = Read(WriteDict(anims), RT_CHUNK_NAMED_SET, ReadDict);
        // A fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(set, nullptr);
        sets.push_back(set);
        RtNamedSetKind_SetCurrent(&RpUVAnimDictKind, set);
        // The set holds animations of its own, made by the reader, so callers must not use the
        // pointers they passed in afterwards and should look them up with Find.
        for (RtKeyAnim* anim : anims) RpUVAnimDictKind.release(anim);
        return set;
    }

    static RtKeyAnim* Find(const RtNamedSet* set, const char* name) {
        return static_cast<RtKeyAnim*>(RtNamedSet_Find(set, name));
    }

    // A material chunk whose extension holds the UV sub-chunk with this body
    // (struct chunk included), after an optional UV-transform effect.
    static Bytes MaterialWithUV(const ByteBuilder& uv, bool transform = true) {
        ByteBuilder subs;
        if (transform) {
            ByteBuilder effect;
            effect.u32(5).u32(5).u32(0);
            subs.chunk(0x120, effect);
        }
        // Comes last, so that tests can locate the names by counting back from the end of the
        // material.
        subs.chunk(RP_OWNER_UV_ANIM, uv);
        ByteBuilder structure;
        structure.u32(0).u32(0xFFFFFFFF).u32(0).u32(0).f32(1).f32(1).f32(1);
        ByteBuilder body;
        body.chunk(RW_CHUNK_STRUCT, structure).chunk(RW_CHUNK_EXTENSION, subs);
        ByteBuilder material;
        material.chunk(RW_CHUNK_MATERIAL, body);
        return material.bytes();
    }

    // The mask is not checked against the list: pass one name for each set bit, lowest bit first,
    // unless a mismatch is wanted.
    static ByteBuilder Names(uint32_t mask, const std::vector<std::string>& names) {
        ByteBuilder body;
        body.u32(mask);
        for (const std::string& name : names) {
            body.text(name.substr(0, 32));
            // Each record is exactly 32 bytes: "scroll" gets 26 zeros, while a name of 32
            // characters or more gets none and so has no terminator.
            body.zeros(32 - std::min<size_t>(name.size(), 32));
        }
        ByteBuilder chunk;
        chunk.chunk(RW_CHUNK_STRUCT, body);
        return chunk;
    }

    // With row vectors, (u, v) maps to (a*u + c*v + tx, b*u + d*v + ty).
    static RwXformMatrix Plane(float a, float b, float c, float d, float tx, float ty) {
        RwXformMatrix m = RwXformMatrix_Identity();
        m.right = {a, b, 0};
        m.up = {c, d, 0};
        // Replaces the identity's (0, 0, 1), because the matrices made from UV keys have a zero at
        // row.
        m.at = {0, 0, 0};
        m.pos = {tx, ty, 0};
        m.flags = 0;
        return m;
    }

    // Compares the four rows only, not the flags. In messages, rows 0 to 3 are right, up, at and
    // pos.
    static void ExpectMatrixNear(const RwXformMatrix& actual, const RwXformMatrix& expected,
                                 const char* what) {
        const RwVec3* a[] = {&actual.right, &actual.up, &actual.at, &actual.pos};
        const RwVec3* e[] = {&expected.right, &expected.up, &expected.at, &expected.pos};
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(a[row]->x, e[row]->x, 1e-4f) << what << " row " << row;
            EXPECT_NEAR(a[row]->y, e[row]->y, 1e-4f) << what << " row " << row;
            EXPECT_NEAR(a[row]->z, e[row]->z, 1e-4f) << what << " row " << row;
        }
    }

    // Owned by the fixture, in the order they were read; sets[0] is the first dictionary of a
    // test.
    std::vector<RtNamedSet*> sets;
};

}  // namespace test
