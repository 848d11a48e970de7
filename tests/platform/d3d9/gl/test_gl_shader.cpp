// Translated vertex and pixel programs: the generator's one-bone skinning program with a
// directional light draws what the fixed-function pipeline draws for the same bone,
// light and material; a ps_1_1 program combines a texture and the diffuse colour.
#include <cmath>
#include <cstring>
#include <string>

#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3dx/shader_assembler.h"
#include "tests/platform/d3d9/gl/gl_fixture.h"
#include "tests/support/shader_listings.h"

namespace gl_test {
namespace {

// Two of the tests assemble shader text into tokens, create a shader object from them, bind it and
// compare the pixels read back with a reference: the fixed-function image in one, a constant
// colour in the other. The third test binds no shader and compares the device's program count
// across state changes. State set on device_ carries over from one draw to the next within a test,
// so the order of the calls is part of each test.
struct SkinVertex {
    float x, y, z;
    uint8_t indices[4];
    float nx, ny, nz;
};

// Returns an empty vector when assembly fails, so callers must check for that before passing the
// tokens on. The message text is dropped, and whichever buffers were handed out are released on
// both paths.
std::vector<uint32_t> Assemble(const char* text) {
    d3dx::ID3DXBuffer* shader = nullptr;
    d3dx::ID3DXBuffer* errors = nullptr;
    std::vector<uint32_t> tokens;
    if (d3dx::D3DXAssembleShader(text, static_cast<uint32_t>(std::strlen(text)), nullptr, nullptr,
                                 d3dx::D3DXSHADER_SKIPOPTIMIZATION, &shader, &errors) == D3D_OK) {
        const auto* words = static_cast<const uint32_t*>(shader->GetBufferPointer());
        // GetBufferSize counts bytes, hence the division by 4 to get words. The words are copied
        // because the buffer is released before the function returns.
        tokens.assign(words, words + shader->GetBufferSize() / 4);
    }
    if (shader != nullptr) shader->Release();
    if (errors != nullptr) errors->Release();
    return tokens;
}

using ShaderTest = GlDeviceTest;

TEST_F(ShaderTest, OneBoneProgramDrawsLikeTheFixedFunctionPipeline) {
    // Bone 1 (registers 10-12, blend index 3): a turn of 30 degrees about z and a shift.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // Vectors are rows here, so the shift sits in row 3. The corner (-0.6, 0.6) goes to x = -0.6c
    // - 0.6s + 0.1 = -0.72 and y = -0.6s + 0.6c - 0.05 = 0.17; all four corners stay inside the
    // clip range.
    D3DMATRIX bone{};
    bone.m[0][0] = c;
    bone.m[0][1] = s;
    bone.m[1][0] = -s;
    bone.m[1][1] = c;
    bone.m[2][2] = 1.0f;
    bone.m[3][0] = 0.1f;
    bone.m[3][1] = -0.05f;
    bone.m[3][3] = 1.0f;
    const float direction[3] = {0.48f, -0.36f, 0.8f};  // unit length
    const float lightColour[4] = {0.6f, 0.5f, 0.4f, 0.0f};
    const uint32_t ambient = 0xFF336699;

    std::vector<SkinVertex> quad;
    const float corners[4][2] = {{-0.6f, 0.6f}, {0.6f, 0.6f}, {-0.6f, -0.6f}, {0.6f, -0.6f}};
    for (const auto& corner : corners) {
        // The normals lean outwards by corner, so the lighting varies over the quad: after the
        // bone's turn the diffuse factor runs from about 0.45 at the lower right to 0.97 at the
        // upper left. A uniform normal would hide errors in turning it.
        const float nx = corner[0] * 0.5f, ny = corner[1] * 0.5f, nz = -0.8f;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // The blend index counts registers, not bones: 3 on top of the first bone's register 7
        // gives 10, where bone 1 starts.
        quad.push_back(
            {corner[0], corner[1], 0.5f, {3, 0, 0, 0}, nx / length, ny / length, nz / length});
    }
    // Both pipelines draw through this, with the same vertices and declaration. The clear keeps
    // the first image from showing through in the second.
    const auto draw = [&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(SkinVertex));
    };
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The offsets must follow SkinVertex: 12 bytes of position, 4 index bytes, then the normal at
    // 16.
    device_->SetVertexDeclaration(
        MakeDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                         {0, 12, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                         {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}}));

    // Fixed function: the bone as the world matrix, white material, the light.
    device_->SetTransform(D3DTS_WORLD, &bone);
    // Emissive and specular stay zero, so the colour comes only from ambient plus diffuse light.
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device_->SetMaterial(&material);
    device_->SetRenderState(D3DRS_AMBIENT, ambient);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {lightColour[0], lightColour[1], lightColour[2], lightColour[3]};
    light.Direction = {direction[0], direction[1], direction[2]};
    device_->SetLight(0, &light);
    device_->LightEnable(0, 1);
    ASSERT_EQ(draw(), D3D_OK);
    const Image fixed = ReadBackBuffer();
    // The centre pixel lies inside the turned quad. Without this check, two draws that both left
    // only the clear colour would match.
    EXPECT_FALSE(Near(fixed.At(32, 32), 0xFF000000, 8));

