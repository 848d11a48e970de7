// A 64 x 64 frame drawn only through the layers on the OpenGL device, against
// pixels computed from the blend equations: an opaque far quad in
// "Layer_W0", two half-transparent atomics in "Layer_X0", two half-transparent
// "Layer_3DX" quads and a "Layer_2D" quad over a corner. Each atomic's own
// rendering draws its quad as immediate 3D in its material's colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/render_target.h"
#include "framework/scene/scene_projection.h"
#include "tests/support/gl/gl_engine.h"

namespace {

// 128 of 255 is slightly more than half, so a half-transparent piece contributes 128/255 of its
// colour and leaves 127/255 of what lies beneath.
constexpr uint8_t kHalf = 128;

// Half-open on both axes: x1 and y1 are the first column and row outside, so {0, 0, 64, 64} covers
// the 64 x 64 frame exactly.
struct PixelRect {
    int32_t x0, y0, x1, y1;
    bool Holds(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    // True within one pixel of a side, along that side's length. For x0 = 8 that is columns 7 to
    // 9, from row y0 - 1 to row y1. Expected values skip this band, so rounding of unprojected
    // corners at a border cannot fail a comparison.
    bool OnEdge(int32_t x, int32_t y) const {
        const bool nearX = std::abs(x - x0) <= 1 || std::abs(x - x1) <= 1;
        const bool nearY = std::abs(y - y0) <= 1 || std::abs(y - y1) <= 1;
        return (nearX && y >= y0 - 1 && y <= y1) || (nearY && x >= x0 - 1 && x <= x1);
    }
};

struct Colour {
    uint8_t r, g, b, a;
    // Packs the alpha into the top byte, then red, green and blue: opaque red gives 0xFFFF0000.
    uint32_t Word() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
};

// One coloured quad: where it shows on screen and at which view depth.
struct Piece {
    PixelRect rect;
    float depth;
    Colour colour;
};

// The overlaps carry the test: the two atomics share columns and rows 24 to 39, the two quads
// share columns 12 to 19 and rows 48 to 59, and the corner covers part of the far atomic. The
// quads and the atomics do not touch each other.
const Piece kFar = {{0, 0, 64, 64}, 50.0f, {255, 0, 0, 255}};
const Piece kNearAtomic = {{8, 8, 40, 40}, 10.0f, {0, 255, 0, kHalf}};
const Piece kFarAtomic = {{24, 24, 56, 56}, 20.0f, {0, 0, 255, kHalf}};
const Piece kNearQuad = {{4, 44, 20, 60}, 15.0f, {255, 255, 0, kHalf}};
const Piece kFarQuad = {{12, 48, 22, 62}, 30.0f, {0, 255, 255, kHalf}};
const Piece kCorner = {{44, 16, 64, 32}, 0.0f, {255, 255, 255, kHalf}};

// cull | src << 3 | dst << 7 | function << 11 | depth test << 23 | depth write << 24
constexpr uint32_t kOpaqueStyle = 1 | 2 << 3 | 1 << 7 | 8 << 11 | 3u << 23;
// Differs from kOpaqueStyle in the two blend factors alone. Depth writing stays on, so a near
// blended piece drawn first would hide the farther one instead of mixing with it, which makes a
// wrong order visible in the frame.
constexpr uint32_t kBlendedStyle = 1 | 5 << 3 | 6 << 7 | 8 << 11 | 3u << 23;

// Mixes each channel as over * a + under * (1 - a) and rounds to nearest. Half green over red
// gives 0x7F8000: red keeps 127, green gets 128. The alpha byte of the result stays zero.
uint32_t Blend(uint32_t under, const Colour& over) {
    uint32_t out = 0;
    const float a = float(over.a) / 255.0f;
    // Listed blue first so that index i matches byte i of the packed word.
    const uint8_t channels[3] = {over.b, over.g, over.r};
    for (int i = 0; i < 3; ++i) {
        const float d = float(under >> (8 * i) & 0xFF);
        out |= uint32_t(float(channels[i]) * a + d * (1.0f - a) + 0.5f) << (8 * i);
    }
    return out;
}

// The camera's world corners of a piece, from its pixel rectangle.
void Corners(RwCamera* camera, const Piece& piece, RwInstantVertex out[4]) {
    // Left top, left bottom, right top, right bottom: the order a four-vertex triangle strip needs
    // to fill the rectangle. Any other user of Corners has to draw it as a strip too.
    const RwVec3 pixels[4] = {{float(piece.rect.x0), float(piece.rect.y0), piece.depth},
                              {float(piece.rect.x0), float(piece.rect.y1), piece.depth},
                              {float(piece.rect.x1), float(piece.rect.y0), piece.depth},
                              {float(piece.rect.x1), float(piece.rect.y1), piece.depth}};
    RwVec3 world[4];
    UnprojectFromRaster(world, pixels, 4, camera, nullptr);
    for (int i = 0; i < 4; ++i) out[i] = {world[i], {0, 0, -1}, piece.colour.Word(), 0, 0};
}

// Atomic() prepares a piece and records its corners, a render call reaches DrawPiece through the
// layers, and the frame is read back after the camera update ends. The clumps stay in the fixture
// until TearDown.
class GlLayerTest : public ::testing::Test {
protected:
    // Handed to gl.Start, so the plugins are registered before the fixture creates its first clump
    // or material; Atomic() writes to the framework data of both materials and atomics.
    static bool AttachFramework() {
        return RegisterFrameworkPlugins({FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY, FW_ID_MATERIAL,
                                         FW_ID_CAMERA, 0}) == 1;
    }

