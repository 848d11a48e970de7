/*
 * Exercises the resources of the recording Direct3D 9 device through the ordinary interfaces:
 * textures, surfaces, buffers, vertex declarations and shaders. Each test calls Open first, naming
 * a caps profile where limits matter, then creates resources and compares results, pitches, bytes
 * and reference counts with fixed values. Several tests also read the shared recording, whose log
 * and live object count show effects that the interfaces do not reveal. Objects received through
 * raw pointers are released by hand unless a Ref takes them over.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/shader_program.h"
#include "recording_fixture.h"

namespace d3d9_test {
namespace {

// One texture request and the chain it must produce. Here levels is the count asked for, where 0
// means the full chain, and levelCount is the count the texture must report. The last sizes and
// pitch belong to level levelCount - 1.
struct ChainCase {
    uint32_t width, height, levels;
    D3DFORMAT format;
    uint32_t levelCount;
    uint32_t lastWidth, lastHeight;
    // Pitches are bytes per row of texels, or per row of 4 x 4 blocks for DXT formats. Width 256
    // in DXT1 is 64 blocks of 8 bytes, so 512. Other rows round up to 4 bytes: 6 bytes of L8
    // become 8, and one 2-byte R5G6B5 texel becomes 4.
    int32_t topPitch, lastPitch;
};

// Chain length follows the larger side, halved with rounding down until it reaches 1: 30 x 10
// gives widths 30, 15, 7, 3, 1, hence 5 levels. The smaller side stays at 1 once it gets there.
TEST_F(RecordingTest, TextureLevelsAndPitches) {
    Open();
    const ChainCase cases[] = {
        {256, 64, 0, D3DFMT_DXT1, 9, 1, 1, 512, 8},
        {256, 64, 0, D3DFMT_DXT5, 9, 1, 1, 1024, 16},
        {64, 64, 3, D3DFMT_A8R8G8B8, 3, 16, 16, 256, 64},
        {6, 3, 1, D3DFMT_L8, 1, 6, 3, 8, 8},
        {30, 10, 0, D3DFMT_R5G6B5, 5, 1, 1, 60, 4},
    };
    for (const ChainCase& c : cases) {
        // Names the format in a failure message, since the cases share the same assertions.
        SCOPED_TRACE(c.format);
        Ref<IDirect3DTexture9> texture = Texture(c.width, c.height, c.levels, c.format);
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->GetLevelCount(), c.levelCount);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(c.levelCount - 1, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.lastWidth);
        EXPECT_EQ(desc.Height, c.lastHeight);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        // Levels count from 0, so levelCount itself is the first index past the chain.
        EXPECT_EQ(texture->GetLevelDesc(c.levelCount, &desc), D3DERR_INVALIDCALL);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.topPitch);
        // Needed before the next lock: in the single-level L8 case the last level is level 0
        // again, and a level that is still locked refuses a second lock.
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        ASSERT_EQ(texture->LockRect(c.levelCount - 1, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.lastPitch);
        EXPECT_EQ(texture->UnlockRect(c.levelCount - 1), D3D_OK);
    }
}

// A 16 x 16 DXT3 level is 4 x 4 blocks of 16 bytes, so a block row takes 64 bytes and the level
// 256. The test fills it, marks one block and finds the mark again through a rectangle given in
// texels.
TEST_F(RecordingTest, LockedBytesPersistAndRectsOffsetIntoBlocks) {
    Open();
    Ref<IDirect3DTexture9> texture = Texture(16, 16, 1, D3DFMT_DXT3);
    D3DLOCKED_RECT whole, part;
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    std::memset(whole.pBits, 0xAB, 16 * 4 * 4);
    // Two block rows down and one block across is byte 64 * 2 + 16 = 144, the first byte of the
    // block that covers texels 4 to 7 across and 8 to 11 down.
    static_cast<uint8_t*>(whole.pBits)[64 * 2 + 16 * 1] = 0x5C;  // block (1, 2)
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    // Left 4 and top 8 divide by 4 to block (1, 2), so pBits must point at byte 144 while the
    // pitch stays that of the whole level.
    const RECT block = {4, 8, 8, 12};
    ASSERT_EQ(texture->LockRect(0, &part, &block, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(part.Pitch, 64);
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits)[0], 0x5C);
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits)[1], 0xAB);
    texture->UnlockRect(0);

    // In turn: a left edge inside a block, a right edge inside a block, a bottom edge past the 16
    // texel height, and an empty rectangle whose left equals its right.
    const RECT misaligned[] = {{1, 0, 4, 4}, {0, 0, 6, 4}, {0, 0, 4, 20}, {4, 4, 4, 8}};
    for (const RECT& rect : misaligned)
        EXPECT_EQ(texture->LockRect(0, &part, &rect, 0), D3DERR_INVALIDCALL);
}

// In the default pool a texture locks here when it is dynamic, but not when it is plain or a
// render target. An offscreen plain surface in the same pool does lock, so the pool alone does not
// decide.
TEST_F(RecordingTest, OnlyLockableSurfacesLock) {
    Open();
    D3DLOCKED_RECT locked;
    Ref<IDirect3DTexture9> target =
        Texture(8, 8, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    Ref<IDirect3DTexture9> plain = Texture(8, 8, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    Ref<IDirect3DTexture9> dynamic =
        Texture(8, 8, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, 0), D3D_OK);
    dynamic->UnlockRect(0);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    EXPECT_EQ(back->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    back->Release();
    Ref<IDirect3DSurface9> offscreen = Offscreen(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    EXPECT_EQ(offscreen->LockRect(&locked, nullptr, 0), D3D_OK);
    offscreen->UnlockRect();
}

// Each refused request is meant to break one rule while the rest of it stays acceptable, so keep
// the other arguments valid when adding a case.
TEST_F(RecordingTest, TextureRequestsTheDeviceRefuses) {
    Open(CapsProfileId::pow2_square);
    IDirect3DTexture9* texture = nullptr;
    const auto create = [&](uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
                            D3DFORMAT format, D3DPOOL pool) {
        const HRESULT hr =
            device->CreateTexture(w, h, levels, usage, format, pool, &texture, nullptr);
        // Lets a request that succeeds leave no texture behind. Clearing the pointer afterwards
        // keeps the next call from releasing the same texture twice.
        if (texture != nullptr) texture->Release();
        texture = nullptr;
        return hr;
    };
    EXPECT_EQ(create(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);  // not square
    EXPECT_EQ(create(48, 48, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);  // not a power of two
    // A side of 64 has 7 levels: 64, 32, 16, 8, 4, 2, 1. An eighth would have no size left to
    // halve.
    EXPECT_EQ(create(64, 64, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);  // past 1 x 1
    // Render targets belong in the default pool, so the managed pool is what gets this refused.
    EXPECT_EQ(create(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(create(64, 64, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
    // Square and a power of two, so the size itself is what this profile refuses.
    EXPECT_EQ(create(8192, 8192, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
    EXPECT_EQ(create(0, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3DERR_INVALIDCALL);
    // The depth format is accepted once the usage and the default pool match it, even with a level
    // count of 0.
    EXPECT_EQ(create(64, 64, 0, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT), D3D_OK);
    EXPECT_EQ(
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr),
        D3DERR_INVALIDCALL);
}

// A 64 x 64 texture with 0 levels would normally report 7. With automatic mipmaps the lower levels
// stay hidden from the caller, who sees level 0 alone.
TEST_F(RecordingTest, AutoGeneratedMipmapsShowOneLevel) {
    Open();
    Ref<IDirect3DTexture9> texture =
        Texture(64, 64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DUSAGE_AUTOGENMIPMAP);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Usage, D3DUSAGE_AUTOGENMIPMAP);
}

// A surface has no count of its own: AddRef and Release on it change the count of the texture,
// cube or device that contains it, and return that shared number.
TEST_F(RecordingTest, SurfacesCountOnTheirContainer) {
    Open();
    Ref<IDirect3DTexture9> texture = Texture(16, 16, 0, D3DFMT_A8R8G8B8);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D3D_OK);
    // One reference from creation and one from GetSurfaceLevel make 2, so this call returns 3. The
    // same numbers come back through level below.
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    EXPECT_EQ(level->AddRef(), 3u);
    EXPECT_EQ(level->Release(), 2u);
    EXPECT_EQ(level->Release(), 1u);
    // The full chain of a 16 x 16 texture has 5 levels, 0 to 4.
    EXPECT_EQ(texture->GetSurfaceLevel(5, &level), D3DERR_INVALIDCALL);

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
              D3D_OK);
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &level), D3D_OK);
    D3DSURFACE_DESC desc;
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(level->Release(), 1u);
    // Cube faces are numbered 0 to 5, so 6 is the first invalid one.
    EXPECT_EQ(cube->GetCubeMapSurface(6, 0, &level), D3DERR_INVALIDCALL);
    EXPECT_EQ(cube->Release(), 0u);

    // The device's own surfaces count on the device.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    // The device's own reference plus one each for back and depth make 3 before this call. The
    // texture is still alive here but adds nothing to the count that the device reports.
    EXPECT_EQ(device->AddRef(), 4u);
    EXPECT_EQ(device->Release(), 3u);
    EXPECT_EQ(back->Release(), 2u);
    EXPECT_EQ(depth->Release(), 1u);
    // An empty slot gives D3DERR_NOTFOUND and also clears the pointer, which still held the
    // released back buffer.
    EXPECT_EQ(device->GetRenderTarget(1, &back), D3DERR_NOTFOUND);
    EXPECT_EQ(back, nullptr);
}

TEST_F(RecordingTest, ReleasedWhileBoundStaysUsableUntilUnbound) {
    Open();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    device->SetTexture(0, texture);
    // Taken after binding, so the comparisons below measure the release and the unbinding alone.
    const uint32_t live = Recording().liveObjects;
    // The public count reaches 0 although the object lives on, because the binding is not part of
    // the number Release returns.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(Recording().liveObjects, live);  // the binding keeps it
    device->SetTexture(0, nullptr);
    EXPECT_EQ(Recording().liveObjects, live - 1);
}

TEST_F(RecordingTest, DeviceReleasedBeforeItsResources) {
    Open();
    Ref<IDirect3DTexture9> texture = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    device->SetTexture(3, texture.get());
    EXPECT_EQ(device->Release(), 0u);
    // The last public reference is gone, so the device must not be reached through this pointer
    // again. The texture is released later, when its Ref leaves scope.
    device = nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);  // the device lives on for it
    texture->UnlockRect(0);
}

// Buffer locks nest, unlike texture locks: each granted Lock needs its own Unlock, and one more
// Unlock is refused.
TEST_F(RecordingTest, BufferLocks) {
    Open();
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                         D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    Ref<IDirect3DVertexBuffer9> vertices(vb);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(16, 8, &data, D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memset(data, 0x3C, 8);
    void* nested = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &nested, D3DLOCK_READONLY), D3D_OK);  // whole buffer, nested
    EXPECT_EQ(static_cast<uint8_t*>(nested)[16], 0x3C);
    // The write covered bytes 16 to 23. Byte 24 is untouched and still holds the 0 of a new
    // buffer.
    EXPECT_EQ(static_cast<uint8_t*>(nested)[24], 0);
    // Both locks point into the same storage, so a write through one is seen through the other.
    EXPECT_EQ(static_cast<uint8_t*>(nested) + 16, data);
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(vertices->Unlock(), D3DERR_INVALIDCALL);
    // 60 + 8 = 68 runs past the 64 bytes. The refusal also clears the pointer left over from the
    // earlier lock.
    EXPECT_EQ(vertices->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    // Size 0 means the rest of the buffer, but the offset is still checked and 65 lies beyond the
    // end.
    EXPECT_EQ(vertices->Lock(65, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Recording().log.Count("Lock"), 2u);

    IDirect3DIndexBuffer9* ib = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        &ib, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateIndexBuffer(0, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                        nullptr),
              D3DERR_INVALIDCALL);
    // An extreme length is reported as lack of memory, whereas a wrong format or a zero length is
    // an invalid call.
    EXPECT_EQ(device->CreateIndexBuffer(0xFFFFFFF0u, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &ib, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(ib, nullptr);
}

TEST_F(RecordingTest, DeclarationsAndShadersCopyWhatTheyAreGiven) {
    Open();
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_DEC3N, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END,
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    uint32_t count = 0;
    // Passing null asks for the count alone, so a caller can size its array first. The end marker
    // is counted: two elements plus one make 3.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 3u);
    D3DVERTEXELEMENT9 copy[3] = {};
    declaration->GetDeclaration(copy, &count);
    EXPECT_EQ(std::memcmp(copy, elements, sizeof elements), 0);
    EXPECT_EQ(declaration->Release(), 0u);

    // No element here is an end marker, so creation has to stop searching at its length limit. The
    // array is longer than that limit to keep such a search inside it.
    D3DVERTEXELEMENT9 unended[MAXD3DDECLLENGTH + 2];
    for (D3DVERTEXELEMENT9& element : unended) element = elements[0];
    EXPECT_EQ(device->CreateVertexDeclaration(unended, &declaration), D3DERR_INVALIDCALL);
    const D3DVERTEXELEMENT9 badType[] = {{0, 0, 40, 0, 0, 0}, D3DDECL_END};
    EXPECT_EQ(device->CreateVertexDeclaration(badType, &declaration), D3DERR_INVALIDCALL);

    // The program ends at the end marker, so its length is 4, as the log check below expects. The
    // trailing 99 must not be counted.
    const uint32_t tokens[] = {0xFFFE0101, 7, 8, kShaderEndToken, 99};
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(device->CreateVertexShader(tokens, &vs), D3D_OK);
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreatePixelShader(tokens, &ps), D3D_OK);
    vs->Release();
    ps->Release();
    EXPECT_EQ(device->CreatePixelShader(nullptr, &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps, nullptr);
    EXPECT_TRUE(Recording().log.Contains("CreateVertexShader vs1 4"));
    // Each element is logged as its six fields in structure order. In 1:0:14:0:3:0 the stream is
    // 1, the offset 0, the type DEC3N (14) and the usage NORMAL (3).
    EXPECT_TRUE(Recording().log.Contains("CreateVertexDeclaration decl1 0:0:2:0:0:0 1:0:14:0:3:0"));
}

// The creation line gives the token count, 5 with the version and end tokens included, and the
// instructions follow on indented lines.
TEST_F(RecordingTest, ShaderProgramsAreDisassembledIntoTheLog) {
    Open();
    // vs_1_1: mov r0, v1
    const uint32_t tokens[] = {0xFFFE0101, 0x00000202, 0x800F0000, 0x9000E401, kShaderEndToken};
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(device->CreateVertexShader(tokens, &vs), D3D_OK);
    vs->Release();
    EXPECT_NE(Recording().log.Text().find("CreateVertexShader vs1 5\n  vs_1_1\n  mov r0, v1\n"),
              std::string::npos)
        << Recording().log.Text();
}

TEST_F(RecordingTest, ProfilesLimitDeclarationsAndShaders) {
    const D3DVERTEXELEMENT9 dec3n[] = {{0, 0, D3DDECLTYPE_DEC3N, 0, D3DDECLUSAGE_NORMAL, 0},
                                       D3DDECL_END};
    const D3DVERTEXELEMENT9 ubyte4[] = {{0, 0, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                        D3DDECL_END};
    const uint32_t tokens[] = {kShaderEndToken};
    Open(CapsProfileId::hw_vs11);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device->CreateVertexDeclaration(dec3n, &declaration), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateVertexDeclaration(ubyte4, &declaration), D3D_OK);
    declaration->Release();
    // The first device and its Direct3D object are released here because the second Open creates a
    // new pair.
    device->Release();
    d3d->Release();
    device = nullptr;

    // Software vertex processing reads every type but has no vertex shaders in hardware.
    Open(CapsProfileId::no_tnl, WindowedParams(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ASSERT_EQ(device->CreateVertexDeclaration(dec3n, &declaration), D3D_OK);
    declaration->Release();
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(device->CreateVertexShader(tokens, &vs), D3D_OK);
    vs->Release();
    // 300 registers of four floats each, more than the 96 that hardware vertex processing accepts
    // under hw_vs11.
    float constants[4 * 300] = {};
    EXPECT_EQ(device->SetVertexShaderConstantF(0, constants, 300), D3D_OK);
}

TEST_F(RecordingTest, VertexConstantsStayWithinTheCaps) {
    Open(CapsProfileId::hw_vs11);
    float constants[4 * 8] = {};
    // Registers 88 to 95 end exactly at the limit of 96. Starting at 89 would need register 96.
    EXPECT_EQ(device->SetVertexShaderConstantF(88, constants, 8), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstantF(89, constants, 8), D3DERR_INVALIDCALL);
    // In 32 bits the start plus the count wraps to 0x10, which looks small enough. The range check
    // must refuse it all the same.
    EXPECT_EQ(device->SetVertexShaderConstantF(0xFFFFFFF0u, constants, 0x20), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetPixelShaderConstantF(0, constants, 8), D3D_OK);
    // Eight pixel registers from 0 fit, but from 4 they would reach register 11.
    EXPECT_EQ(device->SetPixelShaderConstantF(4, constants, 8), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9_test