    // The program, with the same data in its constants.
    const std::vector<uint32_t> tokens = Assemble(test::kOneBoneOneLightListing);
    ASSERT_FALSE(tokens.empty());
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(device_->CreateVertexShader(tokens.data(), &shader), D3D_OK);
    owned_.push_back(shader);
    // Registers 0-3 hold the view-projection matrix, 4 the ambient colour, 5 the light direction,
    // 6 its colour, 7-9 bone 0 and 10-12 bone 1.
    float constants[13][4] = {};
    for (int i = 0; i < 4; ++i) constants[i][i] = 1.0f;  // view x projection: identity
    const Colour ambientColour = Unpack(ambient);
    // Copies a whole register, so Colour has to begin with four floats in red, green, blue, alpha
    // order.
    std::memcpy(constants[4], &ambientColour, sizeof constants[4]);
    std::memcpy(constants[5], direction, sizeof direction);
    std::memcpy(constants[6], lightColour, sizeof lightColour);
    // The factor of 99 makes a wrong bone choice visible: reading these registers would throw the
    // quad far out of place.
    constants[7][0] = constants[8][1] = constants[9][2] = 99.0f;  // bone 0: not read
    // Each register takes one column of the matrix, so a dot product with (x, y, z, 1) gives one
    // coordinate. Register 10 becomes (c, -s, 0, 0.1).
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row) constants[10 + column][row] = bone.m[row][column];
    ASSERT_EQ(device_->SetVertexShaderConstantF(0, constants[0], 13), D3D_OK);
    ASSERT_EQ(device_->SetVertexShader(shader), D3D_OK);
    ASSERT_EQ(draw(), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [&](uint32_t x, uint32_t y) { return fixed.At(x, y); }, 2));
}

// r0 = t0 * v0 with the texture's alpha replaced by 1 - t0.a, through the shared
// alpha test.
TEST_F(ShaderTest, PixelProgramCombinesTextureAndColour) {
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0x40FF8000});
    ASSERT_NE(texture, nullptr);
    // The order matters: mul writes all four channels of r0, then mov replaces only its alpha.
    const std::vector<uint32_t> tokens = Assemble(
        "ps_1_1\n"
        "tex t0\n"
        "mul r0, t0, v0\n"
        "mov r0.a, 1-t0.a\n");
    ASSERT_FALSE(tokens.empty());
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(device_->CreatePixelShader(tokens.data(), &shader), D3D_OK);
    owned_.push_back(shader);
    Unlit();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, texture);
    device_->SetPixelShader(shader);
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so edges at -0.5 and 63.5 cover pixels 0
    // to 63 exactly. With texel 0x40FF8000 the product is red FF x 80 = 80, green 80 x 80 = 40,
    // blue 00 x FF = 00, and alpha is FF - 40 = BF.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFF8080FF, 0.0f, 0.0f},
                            {63.5f, -0.5f, 0.5f, 1.0f, 0xFF8080FF, 1.0f, 0.0f},
                            {-0.5f, 63.5f, 0.5f, 1.0f, 0xFF8080FF, 0.0f, 1.0f},
                            {63.5f, 63.5f, 0.5f, 1.0f, 0xFF8080FF, 1.0f, 1.0f}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [](uint32_t, uint32_t) { return Argb(0xBF, 0x80, 0x40, 0x00); }, 2));
    // Alpha test after the program: 0xBF is not above 0xC0.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 0xC0);
    // The back buffer still holds the first draw's pixels; without this clear, a rejected draw
    // would leave them there.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [](uint32_t, uint32_t) { return 0xFF000000u; }, 0));
}

// Programs are linked once per distinct state: redrawing, or changing a value the
// programs read as a uniform, links nothing new.
TEST_F(ShaderTest, CachesProgramsByState) {
    auto* device = static_cast<GlDevice*>(device_);
    Unlit();
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
    };
    const Vertex triangle[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF}, {60, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 60, 0.5f, 1, 0xFFFFFFFF}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    // The baseline is taken after a first draw, and the later checks are relative to it.
    const size_t linked = device->ProgramCount();
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF123456);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x20);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device->ProgramCount(), linked);
    // Flat shading does need a program of its own, hence exactly one more.
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device->ProgramCount(), linked + 1);
    // Going back must find the first program again, which shows that the flat one was added beside
    // it and did not replace it.
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device->ProgramCount(), linked + 1);
}

}  // namespace
}  // namespace gl_test
