// What the recording device's frame shows when read back: drawing filled into the
// target only then, as the states at each draw asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"

namespace d3d9_test {
namespace {

constexpr uint32_t kKey = kBlue;
constexpr uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct RasterVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

struct WorldVertex {
    float x, y, z;
    uint32_t colour;
};

// The pixels of an 8 x 8 frame as rows of characters: '.' for the key colour, 'r' red,
// 'g' green, '?' anything else.
std::vector<std::string> FramePicture(const std::vector<uint32_t>& pixels) {
    std::vector<std::string> rows(8, std::string(8, '?'));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        rows[i / 8][i % 8] = p == kKey ? '.' : p == kRed ? 'r' : p == kGreen ? 'g' : '?';
    }
    return rows;
}

class RecordingRasterTest : public RecordingTest {
protected:
    void SetUp() override {
        OpenSmall();
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->SetFVF(kScreenFvf), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    // A screen-space quad from (x0, y0) to (x1, y1) as a two-triangle strip.
    void Quad(float x0, float y0, float x1, float y1, uint32_t colour) {
        const RasterVertex quad[] = {{x0, y0, 0, 1, colour, 0, 0},
                                     {x1, y0, 0, 1, colour, 1, 0},
                                     {x0, y1, 0, 1, colour, 0, 1},
                                     {x1, y1, 0, 1, colour, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RasterVertex)),
                  D3D_OK);
    }

    // Unlit, unculled world-space vertices through a projection whose w is
    // their z (depth half of it).
    void UseWorldVertices() {
        ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        D3DMATRIX depth{};
        depth.m[0][0] = depth.m[1][1] = depth.m[2][3] = 1.0f;
        depth.m[2][2] = 0.5f;
        ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &depth), D3D_OK);
    }

    // The frame read back between scenes.
    std::vector<std::string> Frame() {
        EXPECT_EQ(device->EndScene(), D3D_OK);
        Ref<IDirect3DSurface9> back = BackBuffer();
        std::vector<std::string> picture = FramePicture(Pixels(back.get()));
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        return picture;
    }
};

TEST_F(RecordingRasterTest, AStripFillsItsQuadWithVertexColourAndBothWindings) {
    Quad(2, 1, 6, 4, kRed);
    const std::vector<std::string> expected = {"........", "..rrrr..", "..rrrr..", "..rrrr..",
                                               "........", "........", "........", "........"};
    EXPECT_EQ(Frame(), expected);
}

TEST_F(RecordingRasterTest, TheCullModeDropsOneWindingOfAList) {
    // Clockwise on screen (y runs down), then the same corners counter-clockwise.
    const RasterVertex clockwise[] = {
        {0, 0, 0, 1, kRed, 0, 0}, {4, 0, 0, 1, kRed, 0, 0}, {0, 4, 0, 1, kRed, 0, 0}};
    const RasterVertex anticlockwise[] = {
        {4, 4, 0, 1, kGreen, 0, 0}, {4, 8, 0, 1, kGreen, 0, 0}, {8, 4, 0, 1, kGreen, 0, 0}};
    struct Case {
        uint32_t cull;
        bool clockwiseShows, anticlockwiseShows;
    };
    for (const Case& c : {Case{D3DCULL_CCW, true, false}, Case{D3DCULL_CW, false, true},
                          Case{D3DCULL_NONE, true, true}}) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        for (const RasterVertex* triangle : {clockwise, anticlockwise})
            ASSERT_EQ(
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(RasterVertex)),
                D3D_OK);
        const std::vector<std::string> frame = Frame();
        EXPECT_EQ(frame[0][0] == 'r', c.clockwiseShows) << c.cull;
        EXPECT_EQ(frame[5][5] == 'g', c.anticlockwiseShows) << c.cull;
    }
}

// A 2 x 1 texture, its left texel clear and its right one opaque green, over the
// whole frame under the alpha test or source-alpha blending: the clear half leaves
// the key colour as it was.
TEST_F(RecordingRasterTest, TextureAlphaUnderTheAlphaTestOrBlendingLeavesTheClearHalf) {
    Ref<IDirect3DTexture9> texture = Texture(2, 1, 1, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t texels[] = {0x00FF0000, kGreen};
    std::memcpy(locked.pBits, texels, sizeof texels);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture.get()), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    struct Case {
        const char* name;
        uint32_t alphaTest, blend;
    };
    for (const Case& c : {Case{"alpha test", 1, 0}, Case{"blend", 0, 1}}) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHAREF, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        const std::vector<std::string> frame = Frame();
        for (const std::string& row : frame) EXPECT_EQ(row, "....gggg") << c.name;
    }
    ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
}