    void SetUp() override {
        ASSERT_TRUE(gl.Start(AttachFramework));
        ASSERT_TRUE(LayerManager::Init());
        // Leaves room behind the deepest piece, which lies at depth 50.
        RwCamera_SetFarClip(gl.camera, 100.0f);
        // One empty frame gives the camera its view matrix.
        ASSERT_NE(RwCamera_BeginUpdate(gl.camera), nullptr);
        RwCamera_EndUpdate(gl.camera);
        active = this;
    }

    // Undoes SetUp backwards: the clumps go while the layer manager and the engine are still
    // running.
    void TearDown() override {
        active = nullptr;
        for (RpClump* clump : clumps) RpClump_Destroy(clump);
        LayerManager::Shutdown();
        gl.Stop();
    }

    // An atomic whose own rendering draws the piece in its material's colour
    // (the colour the drawing sees: alpha 254 while patched).
    RpDrawable* Atomic(const Piece& piece, uint8_t layer, uint32_t style) {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        clumps.push_back(clump);
        RwXform* frame = RwXform_Create();
        RwXform_AddChild(clump->xform, frame);
        RwVec3 centre;
        const RwVec3 pixel = {float(piece.rect.x0 + piece.rect.x1) / 2,
                              float(piece.rect.y0 + piece.rect.y1) / 2, piece.depth};
        // The vertices DrawPiece sends are already in world space, so this position does not move
        // the picture. It puts the atomic itself at the piece's depth, where a sort by distance
        // can tell 10 from 20.
        UnprojectFromRaster(&centre, &pixel, 1, gl.camera, nullptr);
        RwXform_Translate(frame, &centre, RW_COMBINE_REPLACE);
        RpDrawable* atomic = RpDrawable_Create();
        RpDrawable_SetXform(atomic, frame);
        // A single triangle that is never drawn; the geometry is here to carry the material whose
        // colour DrawPiece reads.
        RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
        RpSurfaceMat* material = RpSurfaceMat_Create();
        material->colour = {piece.colour.r, piece.colour.g, piece.colour.b, piece.colour.a};
        FwMaterialStyle_Of(material)->word = style;
        RpGeomData_SetTriangleMaterial(geometry, 0, material);
        // Drops the creator's reference; the geometry keeps the material alive, as DrawPiece
        // relies on. The geometry is released to the atomic in the same way below.
        RpSurfaceMat_Destroy(material);
        RpDrawable_SetGeometry(atomic, geometry, 0);
        RpGeomData_Destroy(geometry);
        RpClump_AddDrawable(clump, atomic);
        atomic->render = DrawPiece;
        LayerManager::SetupClump(clump);
        // Written after SetupClump so that the layer asked for is the one that stands.
        FwAtomicData_Of(atomic)->layerIndex = layer;
        Corners(gl.camera, piece, corners[atomic].v);
        return atomic;
    }

