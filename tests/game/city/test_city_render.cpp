// The city view's picture on the recording device: what each part is asked
// to draw, the dark bands at the top and bottom, and the glows of the icon
// overlay's open group.

#include <cmath>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/scene/layer_manager.h"
#include "game/fakes/mini_game_host.h"
#include "game/model/rival_shop.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/city_icons_screen_test_seam.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_district_test_seam.h"

namespace city_test {
namespace {

// Renders the loaded Seattle view and checks what it asks for, either as lines of the fakes' log
// or as 2D vertices and render states. The vertex tests hand one drawing method to Drawn2D, which
// runs it inside a camera update and flattens the recorded draws into one list. OfColour then
// picks out one effect by its exact colour, alpha included, and Quads counts the glows in it.
// StateSent searches the states that Drawn2D stored, so it has to follow the draw it asks about.
constexpr uint32_t kBand = 0x50000000u;

class CityRenderTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        LoadSeattle();
        ASSERT_TRUE(LayerManager::Init());
    }
    // The 2D vertices drawn by the call through the camera's layer frame.
    template <class Draw>
    std::vector<RwDxIm2DVertex> Drawn2D(Draw draw) {
        test::EngineCallLog log;
        // As the view's own passes: the camera's view is set, the layers draw at its end.
        EXPECT_TRUE(RwCamera_BeginUpdate(city->Camera()));
        draw();
        RwCamera_EndUpdate(city->Camera());
        // Nothing is read before the update ends, since the layers' draws do not exist until then.
        // Each call replaces the states of the one before.
        states = log.States();
        std::vector<RwDxIm2DVertex> vertices;
        for (const test::EngineCall* call : log.Draws()) {
            // An indexed draw is unrolled through its indices, so a corner shared by two triangles
            // appears twice, as it would in a plain triangle list.
            if (call->kind == test::EngineCall::DrawIndexed2D) {
                for (uint16_t i : call->indices) vertices.push_back(call->vertices.at(i));
            } else {
                vertices.insert(vertices.end(), call->vertices.begin(), call->vertices.end());
            }
        }
        return vertices;
    }
    static std::vector<RwDxIm2DVertex> OfColour(const std::vector<RwDxIm2DVertex>& all,
                                                uint32_t colour) {
        std::vector<RwDxIm2DVertex> kept;
        for (const RwDxIm2DVertex& v : all)
            if (v.colour == colour) kept.push_back(v);
        return kept;
    }
    // Each glow's quad has one corner at texture (0, 0).
    static size_t Quads(const std::vector<RwDxIm2DVertex>& vertices) {
        return size_t(std::count_if(vertices.begin(), vertices.end(),
                                    [](const RwDxIm2DVertex& v) { return v.u == 0 && v.v == 0; }));
    }
    // True if the pair was sent at some point of the last Drawn2D; it does not tell which draw the
    // state was in force for.
    bool StateSent(RwRenderState state, intptr_t value) const {
        return std::find(states.begin(), states.end(), RwRenderStateValue{state, value}) !=
               states.end();
    }

    std::vector<RwRenderStateValue> states;
};

TEST_F(CityRenderTest, EachPartIsAskedToDrawInTurn) {
    city->Render();
    const std::vector<std::string> expected = {"ContextMenu Render"};
    EXPECT_EQ(FakeLog_Lines(), expected);
    EXPECT_FALSE(app->clearColourToo);
}

TEST_F(CityRenderTest, AMiniGameLeavesOnlyTheWorldTheDonsRoomAndANewspaperTakeAll) {
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    city->Render();
    EXPECT_TRUE(FakeLog_Lines().empty());
    // The host is a local, so the shop process has to let go of it before the test returns.
    // Dropping it here also leaves the newspaper as the only reason for the next silence.
    GetShopProcess().runningHost = nullptr;
    FakeLog_Clear();
    GameServices_Setup().newspaperShown = true;
    city->Render();
    EXPECT_TRUE(FakeLog_Lines().empty());
    GameServices_Setup().newspaperShown = false;
    city->Room()->active = true;
    city->Render();
    EXPECT_TRUE(FakeLog_Lines().empty());
}

