/*
 * Tests the texture-coordinate animations from the key arithmetic up to the material that plays
 * them. The first tests call the two schemes directly on hand-made slots and keys; the next ones
 * write dictionaries to memory, read them back and look names up. The rest read materials whose
 * slots name animations, so a dictionary has to be current before such a material is read, or its
 * names become identities. Time is set on the material's players, and ApplyUpdate then rebuilds
 * the matrices. Reference counts tie the parts together: the dictionary holds one reference to
 * each animation and each player adds one.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "engine/core/angles.h"
#include "engine/core/fault.h"
#include "engine/plugins/mat_effect.h"
#include "tests/engine/plugins/uv_anim_test.h"

namespace test {
namespace {

using Values = std::array<float, 6>;

RtUVSlot SlotOf(const Values& v) {
    RtUVSlot slot{{0, 0}, {}};
    std::copy(v.begin(), v.end(), slot.values);
    return slot;
}

// The index in the message tells which of the six values is off: 0 to 3 are the two rows of the
// plane or the angle, scales and skew, 4 and 5 the offset.
void ExpectValues(const float* actual, const Values& expected, const char* what) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " " << i;
}

// Round 0 checks the engine as the fixture opened it, round 1 after a reopen, so a registration
// made only once would show up in the second round.
TEST_F(UVAnimTest, SchemesAreRegisteredAtEveryOpen) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_NE(RtKeyScheme_Find(RT_UV_MATRIX_SCHEME), nullptr);
        EXPECT_NE(RtKeyScheme_Find(RT_UV_PARAM_SCHEME), nullptr);
        Reopen();
    }
}

TEST_F(UVAnimTest, SchemesConvertToTheirMatrices) {
    RwXformMatrix m;
    RtUVSlot matrixSlot = SlotOf({2, 0.5f, -1, 3, 0.25f, 0.75f});
    RtUVMatrix_Scheme()->convert(&matrixSlot, &m);
    ExpectMatrixNear(m, Plane(2, 0.5f, -1, 3, 0.25f, 0.75f), "0x1C0");

    // Angle pi/2, scales 2 and 3, skew 0.5, offset (0.1, 0.2): the plane
    // (2, 0.5), (0, 3), (0.1, 0.2), moved by -0.5, turned a quarter, moved back.
    RtUVSlot paramSlot = SlotOf({kHalfPi, 2, 3, 0.5f, 0.1f, 0.2f});
    RtUVParam_Scheme()->convert(&paramSlot, &m);
    // The offset row shows the order of steps: (0.1, 0.2) moves to (-0.4, -0.3), a quarter turn
    // takes (x, y) to (-y, x) and gives (0.3, -0.4), and moving back gives (0.8, 0.1). The other
    // two rows are directions, so they are only turned: (2, 0.5) becomes (-0.5, 2).
    ExpectMatrixNear(m, Plane(-0.5f, 2, -3, 0, 0.8f, 0.1f), "0x1C1");

    // Any turn keeps the texture centre in place.
    RtUVSlot turn = SlotOf({0.7f, 1, 1, 0, 0, 0});
    RtUVParam_Scheme()->convert(&turn, &m);
    // Sends the point (0.5, 0.5) through the matrix as a row vector and expects it back; scales of
    // 1 and no skew or offset leave only the turn.
    EXPECT_NEAR(0.5f * m.right.x + 0.5f * m.up.x + m.pos.x, 0.5f, 1e-5f);
    EXPECT_NEAR(0.5f * m.right.y + 0.5f * m.up.y + m.pos.y, 0.5f, 1e-5f);
}

TEST_F(UVAnimTest, SchemesBlendAndInterpolate) {
    const Values a{3.0f, 1, 2, 0, 0, 4};
    const Values b{-3.0f, 3, 2, 1, 8, 0};
    RtUVSlot x = SlotOf(a), y = SlotOf(b), out{};
    RtUVKey k1{{RT_KEY_NONE, 1.0f}, {}}, k2{{0, 3.0f}, {}};
    std::copy(a.begin(), a.end(), k1.values);
    std::copy(b.begin(), b.end(), k2.values);

    // The weight belongs to the second slot: 3 + (-3 - 3) * 0.25 = 1.5 for the first value, 4 + (0
    // - 4) * 0.25 = 3 for the last.
    RtUVMatrix_Scheme()->blend(&out, &x, &y, 0.25f);
    ExpectValues(out.values, {1.5f, 1.5f, 2, 0.25f, 2, 3}, "0x1C0 blend");
    // Time 2 lies halfway between the keys at 1 and 3, so each value is the mean of the two.
    RtUVMatrix_Scheme()->interpolate(&out, &k1, &k2, 2.0f, nullptr);
    ExpectValues(out.values, {0, 2, 2, 0.5f, 4, 2}, "0x1C0 interpolate");

    // 3.0 to -3.0 goes the short way, through pi, and is left unwrapped.
    const float halfTurn = 3.0f + (-6.0f + kTwoPi) * 0.5f;
    RtUVParam_Scheme()->blend(&out, &x, &y, 0.5f);
    ExpectValues(out.values, {halfTurn, 2, 2, 0.5f, 4, 2}, "0x1C1 blend");
    RtUVParam_Scheme()->interpolate(&out, &k1, &k2, 2.0f, nullptr);
    ExpectValues(out.values, {halfTurn, 2, 2, 0.5f, 4, 2}, "0x1C1 interpolate");
}

TEST_F(UVAnimTest, MatrixSchemeSubtractUndoesAdd) {
    RtUVSlot a = SlotOf({1, 2, 3, 4, 5, 6});
    RtUVSlot b = SlotOf({2, 1, 1, 1, 0.5f, -1});
    RtUVSlot sum{};
    RtUVMatrix_Scheme()->add(&sum, &a, &b);
    // The 2x2 parts multiply as a times b, so the first row is (1*2 + 2*1, 1*1 + 2*1) = (4, 3).
    // The offsets are simply added, (5 + 0.5, 6 - 1), and do not pass through b's matrix.
    ExpectValues(sum.values, {4, 3, 10, 7, 5.5f, 5}, "add");
    RtUVMatrix_Scheme()->subtract(&sum, &b);
    ExpectValues(sum.values, {1, 2, 3, 4, 5, 6}, "subtract");

    // The determinant is 1*4 - 2*2 = 0, so there is no inverse to multiply by. The whole slot must
    // stay as it was, the offset included, though that could have been subtracted.
    RtUVSlot singular = SlotOf({1, 2, 2, 4, 1, 1});
    RtUVMatrix_Scheme()->subtract(&sum, &singular);
    ExpectValues(sum.values, {1, 2, 3, 4, 5, 6}, "singular");
    // The sum still holds 1 to 6 from the checks above, which is what the last expectation
    // compares with.
    RtUVParam_Scheme()->add(&sum, &a, &b);
    RtUVParam_Scheme()->subtract(&sum, &b);
    ExpectValues(sum.values, {1, 2, 3, 4, 5, 6}, "0x1C1 does nothing");
}

TEST_F(UVAnimTest, DictionariesRoundTripAndAnswerByName) {
    RtKeyAnim* scroll =
        MovingUVAnim(RT_UV_MATRIX_SCHEME, "scroll", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0});
    // A 32-character name has no terminator in the record.
    const std::string longName(32, 'n');
    RtKeyAnim* spin =
        MovingUVAnim(RT_UV_PARAM_SCHEME, longName, 1, {0, 1, 1, 0, 0, 0}, {3, 1, 1, 0, 0, 0});
    // Writing leaves the caller's references alone, so the same two animations can go to
    // CurrentDict below, which writes them again and then releases them.
    const Bytes bytes = WriteDict({scroll, spin});
    ExpectWellFormed(bytes);
    // A chunk's length does not count its own 12-byte header.
    EXPECT_EQ(U32At(bytes, 4) + 12, bytes.size());
    // The first entry follows the set and struct headers and the count.
    EXPECT_EQ(U32At(bytes, 28), RT_CHUNK_KEY_ANIM);
    // 20 bytes of animation header, the zero word, 32 bytes of name with 32 of node map, and two
    // keyframes of 32 bytes each: 152 in all.
    EXPECT_EQ(U32At(bytes, 32), 20u + 4 + 64 + 32 * 2);

    RtNamedSet* set = CurrentDict({scroll, spin});
    RtKeyAnim* found = Find(set, longName.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->scheme->id, RT_UV_PARAM_SCHEME);
    // The one reference is the dictionary's; the animations built above were released after
    // writing.
    EXPECT_EQ(RtUVAnim_Data(found)->refCount, 1);
    EXPECT_EQ(RtUVAnim_Data(found)->nodeMap[0], 1u);
    const auto* keys = static_cast<const RtUVKey*>(found->keys);
    EXPECT_EQ(keys[0].head.previous, RT_KEY_NONE);
    EXPECT_EQ(keys[1].head.previous, 0u);
    EXPECT_EQ(keys[1].head.time, 1.0f);
    EXPECT_EQ(keys[1].values[0], 3.0f);
    EXPECT_NE(Find(set, "scroll"), nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(Find(set, "Scroll"), nullptr);
}

// Keyframe 1's stored link follows the headers (set, struct, count,
// animation, the zero word, name and node map) and keyframe 0.
TEST_F(UVAnimTest, StoredLinksToLaterKeyframesReadAsNone) {
    RtKeyAnim* anim =
        MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {2, 0, 0, 2, 0, 0});
    Bytes bytes = WriteDict({anim});
    RpUVAnimDictKind.release(anim);
    constexpr size_t kSecondLink = 12 + 12 + 4 + 12 + 20 + 4 + 64 + 32 + 28;
    // Confirms that the offset, 188, really hits the link: MovingUVAnim links its second key to
    // keyframe 0. A changed layout stops the test here instead of corrupting some other field.
    ASSERT_EQ(U32At(bytes, kSecondLink), 0u);
    // A link of 1 makes keyframe 1 its own predecessor. Only earlier keyframes can be
    // predecessors, so the reader has to replace it with RT_KEY_NONE.
    PutU32(&bytes, kSecondLink, 1);
    RtNamedSet* set = Read(bytes, RT_CHUNK_NAMED_SET, ReadDict);
    ASSERT_NE(set, nullptr);
    // Hands the set to TearDown, as CurrentDict would; this one is never made current.
    sets.push_back(set);
    EXPECT_EQ(static_cast<const RtUVKey*>(Find(set, "a")->keys)[1].head.previous, RT_KEY_NONE);
}

TEST_F(UVAnimTest, CutDictionariesLeaveNothingBehind) {
    RtKeyAnim* anim =
        MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {2, 0, 0, 2, 0, 0});
    const Bytes bytes = WriteDict({anim});
    RpUVAnimDictKind.release(anim);
    ExpectTruncationsFail(bytes, RT_CHUNK_NAMED_SET, ReadDict);
}

TEST_F(UVAnimTest, MaterialsFindTheirAnimationsOrMakeIdentities) {
    CurrentDict(
        {MovingUVAnim(RT_UV_MATRIX_SCHEME, "scroll", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0})});
    // The animation passed in has been released by now, so the one that was read must be fetched
    // from the set.
    RtKeyAnim* scroll = Find(sets[0], "scroll");
    // Mask 0b101 fills slots 0 and 2, and the names go to the set bits from the lowest up:
    // "scroll" to slot 0, "absent" to slot 2.
    RpSurfaceMat* material = ReadMaterial(MaterialWithUV(Names(0b101, {"scroll", "absent"})));
    ASSERT_NE(material, nullptr);
    const RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    EXPECT_EQ(RpMatUVAnim_GetSlotPlayer(material, 0)->anim, scroll);
    // One reference from the dictionary, one from the player in slot 0.
    EXPECT_EQ(RtUVAnim_Data(scroll)->refCount, 2);
    EXPECT_EQ(RpMatUVAnim_GetSlotPlayer(material, 1), nullptr);
    const RtKeyAnim* identity = RpMatUVAnim_GetSlotPlayer(material, 2)->anim;
    EXPECT_EQ(identity->keyCount, 2);
    EXPECT_EQ(identity->duration, 1.0f);
    EXPECT_STREQ(RtUVAnim_Data(identity)->name, "absent");
    // The identity drives matrix 0, as "scroll" does. Nothing drives matrix 1, which is why it is
    // null below.
    EXPECT_EQ(RtUVAnim_Data(identity)->nodeMap[0], 0u);
    EXPECT_NE(uv->matrices[0], nullptr);
    EXPECT_EQ(uv->matrices[1], nullptr);
    EXPECT_EQ(RpMatUVAnim_HasAnims(material), 1);

    RpMatUVAnim_SetTime(material, 0.5f);
    RpMatUVAnim_ApplyUpdate(material);
    // Halfway through, the offset running from 0 to 1 stands at 0.5, and the identity in slot 2
    // changes nothing.
    ExpectMatrixNear(*uv->matrices[0], Plane(1, 0, 0, 1, 0.5f, 0), "scroll then identity");
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_UV);
    // The effect points at the material's own matrix rather than at a copy.
    EXPECT_EQ(slot->uv.base, uv->matrices[0]);
    EXPECT_EQ(slot->uv.second, nullptr);
    RpMatUVAnim_AddTime(material, 0.25f);
    RpMatUVAnim_ApplyUpdate(material);
    EXPECT_NEAR(uv->matrices[0]->pos.x, 0.75f, 1e-5f);
    RpSurfaceMat_Destroy(material);
    EXPECT_EQ(RtUVAnim_Data(scroll)->refCount, 1);
}

TEST_F(UVAnimTest, WithoutADictionaryEveryNameIsAnIdentity) {
    RpSurfaceMat* material = ReadMaterial(MaterialWithUV(Names(0b1, {std::string(32, 'q')})));
    ASSERT_NE(material, nullptr);
    RpMatUVAnim_ApplyUpdate(material);
    const RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    // Texture coordinates are planar: the at row of every keyframe is zero.
    ExpectMatrixNear(*uv->matrices[0], Plane(1, 0, 0, 1, 0, 0), "identity");
    // The name fills all 32 bytes and has no terminator, so it is compared by length and not as a
    // C string.
    EXPECT_EQ(std::string(RtUVAnim_Data(uv->players[0]->anim)->name, 32), std::string(32, 'q'));
    RpSurfaceMat_Destroy(material);
}

// Node 0 scales, node 1 moves; both drive matrix 0 and combine by
// pre-multiplication: node 1's matrix first, then node 0's. Node 8 of a
// nine-node animation drives nothing.
TEST_F(UVAnimTest, ApplyUpdateCombinesEveryNodeOfEverySlot) {
    std::vector<RtUVKey> keys;
    const int nodes = 9;
    for (int round = 0; round < 2; ++round)
        for (int j = 0; j < nodes; ++j) {
            // Keys are stored round by round, so node j's first key has index j and its second key
            // links back to it. Both rounds hold the same values, so the result does not depend on
            // time.
            RtUVKey key{{round ? uint32_t(j) : RT_KEY_NONE, float(round)}, {1, 0, 0, 1, 0, 0}};
            if (j == 0) key.values[0] = key.values[3] = 2;
            if (j == 1) key.values[4] = 1;
            if (j == 8) key.values[5] = 100;
            keys.push_back(key);
        }
    // The map has eight entries, and the ninth node lies past its end. Its offset of 100 would
    // stand out in the result if it were applied.
    std::vector<uint32_t> map(8, 0xFFFFFFFFu);
    map[0] = map[1] = 0;
    RtKeyAnim* combined = MakeUVAnim(RT_UV_MATRIX_SCHEME, "combined", map, keys);
    RtKeyAnim* second = MovingUVAnim(RT_UV_MATRIX_SCHEME, "second", 1, {1, 0, 0, 1, 0, 0.5f},
                                     {1, 0, 0, 1, 0, 0.5f});
    CurrentDict({combined, second});
    // Bits 0 and 7 are the first and last slots a mask can name.
    RpSurfaceMat* material =
        ReadMaterial(MaterialWithUV(Names(0b10000001, {"combined", "second"})));
    ASSERT_NE(material, nullptr);
    RpMatUVAnim_ApplyUpdate(material);
    const RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    // Moving by 1 and then scaling by 2 gives an offset of 2; the other order would leave it at 1.
    ExpectMatrixNear(*uv->matrices[0], Plane(2, 0, 0, 2, 2, 0), "moved, then scaled");
    ExpectMatrixNear(*uv->matrices[1], Plane(1, 0, 0, 1, 0, 0.5f), "second layer");
    RpSurfaceMat_Destroy(material);
}

TEST_F(UVAnimTest, NodesDrivingMatrixOneGiveMatrixOneOnly) {
    CurrentDict(
        {MovingUVAnim(RT_UV_MATRIX_SCHEME, "upper", 1, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 1})});
    RpSurfaceMat* material = ReadMaterial(MaterialWithUV(Names(0b1, {"upper"}), false));
    ASSERT_NE(material, nullptr);
    const RpMatUVAnim* uv = RpMatUVAnim_Of(material);
    // A matrix exists only where some node drives it, so the first may be missing while the second
    // is there.
    EXPECT_EQ(uv->matrices[0], nullptr);
    ASSERT_NE(uv->matrices[1], nullptr);
    // Without a UV-transform effect the hand-over does nothing.
    EXPECT_EQ(RpMatUVAnim_ApplyUpdate(material), material);
    RpSurfaceMat_Destroy(material);
}

TEST_F(UVAnimTest, CopiesAddReferencesAndGetTheirOwnPlayersAndMatrices) {
    CurrentDict({MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0}),
                 MovingUVAnim(RT_UV_PARAM_SCHEME, "b", 1, {0, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0})});
    RpSurfaceMat* material = ReadMaterial(MaterialWithUV(Names(0b11, {"a", "b"})));
    ASSERT_NE(material, nullptr);
    // A time other than 0 shows whether the copy takes over the players' position: the angle of
    // "b" is 0.5 here, but 0 in a freshly started player.
    RpMatUVAnim_SetTime(material, 0.5f);
    RpSurfaceMat* copy = RpSurfaceMat_Create();
    ASSERT_NE(RwExtensionTable_CopyAll(RpSurfaceMat_ExtensionTable(), copy, material), nullptr);
    // Dictionary, material and copy each hold one reference.
    for (const char* name : {"a", "b"}) EXPECT_EQ(RtUVAnim_Data(Find(sets[0], name))->refCount, 3);
    const RpMatUVAnim* from = RpMatUVAnim_Of(material);
    const RpMatUVAnim* to = RpMatUVAnim_Of(copy);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(to->players[i], nullptr);
        EXPECT_NE(to->players[i], from->players[i]);
        EXPECT_EQ(to->players[i]->anim, from->players[i]->anim);
        EXPECT_EQ(
            static_cast<const RtUVSlot*>(RtKeyPlayer_GetSlot(to->players[i], 0))->values[0],
            static_cast<const RtUVSlot*>(RtKeyPlayer_GetSlot(from->players[i], 0))->values[0]);
        ASSERT_NE(to->matrices[i], nullptr);
        EXPECT_NE(to->matrices[i], from->matrices[i]);
    }
    RpSurfaceMat_Destroy(copy);
    RpSurfaceMat_Destroy(material);
}

TEST_F(UVAnimTest, MaterialsWriteTheirSlotsAndNothingWithoutPlayers) {
    RpSurfaceMat* plain = RpSurfaceMat_Create();
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RpSurfaceMat_ExtensionTable(), plain), 0);
    RpSurfaceMat_Destroy(plain);

    CurrentDict(
        {MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0})});
    // "missing" is not in the dictionary, so on writing its name has to come from the identity
    // made in its place.
    const Bytes original = MaterialWithUV(Names(0b100100, {"a", "missing"}));
    RpSurfaceMat* material = ReadMaterial(original);
    ASSERT_NE(material, nullptr);
    // Our sub-chunk ends the material: mask, then the names in slot order.
    const Bytes written = WriteMaterial(material);
    ASSERT_EQ(written.size(), original.size());
    // The last 80 bytes are the struct header of 12, the mask of 4 and two names of 32; the mask
    // therefore starts 68 bytes before the end.
    EXPECT_EQ(Bytes(written.end() - 80, written.end()), Bytes(original.end() - 80, original.end()));
    EXPECT_EQ(U32At(written, written.size() - 68), 0b100100u);
    RpSurfaceMat_Destroy(material);
}

TEST_F(UVAnimTest, BadSlotDataFailsTheRead) {
    const struct {
        uint32_t mask;
        int32_t lengthChange;
    } cases[] = {{0x100, 0}, {0x101, 0}, {0b1, 4}, {0b1, -4}, {0b11, -32}};
    for (const auto& c : cases) {
        ByteBuilder body;
        body.u32(c.mask);
        const int names = std::popcount(c.mask & 0xFFu);
        body.zeros(size_t(32 * names));
        ByteBuilder chunk;
        // Only the length in the header is wrong. For mask 1 the body has 36 bytes and the header
        // says 40 or 32; when it says more, zeros supply the extra bytes, so the read cannot fail
        // merely for lack of data.
        chunk.chunk(RW_CHUNK_STRUCT, uint32_t(int32_t(body.size()) + c.lengthChange))
            .raw(body.data(), body.size())
            .zeros(c.lengthChange > 0 ? size_t(c.lengthChange) : 0);
        EXPECT_EQ(ReadMaterial(MaterialWithUV(chunk)), nullptr) << c.mask << " " << c.lengthChange;
        TakeFault();
    }
}

TEST_F(UVAnimTest, CutMaterialsLeaveNothingBehind) {
    CurrentDict(
        {MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0})});
    // "a" is found in the dictionary and "b" becomes an identity, so the cuts reach both ways of
    // filling a slot.
    ExpectTruncationsFail(MaterialWithUV(Names(0b11, {"a", "b"})), RW_CHUNK_MATERIAL,
                          RpSurfaceMat_StreamRead);
}

TEST_F(UVAnimTest, TheLastReferenceDestroysTheAnimation) {
    CurrentDict(
        {MovingUVAnim(RT_UV_MATRIX_SCHEME, "a", 0, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0})});
    RpSurfaceMat* material = ReadMaterial(MaterialWithUV(Names(0b1, {"a"})));
    ASSERT_NE(material, nullptr);
    // Copies the number, since live is a reference to the running counter.
    const int64_t withDict = live;
    RtNamedSet_Destroy(sets[0]);
    // TearDown destroys whatever is still listed, so the set must be taken off to avoid a second
    // destruction.
    sets.clear();
    // The set's records go; the animation stays with the material.
    EXPECT_LT(live, withDict);
    EXPECT_EQ(RtUVAnim_Data(RpMatUVAnim_GetSlotPlayer(material, 0)->anim)->refCount, 1);
    RpSurfaceMat_Destroy(material);
}

}  // namespace
}  // namespace test
