// Every texture format the driver can choose, uploaded and drawn: a 4 x 4 texture of
// distinct texels covers the back buffer, and each 16 x 16 cell must show its texel as
// the test widens it to 8 bits per channel.
#include <cstring>
#include <vector>

#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

// For each format the test writes computed bit patterns into a locked texture, works out with
// Expand the colour each should give, draws the texture over the back buffer and compares cell by
// cell. BytesOf and Expand must both suit every format in the test's list: their default branches
// take a format as two bytes wide and as already A8R8G8B8.
constexpr uint32_t kTexels = 4;
constexpr uint32_t kCell = kSize / kTexels;

// Masks off higher bits, so callers need only shift the channel down. The division truncates: a
// 5-bit 16 gives 16 * 255 / 31 = 131, where rounding would give 132. bits must not be 0, which
// would divide by zero.
uint32_t Widen(uint32_t value, uint32_t bits) {
    const uint32_t most = (1u << bits) - 1;
    return (value & most) * 255 / most;
}

// The texel as A8R8G8B8 from its stored bits.
uint32_t Expand(D3DFORMAT format, uint32_t v) {
    switch (format) {
        case D3DFMT_R5G6B5:
            return Argb(255, Widen(v >> 11, 5), Widen(v >> 5, 6), Widen(v, 5));
        case D3DFMT_X1R5G5B5:
            return Argb(255, Widen(v >> 10, 5), Widen(v >> 5, 5), Widen(v, 5));
        case D3DFMT_A1R5G5B5:
            return Argb(Widen(v >> 15, 1), Widen(v >> 10, 5), Widen(v >> 5, 5), Widen(v, 5));
        case D3DFMT_A4R4G4B4:
            return Argb(Widen(v >> 12, 4), Widen(v >> 8, 4), Widen(v >> 4, 4), Widen(v, 4));
        case D3DFMT_L8:
            return Argb(255, v & 0xFF, v & 0xFF, v & 0xFF);
        case D3DFMT_A8L8:
            return Argb(v >> 8 & 0xFF, v & 0xFF, v & 0xFF, v & 0xFF);
        case D3DFMT_A8:
            // An alpha-only texel samples as black with its alpha.
            return Argb(v & 0xFF, 0, 0, 0);
        case D3DFMT_X8R8G8B8:
            return v | 0xFF000000u;
        default:
            return v;
    }
}

uint32_t BytesOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_L8:
        case D3DFMT_A8:
            return 1;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return 4;
        default:
            return 2;
    }
}

// Distinct, uneven bit patterns in every channel.
uint32_t StoredTexel(uint32_t index) { return (index * 0x9E3779B9u) ^ (index << 7) ^ 0x5A3C96E1u; }

using TextureFormatTest = GlDeviceTest;

TEST_F(TextureFormatTest, EveryDriverFormatUploadsAndSamples) {
    Unlit();
    // The loop clears only the colour target, so depth testing must not decide what is drawn.
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                             D3DFMT_L8, D3DFMT_A8L8, D3DFMT_A8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(kTexels, kTexels, 1, 0, format, D3DPOOL_MANAGED, &texture,
                                         nullptr),
                  D3D_OK);
        owned_.push_back(texture);
        const uint32_t bytes = BytesOf(format);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        std::vector<uint32_t> expected(kTexels * kTexels);
        for (uint32_t i = 0; i < kTexels * kTexels; ++i) {
            // Keeps only the bits the format stores, such as 0xFFFF for two bytes. Four bytes are
            // a separate case because shifting a 32-bit value by 32 is undefined.
            const uint32_t stored =
                StoredTexel(i) & (bytes == 4 ? 0xFFFFFFFFu : (1u << bytes * 8) - 1);
            // Rows are Pitch bytes apart, which may be more than four texels take. With two-byte
            // texels, texel 6 lies at Pitch + 4.
            uint8_t* at = static_cast<uint8_t*>(locked.pBits) + size_t{i / kTexels} * locked.Pitch +
                          size_t{i % kTexels} * bytes;
            // Writes the lowest byte first, as Direct3D lays out texels, whatever the host's byte
            // order.
            for (uint32_t b = 0; b < bytes; ++b) at[b] = static_cast<uint8_t>(stored >> (8 * b));
            expected[i] = Expand(format, stored);
        }
        texture->UnlockRect(0);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        SelectTexture(device_, texture);
        DrawRect(device_, 0, 0, kSize, kSize, 0xFFFFFFFF);
        const Image image = ReadBackBuffer();
        ASSERT_EQ(image.width, kSize);
        EXPECT_TRUE(Matches(
            image,
            [&](uint32_t x, uint32_t y) {
                // Cell edges are left to the rasteriser.
                if (x % kCell == 0 || y % kCell == 0) return kAny;
                // Pixel (20, 40) falls in column 1 of row 2, which is texel 9.
                return expected[(y / kCell) * kTexels + x / kCell];
            },
            1));
    }
}

}  // namespace
}  // namespace gl_test