// A triangle in world space through view and projection, into a viewport on the
// right half; a second one behind the eye is clipped away.
TEST_F(RecordingRasterTest, TransformedVerticesLandInTheViewport) {
    UseWorldVertices();
    const D3DVIEWPORT9 right = {4, 0, 4, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&right), D3D_OK);
    D3DMATRIX shift{};  // world: x moved by +1
    for (int i = 0; i < 4; ++i) shift.m[i][i] = 1.0f;
    shift.m[3][0] = 1.0f;
    ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &shift), D3D_OK);
    // After the shift x runs -1..1 (the whole viewport) and y -3..1 (past its top).
    const WorldVertex inFront[] = {{-2, -3, 1, kRed}, {0, 1, 1, kRed},  {-2, 1, 1, kRed},
                                   {-2, -3, 1, kRed}, {0, -3, 1, kRed}, {0, 1, 1, kRed}};
    const WorldVertex behind[] = {{-9, -9, -1, kGreen}, {9, -9, -1, kGreen}, {0, 9, -1, kGreen}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, inFront, sizeof(WorldVertex)), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, behind, sizeof(WorldVertex)), D3D_OK);
    const std::vector<std::string> frame = Frame();
    for (const std::string& row : frame) EXPECT_EQ(row, "....rrrr");
}

// Corners far on both sides of the eye: the cut at the near plane lands on a w
// that rounding takes to zero, and the triangle is dropped rather than divided by it.
TEST_F(RecordingRasterTest, ACutCornerRoundedOntoTheEyeIsNotDrawn) {
    UseWorldVertices();
    const WorldVertex straddling[] = {
        {0, 0, 1.0e20f, kRed}, {0, 0, -1.0e20f, kRed}, {1.0e20f, 1.0e20f, 1.0e20f, kRed}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, straddling, sizeof(WorldVertex)),
              D3D_OK);
    for (const std::string& row : Frame()) EXPECT_EQ(row, "........");
}

// A whole clear forgets what was drawn before it; a partial one lands over it.
TEST_F(RecordingRasterTest, ClearsAfterDrawingKeepTheirOrder) {
    Quad(0, 0, 8, 8, kRed);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
    Quad(0, 0, 4, 8, kRed);
    const D3DRECT top = {0, 0, 8, 2};
    ASSERT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
    Quad(6, 0, 8, 8, kRed);
    const std::vector<std::string> expected = {"ggggggrr", "ggggggrr", "rrrr..rr", "rrrr..rr",
                                               "rrrr..rr", "rrrr..rr", "rrrr..rr", "rrrr..rr"};
    EXPECT_EQ(Frame(), expected);
}

// Frames never cleared: the frame shown last and the one being drawn are kept, what
// came before them is not.
TEST_F(RecordingRasterTest, FramesWithoutAClearKeepTheLastShownOne) {
    for (float corner : {0.0f, 2.0f}) {
        Quad(corner, corner, corner + 2, corner + 2, kRed);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }
    Quad(4, 4, 6, 6, kRed);
    const std::vector<std::string> expected = {"........", "........", "..rr....", "..rr....",
                                               "....rr..", "....rr..", "........", "........"};
    EXPECT_EQ(Frame(), expected);
}

