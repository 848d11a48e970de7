/*
 * Checks the text log the recording device keeps of its calls, and the conditions under which it
 * accepts a draw. A draw is judged against the state set before it: an open scene, the vertex
 * layout, the bound streams with their strides and offsets, and the indices. Buffers here are
 * sized to hold an exact number of vertices or indices, so the difference between a passing and a
 * failing draw is often a single element. A refused draw is still logged, with its error code.
 */
#include <gtest/gtest.h>

#include <bit>

#include "recording_fixture.h"

namespace d3d9_test {
namespace {

// Adds buffer helpers to the fixture. They check with EXPECT because ASSERT can only be used in
// functions returning void; a failed creation is reported and a null reference returned.
class RecordingLogTest : public RecordingTest {
protected:
    Ref<IDirect3DVertexBuffer9> VertexBuffer(uint32_t length) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                             &buffer, nullptr),
                  D3D_OK);
        return Ref<IDirect3DVertexBuffer9>(buffer);
    }
    Ref<IDirect3DIndexBuffer9> IndexBuffer(uint32_t length) {
        IDirect3DIndexBuffer9* buffer = nullptr;
        EXPECT_EQ(device->CreateIndexBuffer(length, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_MANAGED, &buffer, nullptr),
                  D3D_OK);
        return Ref<IDirect3DIndexBuffer9>(buffer);
    }
};

TEST_F(RecordingLogTest, OneStableLinePerCall) {
    Open();
    Ref<IDirect3DTexture9> texture = Texture(4, 4, 0, D3DFMT_DXT1);
    // Room for four vertices at the stride of 36 set below, which is what makes the last draw
    // fail.
    Ref<IDirect3DVertexBuffer9> vertices = VertexBuffer(36 * 4);
    // Twelve bytes are six 16-bit indices, just enough for two triangles in a list.
    Ref<IDirect3DIndexBuffer9> indices = IndexBuffer(12);
    D3DMATRIX world{};
    for (int i = 0; i < 4; ++i) world.m[i][i] = 1.0f;
    world.m[3][0] = -2.5f;
    // The negative zero has to appear as plain 0 in the log, so that a sign with no numeric effect
    // does not change a line.
    const float constants[8] = {1, 0.5f, -0.0f, 3, 4, 5, 6, 7};
    D3DMATERIAL9 material = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0};
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    light.Falloff = 1;

    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    // Render states are passed as 32-bit words, so a float goes in as its bit pattern. The log
    // turns it back into 12.5, while the ambient colour is written in hexadecimal and the depth
    // switch in decimal.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<uint32_t>(12.5f));
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF000000);
    device->SetTexture(0, texture.get());
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetMaterial(&material);
    device->SetLight(0, &light);
    // The 5 is logged as 1: the flag is reduced to on or off.
    device->LightEnable(0, 5);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    device->SetStreamSource(0, vertices.get(), 0, 36);
    device->SetIndices(indices.get());
    // The count is in registers of four floats, so 2 uses the whole array of eight.
    device->SetVertexShaderConstantF(4, constants, 2);
    device->BeginScene();
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);  // six vertices of four: refused
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->SetTexture(0, nullptr);

    // The text begins with CreateTexture, so nothing from opening the device is left in the log.
    // Objects are named by kind and number, not by address, which keeps lines the same from run to
    // run. The matrix is written row by row, placing -2.5 thirteenth, and 0x8876086C is
    // D3DERR_INVALIDCALL.
    EXPECT_EQ(Log(),
              "CreateTexture tex1 4 4 0 0x0 DXT1 1\n"
              "CreateVertexBuffer vb1 144 0x8 0x0 1\n"
              "CreateIndexBuffer ib1 12 0x8 101 1\n"
              "SetRenderState 7 1\n"
              "SetRenderState 139 0xFFFFFFFF\n"
              "SetRenderState 36 12.5\n"
              "SetTextureStageState 1 11 0x30000\n"
              "SetSamplerState 0 4 0xFF000000\n"
              "SetTexture 0 tex1\n"
              "SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 -2.5 0 0 1\n"
              "SetMaterial 1 1 1 1 0.5 0.5 0.5 1 0 0 0 1 0 0 0 1 0\n"
              "SetLight 0 3 1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0 0\n"
              "LightEnable 0 1\n"
              "SetFVF 0x252\n"
              "SetStreamSource 0 vb1 0 36\n"
              "SetIndices ib1\n"
              "SetVertexShaderConstantF 4 2 1 0.5 0 3 4 5 6 7\n"
              "BeginScene\n"
              "DrawIndexedPrimitive 4 0 0 4 0 2\n"
              "DrawPrimitive 5 0 2\n"
              "DrawPrimitive 4 0 2 -> 0x8876086C\n"
              "EndScene\n"
              "Present\n"
              "SetTexture 0 null\n");
    // The refused draw counts too. The next line shows that a name must match in full: "Draw" does
    // not count the calls that merely start with it.
    EXPECT_EQ(Recording().log.Count("DrawPrimitive"), 2u);
    EXPECT_EQ(Recording().log.Count("Draw"), 0u);
    EXPECT_TRUE(Recording().log.Contains("SetIndices ib1"));
}