    // A render callback receives just the atomic, so it finds the fixture, and with it the stored
    // corners, through active. It must not run outside SetUp and TearDown.
    static RpDrawable* DrawPiece(RpDrawable* atomic) {
        // Read at draw time rather than taken from the piece, so a change made to the material's
        // colour for the duration of the draw reaches the vertices.
        const RwColour32 colour = atomic->geometry->matList.materials[0]->colour;
        RwInstantVertex* v = active->corners[atomic].v;
        for (int i = 0; i < 4; ++i)
            v[i].colour = Colour{colour.red, colour.green, colour.blue, colour.alpha}.Word();
        SendRenderState(RW_STATE_TEXTURE_RASTER, 0);
        // The null matrix leaves the vertices in world space. Render and End belong to a
        // successful Transform and are skipped when it fails.
        if (RwInstantDraw_Transform(v, 4, nullptr, RW_IM3D_POSITIONS | RW_IM3D_COLOURS)) {
            RwInstantDraw_Render(RW_PRIM_TRIANGLE_STRIP);
            RwInstantDraw_End();
        }
        return atomic;
    }

    void Quad3DX(const Piece& piece) {
        auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3DX));
        // Corners writes straight into the four vertices the layer hands out, so nothing is copied
        // afterwards.
        Corners(gl.camera, piece, layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4, 0x18, nullptr));
    }

    void Corner2D() {
        auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
        // Source-alpha blending as in Blend, with the depth test off so that the quad covers
        // whatever was drawn before it.
        for (const auto& [state, value] :
             {RwRenderStateValue{RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
              {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
              {RW_STATE_VERTEX_ALPHA, 1},
              {RW_STATE_DEPTH_TEST, 0}}) {
            layer->SetState(state, value);
        }
        const PixelRect& r = kCorner.rect;
        // The quad sits at the far end of the depth range, where a depth test would reject it
        // behind the scene; the state set above lets it show.
        const float z = RwEngine->driver.depthFar, rhw = 1.0f / gl.camera->nearClip;
        const uint32_t c = kCorner.colour.Word();
        RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
        v[0] = {float(r.x0), float(r.y0), z, rhw, c, 0, 0};
        v[1] = {float(r.x0), float(r.y1), z, rhw, c, 0, 0};
        v[2] = {float(r.x1), float(r.y0), z, rhw, c, 0, 0};
        v[3] = {float(r.x1), float(r.y1), z, rhw, c, 0, 0};
    }

    // Makes fresh atomics on each call. Those of an earlier call stay in clumps but are not
    // submitted again, so they add nothing to the second frame.
    std::vector<uint32_t> DrawScene(bool reversed) {
        RpDrawable* far = Atomic(kFar, LAYER_W0, kOpaqueStyle);
        RpDrawable* nearAtomic = Atomic(kNearAtomic, LAYER_X0, kBlendedStyle);
        RpDrawable* farAtomic = Atomic(kFarAtomic, LAYER_X0, kBlendedStyle);
        const RwColour32 black = {0, 0, 0, 255};
        RwCamera_Clear(gl.camera, &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        EXPECT_NE(RwCamera_BeginUpdate(gl.camera), nullptr);
        // Near, far, then the opaque backdrop: drawn directly in this order, the red quad would
        // come last. The reversed run submits back to front, and swaps the two quads as well.
        std::vector<RpDrawable*> atomics = {nearAtomic, farAtomic, far};
        if (reversed) std::reverse(atomics.begin(), atomics.end());
        for (RpDrawable* atomic : atomics) atomic->render(atomic);
        if (reversed) {
            Quad3DX(kFarQuad);
            Quad3DX(kNearQuad);
        } else {
            Quad3DX(kNearQuad);
            Quad3DX(kFarQuad);
        }
        Corner2D();
        RwCamera_EndUpdate(gl.camera);
        return gl.ReadFrame();
    }

    // Applies the pieces in layer order, and back to front within a layer. At (30, 30) blue over
    // red gives 0x7F0080, then green over that gives 0x3F8040; the opposite order would leave more
    // blue than green.
    static uint32_t Expected(int32_t x, int32_t y) {
        for (const Piece* p : {&kFar, &kNearAtomic, &kFarAtomic, &kNearQuad, &kFarQuad, &kCorner}) {
            if (p->rect.OnEdge(x, y)) return test::kAnyPixel;
        }
        // The opaque far quad covers the whole frame, so each pixel starts from its red.
        uint32_t pixel = 0xFF0000;
        for (const Piece* p : {&kFarAtomic, &kNearAtomic, &kFarQuad, &kNearQuad, &kCorner}) {
            if (p->rect.Holds(x, y)) pixel = Blend(pixel, p->colour);
        }
        return pixel;
    }

    static inline GlLayerTest* active = nullptr;
    test::GlEngine gl{test::kFrameSize};
    std::vector<RpClump*> clumps;
    // Placed once with the camera's own rasters: a target's are smaller.
    struct Quad {
        RwInstantVertex v[4];
    };
    // Filled by Atomic() and read by DrawPiece, which looks up the atomic it was called with.
    std::map<RpDrawable*, Quad> corners;
};

TEST_F(GlLayerTest, LayersDrawInTheirOrderWhateverTheSubmissionOrder) {
    const std::vector<uint32_t> frame = DrawScene(false);
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(frame, test::kFrameSize, Expected, 2), 0);
    // Compares whole frames for equality, border pixels included, which the check against Expected
    // leaves open.
    EXPECT_EQ(DrawScene(true), frame);
}

TEST_F(GlLayerTest, ARenderTargetShowsItsPictureAsAScreenRectangle) {
    RenderTarget target;
    // The rectangle is position and size: 32 x 32 pixels from (16, 16), which shows on screen as
    // columns and rows 16 to 47.
    ASSERT_TRUE(target.CreateWithClip({16, 16, 32, 32}, gl.camera->nearClip, 100.0f));
    target.clearColour = {0, 0, 255, 255};
    // Half the target's view: the left half at depth 10.
    RpDrawable* half = Atomic({{0, 0, 32, 64}, 10.0f, {0, 255, 0, 255}}, LAYER_W0, kOpaqueStyle);
    const RwColour32 red = {255, 0, 0, 255};
    RwCamera_Clear(gl.camera, &red, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    ASSERT_EQ(target.Begin(gl.camera), gl.camera);
    half->render(half);
    ASSERT_EQ(target.End(gl.camera), gl.camera);
    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    const PixelRect shown = {16, 16, 48, 48}, green = {16, 16, 32, 48};
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) {
                      if (shown.OnEdge(x, y) || green.OnEdge(x, y)) return test::kAnyPixel;
                      // Outside the target the camera's own red clear remains; inside, the half
                      // without the quad shows the target's blue clear colour.
                      if (!shown.Holds(x, y)) return 0xFF0000u;
                      return green.Holds(x, y) ? 0x00FF00u : 0x0000FFu;
                  },
                  2),
              0);
}

}  // namespace