// Green drawn over red across the whole frame: only a draw that writes every pixel
// whatever was there lets the red go unseen.
TEST_F(RecordingRasterTest, ADrawOverTheWholeFrameHidesOnlyWhatItWrites) {
    const auto corner = [](float x, float y, uint32_t colour) {
        return RasterVertex{x, y, 0, 1, colour, 0, 0};
    };
    const auto rectangle = [&](float right, uint32_t colour) {
        return std::vector<RasterVertex>{corner(0, 0, colour),     corner(right, 0, colour),
                                         corner(0, 8, colour),     corner(0, 8, colour),
                                         corner(right, 0, colour), corner(right, 8, colour)};
    };
    constexpr uint32_t kClearGreen = 0x0000FF00;
    struct Case {
        const char* name;
        std::vector<RasterVertex> list;  // two triangles
        uint32_t blend, alphaTest;
        std::string topRow, bottomRow;
    };
    const Case cases[] = {{"opaque", rectangle(8, kGreen), 0, 0, "gggggggg", "gggggggg"},
                          {"blended", rectangle(8, kClearGreen), 1, 0, "rrrrrrrr", "rrrrrrrr"},
                          {"alpha tested", rectangle(8, kClearGreen), 0, 1, "rrrrrrrr", "rrrrrrrr"},
                          {"a column short", rectangle(7, kGreen), 0, 0, "gggggggr", "gggggggr"},
                          {"overlapping halves",
                           {corner(0, 0, kGreen), corner(8, 0, kGreen), corner(0, 8, kGreen),
                            corner(0, 0, kGreen), corner(8, 0, kGreen), corner(8, 8, kGreen)},
                           0,
                           0,
                           "gggggggg",
                           "rrrrrrrg"}};
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), D3D_OK);
    for (const Case& c : cases) {
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHATESTENABLE, 0), D3D_OK);
        Quad(0, 0, 8, 8, kRed);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest), D3D_OK);
        ASSERT_EQ(
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, c.list.data(), sizeof(RasterVertex)),
            D3D_OK);
        const std::vector<std::string> frame = Frame();
        EXPECT_EQ(frame[0], c.topRow) << c.name;
        EXPECT_EQ(frame[7], c.bottomRow) << c.name;
    }
}

class RecordingSampledTargetTest : public RecordingRasterTest {
protected:
    void SetUp() override {
        RecordingRasterTest::SetUp();
        frame_ = BackBuffer();
    }

    void TearDown() override {
        frame_.reset();
        RecordingRasterTest::TearDown();
    }

    // An 8 x 8 texture to draw into, cleared to `argb`.
    Ref<IDirect3DTexture9> Target(uint32_t argb) {
        Ref<IDirect3DTexture9> texture =
            Texture(8, 8, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
        DrawInto(texture.get());
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0), D3D_OK);
        return texture;
    }

    // Draws from here on land in the texture, or the back buffer for null.
    void DrawInto(IDirect3DTexture9* texture) {
        Ref<IDirect3DSurface9> target = texture ? Level(texture, 0) : nullptr;
        ASSERT_EQ(device->SetRenderTarget(0, texture ? target.get() : frame_.get()), D3D_OK);
    }

    // An 8 x 8 plain texture's left half painted `left` and its right half `right`.
    void Paint(IDirect3DTexture9* texture, uint32_t left, uint32_t right) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4,
                            x < 4 ? &left : &right, 4);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    }

    // The whole of `source` copied onto the current target.
    void Copy(IDirect3DTexture9* source) {
        ASSERT_EQ(device->SetTexture(0, source), D3D_OK);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    }

    Ref<IDirect3DSurface9> frame_;
};

// A draw sampling a drawn-into texture shows the texture as it was at the draw,
// whatever is drawn into it or cleared over it before the frame is read; the texture
// itself shows the later change.
TEST_F(RecordingSampledTargetTest, ASampledTextureShowsWhatWasDrawnBeforeTheDraw) {
    const std::vector<std::string> leftHalf(8, "rrrrgggg"), allRed(8, "rrrrrrrr");
    struct Case {
        const char* name;
        float drawnRight;  // the red quad's right edge, over green
        bool clearAfter;   // else a green quad over the whole texture
        std::vector<std::string> sampled, after;
    };
    const std::vector<std::string> allKey(8, "........"), allGreen(8, "gggggggg");
    for (const Case& c : {Case{"part drawn, cleared", 4, true, leftHalf, allKey},
                          Case{"all drawn, cleared", 8, true, allRed, allKey},
                          Case{"part drawn, drawn over", 4, false, leftHalf, allGreen}}) {
        Ref<IDirect3DTexture9> texture = Target(kGreen);
        Quad(0, 0, c.drawnRight, 8, kRed);
        DrawInto(nullptr);
        Copy(texture.get());
        DrawInto(texture.get());
        if (c.clearAfter)
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
        else
            Quad(0, 0, 8, 8, kGreen);
        DrawInto(nullptr);
        EXPECT_EQ(Frame(), c.sampled) << c.name;
        EXPECT_EQ(FramePicture(Pixels(Level(texture.get(), 0).get())), c.after) << c.name;
    }
}