TEST_F(RecordingLogTest, DrawsCheckSceneBindingsAndRanges) {
    Open();
    // Eight vertices of 24 bytes: position 12, colour 4 and one texture coordinate pair 8. The
    // index buffer holds six indices.
    Ref<IDirect3DVertexBuffer9> vertices = VertexBuffer(24 * 8);
    Ref<IDirect3DIndexBuffer9> indices = IndexBuffer(6 * 2);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetStreamSource(0, vertices.get(), 0, 24);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no scene
    device->BeginScene();
    // Scenes do not nest.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Primitive types run from 1 to 6, so 7 is the first number past the triangle fan.
    EXPECT_EQ(device->DrawPrimitive(7, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2),
              D3DERR_INVALIDCALL);  // no indices
    device->SetIndices(indices.get());
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2), D3D_OK);
    // Two triangles starting at index 1 need indices 1 to 6, but the last one present is 5.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 1, 2),
              D3DERR_INVALIDCALL);  // past the indices
    // Base 4 plus a range of 5 vertices reaches 9, one more than the buffer holds.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 4, 0, 5, 0, 1),
              D3DERR_INVALIDCALL);  // past the vertices
    // A negative base is legal in itself, but with a lowest index of 0 it points before the first
    // vertex.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, -1, 0, 3, 0, 1),
              D3DERR_INVALIDCALL);
    // The largest possible count must be refused too, so the range check has to hold up at the
    // limit of 32 bits.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 0xFFFFFFFFu), D3DERR_INVALIDCALL);

    // A draw from user memory leaves stream 0 and the indices unbound, as the platform does.
    const uint16_t userIndices[3] = {0, 1, 2};
    // Eighteen floats are 72 bytes, or three vertices at the stride of 24.
    const float userVertices[18] = {};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, userIndices,
                                             D3DFMT_INDEX16, userVertices, 24),
              D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // With stream 0 bound again, the refusal that follows can only be due to the missing indices.
    device->SetStreamSource(0, vertices.get(), 0, 24);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 24), D3DERR_INVALIDCALL);
    device->EndScene();
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(RecordingLogTest, DeclarationStreamsAndOffsets) {
    Open();
    // Position comes from stream 0 and colour from stream 1, so a draw needs both streams bound
    // and long enough.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END};
    IDirect3DVertexDeclaration9* made = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &made), D3D_OK);
    Ref<IDirect3DVertexDeclaration9> declaration(made);
    // Four positions of 12 bytes, and 32 bytes of colour: 16 to skip and then four colours of 4
    // bytes.
    Ref<IDirect3DVertexBuffer9> positions = VertexBuffer(12 * 4),
                                colours = VertexBuffer(4 * 4 + 16);
    device->SetVertexDeclaration(declaration.get());
    device->SetStreamSource(0, positions.get(), 0, 12);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2),
              D3DERR_INVALIDCALL);  // stream 1 unbound
    ASSERT_EQ(device->SetStreamSource(1, colours.get(), 16, 4), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Starting at 20 leaves 12 bytes, or three colours, while a strip of two triangles needs four
    // vertices.
    ASSERT_EQ(device->SetStreamSource(1, colours.get(), 20, 4), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetVertexDeclaration(nullptr);
    // The first device and its object are released here because the code below stores new ones in
    // the same members.
    device->Release();
    d3d->Release();

    // Without stream offsets in the caps an offset is refused.
    OpenDirect3D();
    // Changed after the object is opened and before the device is created, so that the device is
    // made with these capabilities.
    Recording().script.profile.caps.DevCaps2 = 0;
    params = WindowedParams();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &params, &device),
              D3D_OK);
    Ref<IDirect3DVertexBuffer9> buffer = VertexBuffer(64);
    // Offset 16 lies well inside the 64 bytes, so the missing capability is what refuses it; the
    // same buffer at offset 0 is accepted.
    EXPECT_EQ(device->SetStreamSource(0, buffer.get(), 16, 16), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetStreamSource(0, buffer.get(), 0, 16), D3D_OK);
    device->SetStreamSource(0, nullptr, 0, 0);
}

}  // namespace
}  // namespace d3d9_test
