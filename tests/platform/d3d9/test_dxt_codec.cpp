/*
 * Pins the DXT codec to known answers in both directions. Single blocks written out byte by byte
 * fix the decoder first, so the round trips that follow can use it to judge the compressor. Images
 * are four bytes per texel in red, green, blue, alpha order. Both codec calls take a byte pitch
 * for the image and a separate one for the rows of 4 x 4 blocks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9/dxt_codec.h"

using namespace d3d9;

namespace {

using Rgba = std::array<uint8_t, 4>;

// Reads the texel whose first byte is at y * pitch + x * 4. With a pitch of 32, texel (5, 4)
// starts at byte 148. There is no range check, so the caller keeps x and y inside the image.
Rgba TexelAt(const std::vector<uint8_t>& image, uint32_t pitch, uint32_t x, uint32_t y) {
    const uint8_t* p = image.data() + y * pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Decodes one block to a 4 x 4 image with 16-byte rows, 64 bytes in all. The 0xCD fill makes a
// texel the decoder skipped differ from a black or transparent one. With a single block, its size
// is also the block pitch.
std::vector<uint8_t> DecodeBlock(D3DFORMAT format, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> out(64, 0xCD);
    EXPECT_TRUE(Dxt_Decompress(format, block.data(), uint32_t(block.size()), 4, 4, out.data(), 16));
    return out;
}

}  // namespace

TEST(DxtCodec, KnowsItsFormatsAndBlockSizes) {
    EXPECT_EQ(Dxt_BlockBytes(D3DFMT_DXT1), 8u);
    EXPECT_EQ(Dxt_BlockBytes(D3DFMT_DXT3), 16u);
    EXPECT_EQ(Dxt_BlockBytes(D3DFMT_DXT5), 16u);
    // A block size of 0 goes with an unsupported format, and both directions must then answer
    // false.
    for (D3DFORMAT other : {D3DFMT_DXT2, D3DFMT_DXT4, D3DFMT_A8R8G8B8}) {
        EXPECT_FALSE(Dxt_IsSupported(other));
        EXPECT_EQ(Dxt_BlockBytes(other), 0u);
        uint8_t buffer[64] = {};
        EXPECT_FALSE(Dxt_Compress(other, buffer, 16, 4, 4, buffer, 16));
        EXPECT_FALSE(Dxt_Decompress(other, buffer, 16, 4, 4, buffer, 16));
    }
    uint8_t buffer[64] = {};
    // The other arguments are valid for one DXT1 block, so the null source alone causes the
    // refusal.
    EXPECT_FALSE(Dxt_Decompress(D3DFMT_DXT1, nullptr, 8, 4, 4, buffer, 16));
}

// Blocks worked out by hand: endpoints red 0xF800 and blue 0x001F.
TEST(DxtCodec, DecodesHandMadeBlocks) {
    // Four-colour DXT1: row 0 indices 0,1,2,3; the rest index 0.
    const auto four = DecodeBlock(D3DFMT_DXT1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
    // Endpoints are stored low byte first, so 00 F8 is 0xF800. 0xE4 is 11 10 01 00 in binary and
    // the lowest pair belongs to the leftmost texel, giving indices 0, 1, 2, 3. c0 > c1 selects
    // the four-colour mode.
    EXPECT_EQ(TexelAt(four, 16, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(TexelAt(four, 16, 1, 0), (Rgba{0, 0, 255, 255}));
    // Index 2 is two thirds c0 and one third c1: (2 * 255 + 0) / 3 = 170 red and 255 / 3 = 85
    // blue.
    EXPECT_EQ(TexelAt(four, 16, 2, 0), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(TexelAt(four, 16, 3, 0), (Rgba{85, 0, 170, 255}));
    EXPECT_EQ(TexelAt(four, 16, 3, 3), (Rgba{255, 0, 0, 255}));

    // Three-colour DXT1 (c0 <= c1): index 2 the mean, index 3 transparent black.
    const auto three = DecodeBlock(D3DFMT_DXT1, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
    // Swapping the endpoints makes c0 the smaller, which selects this mode. The mean 255 / 2 is
    // cut to 127, not rounded up.
    EXPECT_EQ(TexelAt(three, 16, 2, 0), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(TexelAt(three, 16, 3, 0), (Rgba{0, 0, 0, 0}));

    // DXT3: explicit 4-bit alphas, texel 0 = 0xF, texel 1 = 0x8, the rest 0.
    std::vector<uint8_t> dxt3 = {0x8F, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    // Alpha fills the first eight bytes, low nibble first, so 0x8F gives texel 0 the F and texel 1
    // the 8. A nibble widens by repetition: 8 becomes 0x88.
    const auto explicitAlpha = DecodeBlock(D3DFMT_DXT3, dxt3);
    EXPECT_EQ(TexelAt(explicitAlpha, 16, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(TexelAt(explicitAlpha, 16, 1, 0), (Rgba{255, 0, 0, 0x88}));
    EXPECT_EQ(TexelAt(explicitAlpha, 16, 2, 0)[3], 0);

    // DXT5: a0 = 255, a1 = 0 (eight-value ramp); texel 0 index 0, texel 1 index 1,
    // texel 2 index 2 = (6 * 255 + 0) / 7.
    std::vector<uint8_t> dxt5 = {255, 0, 0x88, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    // The 3-bit indices are packed from the lowest bit up. 0x88 is 10 001 000, so texel 0 gets 0,
    // texel 1 gets 1, and texel 2 takes the top two bits plus a zero from the next byte, making 2.
    const auto ramp = DecodeBlock(D3DFMT_DXT5, dxt5);
    EXPECT_EQ(TexelAt(ramp, 16, 0, 0)[3], 255);
    EXPECT_EQ(TexelAt(ramp, 16, 1, 0)[3], 0);
    // 1530 / 7 is 218.57, so the ramp truncates.
    EXPECT_EQ(TexelAt(ramp, 16, 2, 0)[3], 218);
}

// Colours that 565 holds exactly come back exactly; DXT1 keeps only the alpha test.
TEST(DxtCodec, RoundTripsImagesOfEveryFormat) {
    constexpr uint32_t kSize = 8, kPitch = kSize * 4;
    // The colour changes only at x = 4 and y = 4, so each of the four blocks is uniform and needs
    // no interpolated colour.
    std::vector<uint8_t> image(kSize * kPitch);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            uint8_t* p = image.data() + y * kPitch + x * 4;
            const bool left = x < 4;
            p[0] = left ? 255 : 0;
            p[1] = y < 4 ? 0 : 255;
            p[2] = 0;
            // 0x11 is one 4-bit step (1 * 17), so the DXT3 alpha can hold it exactly.
            p[3] = left ? 255 : 0x11;  // a quarter-transparent right half
        }
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        SCOPED_TRACE(format);
        // Eight texels are two blocks across: 16 bytes a row for DXT1, 32 for the others.
        const uint32_t blockPitch = 2 * Dxt_BlockBytes(format);
        std::vector<uint8_t> blocks(2 * blockPitch);
        ASSERT_TRUE(
            Dxt_Compress(format, image.data(), kPitch, kSize, kSize, blocks.data(), blockPitch));
        std::vector<uint8_t> back(image.size());
        ASSERT_TRUE(
            Dxt_Decompress(format, blocks.data(), blockPitch, kSize, kSize, back.data(), kPitch));
        EXPECT_EQ(TexelAt(back, kPitch, 1, 1), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(TexelAt(back, kPitch, 1, 6), (Rgba{255, 255, 0, 255}));
        const Rgba right = TexelAt(back, kPitch, 6, 6);
        if (format == D3DFMT_DXT1) {
            // Alpha 0x11 falls on the transparent side of the one-bit alpha, and a transparent
            // texel decodes as black, so the green is lost too.
            EXPECT_EQ(right, (Rgba{0, 0, 0, 0}));
        } else {
            EXPECT_EQ(right, (Rgba{0, 255, 0, 0x11}));
        }
    }
}

// A 6 x 5 image: the edge blocks cover texels outside it, which are neither fitted
// nor written back.
TEST(DxtCodec, EdgeBlocksStayInsideTheImage) {
    constexpr uint32_t kWidth = 6, kHeight = 5, kPitch = 32;  // rows padded past the image
    std::vector<uint8_t> image(kHeight * kPitch, 0);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            image[y * kPitch + x * 4] = 255;
            image[y * kPitch + x * 4 + 3] = 255;
        }
    // Padding that a careless fit would average in.
    for (uint32_t y = 0; y < kHeight; ++y) image[y * kPitch + kWidth * 4 + 2] = 255;

    // Six texels across and five down both round up to two blocks.
    const uint32_t blockPitch = 2 * 8;
    std::vector<uint8_t> blocks(2 * blockPitch);
    ASSERT_TRUE(Dxt_Compress(D3DFMT_DXT1, image.data(), kPitch, kWidth, kHeight, blocks.data(),
                             blockPitch));
    // The fill marks the row padding, so a write past the sixth texel shows up below.
    std::vector<uint8_t> back(kHeight * kPitch, 0xCD);
    ASSERT_TRUE(Dxt_Decompress(D3DFMT_DXT1, blocks.data(), blockPitch, kWidth, kHeight, back.data(),
                               kPitch));
    for (uint32_t y = 0; y < kHeight; ++y) {
        // The last column shares its blocks with texels outside the image. It stays pure red only
        // if those texels had no part in the fit.
        EXPECT_EQ(TexelAt(back, kPitch, kWidth - 1, y), (Rgba{255, 0, 0, 255}));
        // Bytes 24 to 31 of each row are padding and must still hold the fill.
        for (uint32_t byte = kWidth * 4; byte < kPitch; ++byte)
            EXPECT_EQ(back[y * kPitch + byte], 0xCD);
    }
}
