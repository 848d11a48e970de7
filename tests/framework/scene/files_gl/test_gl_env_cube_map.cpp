// An environment cube map rendered for real on the OpenGL device: a room of
// six differently coloured walls around the render position, each wall with
// a white quarter that shows how its face is turned and mirrored. Every
// texel of every face must show the wall the cube's lookup direction of that
// texel meets (z negated when the map is made with flipZ).

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world.h"
#include "framework/scene/env_cube_map.h"
#include "platform/d3dx/d3dx_texture.h"
#include "tests/support/gl/gl_engine.h"

namespace {

using namespace d3d9;

constexpr int32_t kCubeSize = 16;  // the white quarters end on DXT block edges
constexpr float kHalfSide = 4.0f;
// Off the origin, so that the render position counts.
constexpr RwVec3 kCentre = {3, -2, 5};
constexpr RwColour32 kCubeClear = {128, 128, 128, 255};
constexpr RwColour32 kWhite = {255, 255, 255, 255};
// By axis and side: +x, -x, +y, -y, +z, -z.
constexpr RwColour32 kWalls[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                  {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};

float& Axis(RwVec3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
float Axis(const RwVec3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// A wall of axis a lies at kCentre + side * kHalfSide along a; its white
// quarter is where both following axes (a + 1, a + 2, cyclic) are above
// the centre.
RwColour32 WallColour(int a, float side, float along1, float along2) {
    if (along1 > 0 && along2 > 0) return kWhite;
    return kWalls[2 * a + (side < 0 ? 1 : 0)];
}

uint32_t Rgb(const RwColour32& c) {
    return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// The direction a cube map lookup takes through the centre of texel (x, y)
// of a face: faces +x, -x, +y, -y, +z, -z; columns and rows run as u and v.
RwVec3 LookupDirection(int face, int32_t x, int32_t y) {
    const float u = (float(x) + 0.5f) * 2.0f / kCubeSize - 1.0f;
    const float v = (float(y) + 0.5f) * 2.0f / kCubeSize - 1.0f;
    const RwVec3 directions[6] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v},
                                  {u, -1, -v}, {u, -v, 1},  {-u, -v, -1}};
    return directions[face];
}

// The colour of the wall the world direction meets from the centre.
uint32_t Seen(const RwVec3& d) {
    int a = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(Axis(d, i)) > std::fabs(Axis(d, a))) a = i;
    return Rgb(WallColour(a, Axis(d, a), Axis(d, (a + 1) % 3), Axis(d, (a + 2) % 3)));
}

template <typename T>
T* Array(int32_t count) {
    return static_cast<T*>(RwKernel_Calloc(size_t(count), sizeof(T), RW_HINT_OBJECT | 9));
}

RwVec3 Minus(const RwVec3& a, const RwVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A triangle faces the centre when its corners run counter-clockwise seen
// from there; the device culls the others.
bool FacesTheCentre(const RwVec3* p, const RpTriFace& t) {
    const RwVec3 e1 = Minus(p[t.vertex[1]], p[t.vertex[0]]);
    const RwVec3 e2 = Minus(p[t.vertex[2]], p[t.vertex[0]]);
    const RwVec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                      e1.x * e2.y - e1.y * e2.x};
    const RwVec3 in = Minus(kCentre, p[t.vertex[0]]);
    return n.x * in.x + n.y * in.y + n.z * in.z > 0;
}

// One prelit sector: every wall as four quarters of their own vertices, so
// colours do not blend across the quarter lines.
RpWorld* Room() {
    const RwBounds3 box = {{kCentre.x + kHalfSide, kCentre.y + kHalfSide, kCentre.z + kHalfSide},
                           {kCentre.x - kHalfSide, kCentre.y - kHalfSide, kCentre.z - kHalfSide}};
    RpWorld* world = RpWorld_Create(&box);
    world->format = RP_GEOM_PRELIT;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMatList_Append(&world->matList, material);
    RpSurfaceMat_Destroy(material);
    constexpr int32_t kQuads = 6 * 4;
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    sector->positions = Array<RwVec3>(4 * kQuads);
    sector->prelit = Array<RwColour32>(4 * kQuads);
    sector->triangles = Array<RpTriFace>(2 * kQuads);
    int32_t quad = 0;
    for (int a = 0; a < 3; ++a)
        for (float side : {1.0f, -1.0f})
            for (float q1 : {1.0f, -1.0f})
                for (float q2 : {1.0f, -1.0f}) {
                    const float corners[4][2] = {{0, 0}, {q1, 0}, {q1, q2}, {0, q2}};
                    const int32_t first = 4 * quad;
                    for (int c = 0; c < 4; ++c) {
                        RwVec3& p = sector->positions[first + c];
                        p = kCentre;
                        Axis(p, a) += side * kHalfSide;
                        Axis(p, (a + 1) % 3) += corners[c][0] * kHalfSide;
                        Axis(p, (a + 2) % 3) += corners[c][1] * kHalfSide;
                        sector->prelit[first + c] = WallColour(a, side, q1, q2);
                    }
                    for (int t = 0; t < 2; ++t) {
                        RpTriFace& face = sector->triangles[2 * quad + t];
                        face = {{uint16_t(first), uint16_t(first + 1 + t), uint16_t(first + 2 + t)},
                                0};
                        if (!FacesTheCentre(sector->positions, face))
                            std::swap(face.vertex[1], face.vertex[2]);
                    }
                    ++quad;
                }
    sector->numVertices = 4 * kQuads;
    sector->numTriangles = 2 * kQuads;
    sector->geometryBox = box;
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    RpWorld_BuildSectorMeshes(world);
    return world;
}

// A face's texels as 0xRRGGBB, top row first, through a 32-bit copy; empty
// when a step fails.
std::vector<uint32_t> FaceTexels(RwTex* texture, uint32_t face) {
    auto* cube = static_cast<IDirect3DCubeTexture9*>(
        RwDxSurface_BaseTexture(RwDxSurface_Ext(texture->surface)));
    IDirect3DSurface9* from = nullptr;
    IDirect3DTexture9* plain = nullptr;
    IDirect3DSurface9* to = nullptr;
    D3DLOCKED_RECT locked{};
    std::vector<uint32_t> texels;
    if (SUCCEEDED(cube->GetCubeMapSurface(face, 0, &from)) &&
        SUCCEEDED(d3dx::D3DXCreateTexture(RwDx.device, kCubeSize, kCubeSize, 1, 0, D3DFMT_A8R8G8B8,
                                          D3DPOOL_SYSTEMMEM, &plain)) &&
        SUCCEEDED(plain->GetSurfaceLevel(0, &to)) &&
        SUCCEEDED(d3dx::D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr,
                                                   d3dx::D3DX_DEFAULT, 0)) &&
        SUCCEEDED(to->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        for (int32_t y = 0; y < kCubeSize; ++y)
            for (int32_t x = 0; x < kCubeSize; ++x) {
                const uint8_t* p =
                    static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x;
                texels.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
            }
        to->UnlockRect();
    }
    for (IUnknown* object :
         {static_cast<IUnknown*>(to), static_cast<IUnknown*>(plain), static_cast<IUnknown*>(from)})
        if (object) object->Release();
    return texels;
}

TEST(GlEnvCubeMapTest, EveryFaceShowsTheWallItsLookupDirectionsMeet) {
    test::GlEngine gl(kCubeSize);
    ASSERT_TRUE(gl.Start());
    RpWorld* world = Room();
    ASSERT_NE(world, nullptr);
    for (bool flipZ : {false, true}) {
        SCOPED_TRACE(flipZ ? "flipZ" : "not flipZ");
        RwTex* cube =
            RenderEnvironmentCubeMap(world, nullptr, &kCentre, kCubeSize, &kCubeClear, flipZ);
        ASSERT_NE(cube, nullptr);
        EXPECT_TRUE(RwDxSurface_IsCube(cube->surface));
        EXPECT_TRUE(RwSurface_IsCompressed(cube->surface));
        for (int face = 0; face < 6; ++face) {
            SCOPED_TRACE(face);
            const std::vector<uint32_t> texels = FaceTexels(cube, uint32_t(face));
            ASSERT_EQ(texels.size(), size_t(kCubeSize * kCubeSize));
            const auto expected = [face, flipZ](int32_t x, int32_t y) {
                RwVec3 d = LookupDirection(face, x, y);
                if (flipZ) d.z = -d.z;
                return Seen(d);
            };
            EXPECT_EQ(test::CompareFrame(texels, kCubeSize, expected, 2), 0);
        }
        RwTex_Release(cube);
    }
    RpWorld_Destroy(world);
    gl.Stop();
}

}  // namespace