// Texture to texture to frame, both textures cleared afterwards: the frame still
// shows the first one's drawing through the second.
TEST_F(RecordingSampledTargetTest, SampledTexturesChainThroughEachOther) {
    Ref<IDirect3DTexture9> first = Target(kGreen);
    Quad(0, 0, 2, 8, kRed);
    Ref<IDirect3DTexture9> second = Target(kKey);
    Copy(first.get());
    Quad(6, 0, 8, 8, kRed);
    DrawInto(nullptr);
    Copy(second.get());
    for (IDirect3DTexture9* texture : {first.get(), second.get()}) {
        DrawInto(texture);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
    }
    DrawInto(nullptr);
    EXPECT_EQ(Frame(), std::vector<std::string>(8, "rrggggrr"));
}

// A texture drawn from a plain one, then into the frame, and cleared: writing the
// plain one afterwards leaves the frame showing it as it was.
TEST_F(RecordingSampledTargetTest, WritingATextureReadThroughASharedListKeepsItsOldTexels) {
    Ref<IDirect3DTexture9> plain = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    Paint(plain.get(), kGreen, kGreen);
    Ref<IDirect3DTexture9> drawn = Target(kKey);
    Copy(plain.get());
    DrawInto(nullptr);
    Copy(drawn.get());
    DrawInto(drawn.get());
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kKey, 1.0f, 0), D3D_OK);
    DrawInto(nullptr);
    Paint(plain.get(), kRed, kRed);
    EXPECT_EQ(Frame(), std::vector<std::string>(8, "gggggggg"));
}

// A texture let go of once drawn from: its drawing is not kept for it, while the
// frame still shows it.
TEST_F(RecordingSampledTargetTest, ATextureLetGoOfIsNotKeptAlive) {
    const uint32_t live = Recording().liveObjects;
    {
        Ref<IDirect3DTexture9> texture = Target(kGreen);
        Quad(0, 0, 4, 8, kRed);
        DrawInto(nullptr);
        Copy(texture.get());
    }
    EXPECT_EQ(Recording().liveObjects, live);
    EXPECT_EQ(Frame(), std::vector<std::string>(8, "rrrrgggg"));
}

// Textures let go of by the program after kept draws sampled them, straight or through
// drawn-into textures whose lists sample them: nothing stays alive for those draws, and
// the frame, like a drawn-into texture still held, shows them as they were.
TEST_F(RecordingSampledTargetTest, TexturesLetGoOfAfterKeptDrawsAreFreedYetStillShow) {
    const std::vector<std::string> painted(8, "rrrrgggg");
    struct Case {
        const char* name;
        size_t targets;  // drawn into in a row from the plain texture, the last into the frame
        bool holdFirstTarget;
    };
    for (const Case& c :
         {Case{"straight into the frame", 0, false}, Case{"through two targets", 2, false},
          Case{"through a target still held", 1, true}}) {
        const uint32_t live = Recording().liveObjects;
        std::vector<Ref<IDirect3DTexture9>> chain;
        chain.push_back(Texture(8, 8, 1, D3DFMT_A8R8G8B8));
        Paint(chain.back().get(), kRed, kGreen);
        for (size_t i = 0; i < c.targets; ++i) {
            Ref<IDirect3DTexture9> target = Target(kKey);
            Copy(chain.back().get());
            chain.push_back(std::move(target));
        }
        DrawInto(nullptr);
        Copy(chain.back().get());
        Ref<IDirect3DTexture9> held = c.holdFirstTarget ? std::move(chain[1]) : nullptr;
        while (!chain.empty()) chain.pop_back();  // the plain texture last
        EXPECT_EQ(Recording().liveObjects, live + (held != nullptr ? 1 : 0)) << c.name;
        EXPECT_EQ(Frame(), painted) << c.name;
        if (held != nullptr) {
            EXPECT_EQ(FramePicture(Pixels(Level(held.get(), 0).get())), painted) << c.name;
        }
    }
}

}  // namespace
}  // namespace d3d9_test