TEST_F(CityRenderTest, TheBandsScrollTwiceAtTopAndBottomDarkeningWhatIsBelow) {
    app->totalTime = 10.0f;
    const auto bands = OfColour(Drawn2D([this] { city->DrawScreenBands(); }), kBand);
    // Two passes of two strips, each drawn as two triangles.
    ASSERT_EQ(bands.size(), 24u);
    EXPECT_TRUE(StateSent(RW_STATE_SRC_BLEND, RW_BLEND_ZERO));
    EXPECT_TRUE(StateSent(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA));
    EXPECT_TRUE(StateSent(RW_STATE_DEPTH_TEST, 0));
    EXPECT_TRUE(StateSent(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_WRAP));
    const float w = 1024.0f, h = 768.0f;
    const float tw = float(city->Scene().BandTexture()->surface->width);
    const float th = float(city->Scene().BandTexture()->surface->height);
    struct Band {
        float outer, inner, scroll;
    };
    // In drawing order: top and bottom of the first pass, then of the second. The loop below
    // relies on it, taking vertices 6b to 6b + 5 for band b.
    const Band expected[4] = {
        {0, 110, -0.04854102f}, {h, h - 130, -0.04854102f}, {0, 100, 0.03f}, {h, h - 120, 0.03f}};
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        // After 10 seconds the first pass has moved by -0.485 of a texture width and the second by
        // 0.3, in opposite directions. Coordinates outside 0..1 are why the address mode must
        // wrap.
        const float a = 10.0f * expected[b].scroll;
        for (int i = 0; i < 6; ++i) {
            const RwDxIm2DVertex& v = bands[size_t(6 * b + i)];
            const bool outer = v.y == expected[b].outer;
            EXPECT_TRUE(outer || v.y == expected[b].inner) << v.y;
            EXPECT_TRUE(v.x == 0.0f || v.x == w);
            // Across, one texel covers one pixel, so a strip spans w / tw repeats. Down, v stays
            // one texel inside the texture at either end, and the outer edge takes the same row at
            // the top and the bottom, which mirrors the two strips.
            EXPECT_NEAR(v.u, v.x == 0.0f ? a : a + w / tw, 1e-4f);
            EXPECT_NEAR(v.v, outer ? 1.0f - 1.0f / th : 1.0f / th, 1e-6f);
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.rhw, 1.0f / city->Camera()->nearClip);
        }
    }
}

TEST_F(CityRenderTest, GlowsMarkTheOpenGroupsItemsWithRivalsAboveZeroOnly) {
    const SiteList<ShopSite> sites = GetGame().company->GetCity()->GetSites();
    for (size_t i = 0; i < sites.size(); ++i)
        if (sites[i]->GetRival())
            model_kit::ReachRivalReputation(*sites[i]->GetRival(), i == 0 ? 0.0f : 50.0f);
    // At T 0 the pulse is half way: alpha 8 + 32.
    app->totalTime = 0.0f;
    struct Case {
        int group;
        HoverCode code;
        uint32_t colour;
        size_t quads;
    };
    // With code 0 a group shows its full set of glows; the codes 0x0300 and 0x2000 cut it to one,
    // from five in group 0x4002 and from three in 0x4003. Each colour carries alpha 0x28, the 40
    // of the half-way pulse.
    const Case cases[] = {
        {0x4000, 0, 0x2800FF00u, 0}, {0x4001, 0, 0x2800FF00u, 6},
        {0x4002, 0, 0x28FF0000u, 5}, {0x4002, 0x0300, 0x28FF0000u, 1},
        {0x4003, 0, 0x283232FFu, 3}, {0x4003, 0x2000, 0x283232FFu, 1},
        {0x4004, 0, 0x2800FF00u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.group << " " << c.code);
        CityIconsScreenTestSeam::ReadGroupAsOpen(*icons, c.group);
        SKDistrictTestSeam::HoverItem(city->Districts(), c.code);
        const auto glows = OfColour(Drawn2D([this] { city->DrawSelectionHighlights(); }), c.colour);
        EXPECT_EQ(Quads(glows), c.quads);
        if (c.quads) {
            EXPECT_TRUE(StateSent(RW_STATE_DEST_BLEND, RW_BLEND_ONE));
        }
    }
}

TEST_F(CityRenderTest, NothingBehindTheCameraGlows) {
    CityIconsScreenTestSeam::ReadGroupAsOpen(*icons, 0x4003);
    // The camera looks along +z from z 200. The same group gives three glows in the view the city
    // loads with, so an empty list here comes from the direction alone.
    const RwVec3 eye{0.0f, 150.0f, 200.0f}, away{0.0f, 150.0f, 400.0f}, up{0.0f, 1.0f, 0.0f};
    XformLookAt(city->Camera()->object.xform, &eye, &away, &up);
    const auto glows = OfColour(Drawn2D([this] { city->DrawSelectionHighlights(); }), 0x283232FFu);
    EXPECT_TRUE(glows.empty());
}

TEST_F(CityRenderTest, TheGlowsAlphaPulsesBetweenEightAndSeventyTwo) {
    CityIconsScreenTestSeam::ReadGroupAsOpen(*icons, 0x4003);
    // The times are pi/10 and 3 pi/10. Together with the 40 at time 0 they fit 40 + 32 sin(5t): 72
    // at the crest, 8 at the trough.
    for (const auto& [time, alpha] : {std::pair{0.3141593f, 72u}, {0.9424778f, 8u}}) {
        app->totalTime = time;
        const uint32_t colour = (alpha << 24) | 0x3232FFu;
        EXPECT_EQ(Quads(OfColour(Drawn2D([this] { city->DrawSelectionHighlights(); }), colour)),
                  3u);
    }
}

}  // namespace
}  // namespace city_test
