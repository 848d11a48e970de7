/*
 * Checks how a paint derives its flags, packed colour and texture from what the setters or a chunk
 * give it. Colours lie on two edges, each with a start value and a change along the edge, and the
 * flags tell whether colours or texture coordinates really vary. Textures are looked up by name in
 * the current texture set, then shared by reference count between the set, the paint and its
 * material. The fixture therefore releases the paint first, then the set, then the kit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/2d/paint.h"
#include "engine/core/chunk.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/world/material.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/support/toolkit_2d_data.h"

namespace {

using test::KitTest;

class PaintTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        paint = Rt2dPaint_Create();
    }
    void TearDown() override {
        // Null once a test has released the paint itself.
        if (paint) Rt2dPaint_Release(paint);
        if (set) RwTexSet_Destroy(set);
        KitTest::TearDown();
    }

    bool Read(const std::vector<uint8_t>& bytes, size_t n) {
        return test::ReadBytes(bytes, n, [&](RwByteStream* s) {
            return RwByteStream_FindChunk(s, test::kPaintChunk, nullptr, nullptr) &&
                   Rt2dPaint_Read(paint, s) != nullptr;
        });
    }

    // A texture of that size in the current set, and its chunk.
    std::vector<uint8_t> TextureInSet(const char* name, int32_t width, int32_t height) {
        // One set serves the whole test. It has to be current before a paint is read, so that the
        // name in the chunk leads to the texture added here.
        if (!set) set = RwTexSet_MakeCurrent(RwTexSet_Create());
        RwTex* texture = MakeTexture(name, width, height, 0x1102);
        RwTexSet_AddTex(set, texture);
        return test::TextureChunk(texture);
    }

    Rt2dPaint* paint = nullptr;
    RwTexSet* set = nullptr;
};

TEST_F(PaintTest, CornersSetGradientAndTexCoordFlagsByTheirChanges) {
    EXPECT_EQ(paint->flags, 0u);
    // A new paint starts opaque with full red: 255 + 255.
    EXPECT_EQ(paint->packed.red + paint->packed.alpha, 510);
    const RwColour32 white = {255, 255, 255, 255}, red = {255, 0, 0, 255};
    Rt2dPaint_SetColours(paint, &white, &white, &red, &white);
    EXPECT_EQ(paint->flags, uint32_t{RT2D_PAINT_GRADIENT}) << "corner 2 alone makes a gradient";
    // The change is the red corner minus a white one, 0 - 255 in green.
    EXPECT_FLOAT_EQ(paint->edgeA.colourChange.green, -255.0f);
    Rt2dPaint_SetColours(paint, &red, &red, &red, &red);
    // Flags are worked out anew at each call, so four equal colours clear the gradient left by the
    // call before.
    EXPECT_EQ(paint->flags, 0u);
    EXPECT_EQ(paint->packed.green, 0);
    const RwVec2 origin = {0, 0}, up = {0, 1}, right = {1, 0};
    Rt2dPaint_SetTexCoords(paint, &origin, &origin, &up, &up);
    EXPECT_EQ(paint->flags, 0u) << "no change along either edge";
    Rt2dPaint_SetTexCoords(paint, &origin, &right, &up, &up);
    EXPECT_EQ(paint->flags, uint32_t{RT2D_PAINT_TEXTURED});
}

TEST_F(PaintTest, TransformedColoursClampChangesAndStartsAlike) {
    // The order is start and change of edge A, then start and change of edge B.
    const RwColourF colours[4] = {
        {200, 100, 0, 255}, {-100, 0, 0, 0}, {10, 20, 30, 40}, {0, 0, 0, 0}};
    const RwColourF multiplier = {2, 1, 1, 1}, offset = {0, 10, 0, 0};
    // Starts and changes both become value * multiplier + offset, clamped to 0..255. Edge A's red
    // start is 200 * 2 = 400, cut to 255; its red change is -100 * 2 = -200, raised to 0. Its
    // green change is 0 + 10, as the offset is added to changes too.
    Rt2dPaint_TransformColours(paint, colours, &multiplier, &offset);
    EXPECT_FLOAT_EQ(paint->edgeA.colour.red, 255.0f);
    EXPECT_FLOAT_EQ(paint->edgeA.colour.green, 110.0f);
    EXPECT_FLOAT_EQ(paint->edgeA.colourChange.red, 0.0f) << "a falling change clamps to 0";
    EXPECT_FLOAT_EQ(paint->edgeA.colourChange.green, 10.0f);
    EXPECT_FLOAT_EQ(paint->edgeB.colour.red, 20.0f);
    EXPECT_EQ(paint->packed.red, 255);
    EXPECT_EQ(paint->packed.green, 110);
}

TEST_F(PaintTest, NanChannelsBecomeZeroWhenTransformedAndWhenPacked) {
    // Comparisons with NaN are false, so a plain clamp may let it through, and converting it to an
    // integer is undefined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RwColourF colours[4] = {{nan, 100, 0, 255}, {0, nan, 0, 0}, {1, 2, 3, 4}, {0, 0, 0, 0}};
    const RwColourF multiplier = {1, 1, nan, 1}, offset = {0, 0, 0, 0};
    Rt2dPaint_TransformColours(paint, colours, &multiplier, &offset);
    EXPECT_EQ(paint->edgeA.colour.red, 0.0f);
    EXPECT_EQ(paint->edgeA.colourChange.green, 0.0f);
    EXPECT_EQ(paint->edgeB.colour.blue, 0.0f) << "a NaN multiplier";
    EXPECT_EQ(paint->packed.red, 0);
    // Out of range values saturate and fractions are cut off: 300 gives 255 and 7.5 gives 7.
    const RwColour32 bytes = Rt2dPaint_ToBytes({nan, -nan, 300.0f, 7.5f});
    EXPECT_EQ(bytes.red, 0);
    EXPECT_EQ(bytes.green, 0);
    EXPECT_EQ(bytes.blue, 255);
    EXPECT_EQ(bytes.alpha, 7);
}

TEST_F(PaintTest, ReadTakesTheFieldsAndClampsTexturesOfOddSizes) {
    test::PaintData data;
    data.edgeA.colour = {10.7f, 20, 30, 300};
    data.edgeB.colour = {10.7f, 20, 30, 300};
    data.halfWidth = 2.0f;
    // The stored flag does not decide: the reader compares the colours and drops the gradient when
    // they are equal.
    data.flags = RT2D_PAINT_GRADIENT;
    const test::ByteBuilder bytes = test::PaintChunk(data, TextureInSet("wide", 100, 64));
    ASSERT_TRUE(Read(bytes.bytes(), bytes.size()));
    EXPECT_EQ(paint->packed.red, 10);
    // Truncating 300 to a byte without the clamp would leave 44.
    EXPECT_EQ(paint->packed.alpha, 255) << "clamped before truncation";
    EXPECT_EQ(paint->flags, uint32_t{RT2D_PAINT_TEXTURED}) << "equal starts, no changes: flat";
    EXPECT_FLOAT_EQ(paint->halfWidth, 2.0f);
    ASSERT_NE(paint->texture, nullptr);
    // The texture was made with 0x1102. Its width of 100 is no power of two, so the addressing
    // part 0x11 becomes 0x33 while the low byte stays.
    EXPECT_EQ(paint->texture->filterAddressing & 0xFFFF, 0x3302u);
    EXPECT_TRUE(test::AcceptedCuts(bytes.bytes(), [&](RwByteStream* s) {
                    return RwByteStream_FindChunk(s, test::kPaintChunk, nullptr, nullptr) &&
                           Rt2dPaint_Read(paint, s) != nullptr;
                }).empty());
}

TEST_F(PaintTest, AnUnreadableImageLeavesThePaintUntexturedAndAMissingChunkFails) {
    const std::vector<uint8_t> chunk = TextureInSet("square", 64, 64);
    // Both names have six letters, so the swap below keeps the string and chunk sizes right.
    test::ByteBuilder unreadable = test::PaintChunk({}, chunk);
    // The same chunk naming an image nowhere to be found.
    for (size_t i = 0; i + 6 <= unreadable.size(); ++i)
        if (std::equal(unreadable.data() + i, unreadable.data() + i + 6, "square"))
            std::copy_n("absent", 6, unreadable.data() + i);
    ASSERT_TRUE(Read(unreadable.bytes(), unreadable.size()));
    EXPECT_EQ(paint->texture, nullptr);
    EXPECT_EQ(paint->flags & RT2D_PAINT_TEXTURED, 0u);

    test::ByteBuilder missing;
    missing.raw(test::PaintChunk({}).data(), test::PaintChunk({}).size());
    // The chunk header takes 12 bytes, and the word at offset 108 of the body says whether a
    // texture chunk follows.
    missing.data()[12 + 108] = 1;  // announces a texture that is not there
    EXPECT_FALSE(Read(missing.bytes(), missing.size()));

    test::ByteBuilder wrong = test::PaintChunk({});
    // Another first word is an error for a paint, whereas an outline with one reads as a success
    // and stays unchanged.
    wrong.data()[12] = 2;
    EXPECT_FALSE(Read(wrong.bytes(), wrong.size()));
}

TEST_F(PaintTest, ReleasingThePaintReleasesItsTextureAndMaterial) {
    const test::ByteBuilder bytes = test::PaintChunk({}, TextureInSet("square", 64, 64));
    ASSERT_TRUE(Read(bytes.bytes(), bytes.size()));
    RwTex* texture = paint->texture;
    ASSERT_NE(Rt2dPaint_Material(paint), nullptr);
    EXPECT_EQ(Rt2dPaint_Material(paint)->texture, texture);
    // The material was asked for twice yet holds one reference, so the second call returned the
    // same material.
    EXPECT_EQ(texture->refCount, 3) << "the set, the paint, the material";
    // Stands for a second owner: the first release only lowers the count and returns 0, the second
    // frees the paint and returns 1.
    paint->refCount = 2;
    EXPECT_EQ(Rt2dPaint_Release(paint), 0);
    EXPECT_EQ(Rt2dPaint_Release(paint), 1);
    // Keeps TearDown from releasing the freed paint again.
    paint = nullptr;
    EXPECT_EQ(texture->refCount, 1);
}

}  // namespace
