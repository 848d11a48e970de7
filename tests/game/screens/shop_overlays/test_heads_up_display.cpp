// The heads-up display: its fade and Escape (taken before the in-game
// menu's while it is shown), the Ctrl-click help topic at
// full alpha (once per press), the girl it picks, her face, post, bars and
// portrait where they belong, the portrait read once per girl, nothing over
// the open contacts book or without a current shop, and one Init only.

#include <tuple>

#include "framework/app/key_codes.h"
#include "framework/scene/xml_node.h"
#include "framework/ui/ui_application.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/tutorial_screen.h"
#include "tests/game/screens/shop_overlays/overlay_fixture.h"
#include "tests/support/heads_up_display_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tests/support/sk_city_test_seam.h"

namespace overlay_test {
namespace {

// The width the fixture gives OnResize. The display hangs on the window's right edge, so expected
// x positions are written as distances back from it: kW - 60 is 964.
constexpr float kW = 1024.0f;

// Builds on the overlay fixture, whose SetUp has already run Init on hud and given it to the
// screen manager. The tests drive the display in three ways: through its own calls, through the
// input driver, and by setting its alpha with the test seam so that no fade has to be played
// first. What it did is then read back from the recorded quads, the fake log or its accessors.
class HudTest : public OverlayTest {
protected:
    // A shop whose selected girl is girl 1 at the counter, the panel shown.
    Zinnet* ShowGirl() {
        // The shop has to come first: AddGirl puts the girl into view->scene, and view is null
        // until OpenShop has made it.
        OpenShop();
        Zinnet* girl = AddGirl(1, 0);
        // Joining the staff does not select her. In the shop view the display shows the lead girl,
        // so without this call it would have nobody to show.
        view->scene.Staff().AppointLeadGirl(girl);
        // Sets full alpha directly. At alpha zero the display draws nothing, and these tests
        // render without running any Update first.
        HeadsUpDisplayTestSeam::FadedTo(*hud, 255.0f);
        hud->SetShown(true);
        return girl;
    }
    // A count rather than a yes or no, so that a topic opened twice by one press can be told from
    // one opened once.
    int HelpTopics() const { return int(LinesOf("Help ShowTopic hudmenu").size()); }
    // The untextured vertex at that height and the largest x there.
    static const RwDxIm2DVertex* BarEnd(const std::vector<Drawn>& drawn, float y) {
        // The result points into the caller's vector, so that vector must outlive it; a temporary
        // from Rendered would leave it dangling. It stays null when no untextured vertex lies at
        // that height. Heights are compared exactly, so the caller must pass the very value the
        // display draws at.
        const RwDxIm2DVertex* end = nullptr;
        for (const Drawn& d : drawn)
            for (const RwDxIm2DVertex& v : d.vertices)
                if (!d.raster && v.y == y && (!end || v.x > end->x)) end = &v;
        return end;
    }
};

// A quarter of a second moves the alpha by 512 * 0.25 = 128. Fading in gives 128, then 256 held at
// 255; fading out gives 127, then -1 held at 0. The third step in each direction checks that the
// alpha stays at its limit.
TEST_F(HudTest, FadesAt512UnitsASecondAndEscapeHidesAFullPanelIn255Over512Seconds) {
    const struct {
        bool show;
        float dt;
        float alpha;
    } steps[] = {
        {true, 0.25f, 128.0f},  {true, 0.25f, 255.0f}, {true, 1.0f, 255.0f},
        {false, 0.25f, 127.0f}, {false, 0.25f, 0.0f},  {false, 1.0f, 0.0f},
    };
    // The steps form one sequence on the same display: each starts from the alpha the step before
    // it left, so their order matters.
    for (const auto& step : steps) {
        hud->SetShown(step.show);
        EXPECT_TRUE(hud->Update(step.dt));
        EXPECT_FLOAT_EQ(hud->Alpha(), step.alpha) << step.show << " " << step.dt;
    }
    hud->SetShown(true);
    hud->Update(1.0f);
    // Only the press of Escape belongs to the display. The release is passed on, and so is H,
    // which the radial menu handles; neither may change the request.
    EXPECT_FALSE(hud->OnKey(nullptr, KeyCode::Escape, false));
    EXPECT_FALSE(hud->OnKey(nullptr, KeyCode::H, true));
    EXPECT_TRUE(hud->ShowRequested());
    EXPECT_TRUE(hud->OnKey(nullptr, KeyCode::Escape, true));
    EXPECT_FALSE(hud->ShowRequested());
    // 512 * 0.498 is 254.976, so a trace of alpha is left just before the full fade time.
    hud->Update(0.498f);
    EXPECT_GT(hud->Alpha(), 0.0f);
    // Back to full for an exact measurement. 255 / 512 has an exact float value, and times 512 it
    // gives 255 again, which is why the alpha can be compared with plain equality.
    HeadsUpDisplayTestSeam::FadedTo(*hud, 255.0f);
    hud->Update(255.0f / 512.0f);
    EXPECT_EQ(hud->Alpha(), 0.0f);
}

// The tutorial's "hud" module reaches the display through the screen slot.
TEST_F(HudTest, TheTutorialsHudModuleShowsAndActivatesTheDisplay) {
    TutorialScreen tutorial;
    XmlNode step;
    // A step for some other module comes first, to show that the display answers to the module's
    // name and not to any tutorial step.
    step.SetAttribute("module", "other");
    tutorial.ShowModule(step);
    EXPECT_FALSE(hud->ShowRequested());
    step.SetAttribute("module", "hud");
    tutorial.ShowModule(step);
    EXPECT_TRUE(hud->ShowRequested());
    // Showing the module has to do more than set the request: the screen must also be active and
    // visible to be updated and drawn.
    EXPECT_TRUE(hud->active && hud->visible);
    // Half a second is worth 256 units, enough to reach the limit of 255 from any starting alpha.
    hud->Update(0.5f);
    EXPECT_EQ(hud->Alpha(), 255.0f);
}

// The in-game menu over it lets the shown display take Escape first.
TEST_F(HudTest, EscapeFromTheKeyboardHidesTheShownDisplayBeforeTheInGameMenuOpens) {
    auto* menu = new InGameMenu();
    ASSERT_TRUE(menu->Init());
    app->screens->AddChild(menu);
    // No game mode is set in this test, so both screens are made active by hand.
    menu->active = true;
    hud->active = true;
    hud->SetShown(true);
    // The first press goes to the display and leaves the menu closed. The test runs no Update, so
    // what counts is that the display is asked for, not how far it has faded in.
    driver.Key(KeyCode::Escape);
    EXPECT_FALSE(hud->ShowRequested());
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Closed);
    // The request is gone now, so the same key reaches the menu and opens its index.
    driver.Key(KeyCode::Escape);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::StackPop::All);
}

// The cases sit on both sides of the corner's borders, in window pixels. At scale 1.28 the left
// border falls between 742 and 743 and the lower one between 460 and 461, while row 0 counts as
// outside.
TEST_F(HudTest, CtrlLeftStrictlyInsideTheCornerOpensTheTopicAtFullAlphaOncePerPress) {
    const float s = GetUiScale();
    ASSERT_FLOAT_EQ(s, 1.28f);
    const struct {
        const char* name;
        int x, y;
        bool ctrl;
        float alpha;
        bool opens;
    } cases[] = {
        {"on the panel", int(700 * s), int(100 * s), true, 255.0f, true},
        {"just inside the left edge", 743, 10, true, 255.0f, true},
        {"on the left edge", 742, 10, true, 255.0f, false},
        {"just above the bottom", 900, 460, true, 255.0f, true},
        {"below the bottom", 900, 461, true, 255.0f, false},
        {"on the top row", 900, 0, true, 255.0f, false},
        {"without Ctrl", 900, 100, false, 255.0f, false},
        {"while fading in", 900, 100, true, 254.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog_Clear();
        hud->SetShown(true);
        // Set after SetShown, and just one unit short of full in the last case, which is enough to
        // keep the topic shut.
        HeadsUpDisplayTestSeam::FadedTo(*hud, c.alpha);
        if (c.ctrl) driver.KeyDown(KeyCode::LeftCtrl);
        driver.PointAt(c.x, c.y);
        driver.LeftDown();
        // A frame of zero length lets the display look at the mouse without moving the fade. A
        // longer one would carry the alpha of 254 up to 255 and spoil the fading case.
        hud->Update(0.0f);
        EXPECT_EQ(HelpTopics(), c.opens ? 1 : 0);
        // Held on: not again.
        driver.Move(0, 0);
        hud->Update(0.0f);
        EXPECT_EQ(HelpTopics(), c.opens ? 1 : 0);
        // Button and key are let go inside the loop, so that the next case starts with a fresh
        // press and with Ctrl up unless it asks for it.
        driver.LeftUp();
        if (c.ctrl) driver.KeyUp(KeyCode::LeftCtrl);
    }
    // A second press asks again.
    FakeLog_Clear();
    // The last case left the alpha at 254, where no topic opens.
    HeadsUpDisplayTestSeam::FadedTo(*hud, 255.0f);
    driver.KeyDown(KeyCode::LeftCtrl);
    driver.PointAt(900, 100);
    for (int press = 1; press <= 2; ++press) {
        driver.LeftDown();
        hud->Update(0.0f);
        driver.LeftUp();
        // This frame sees the button up and must add no topic itself. The total is read after it:
        // 1 after the first press, 2 after the second.
        hud->Update(0.0f);
        EXPECT_EQ(HelpTopics(), press);
    }
}

// Duty 3 is the grill. With girls 1, 2 and 3 in the kitchen view, 2 and 3 both at the grill, the
// result is 2, the first in staff order, although girl 1 is selected. In the shop view the grill
// is ignored, so an unselected grill girl gives nobody.
TEST_F(HudTest, TheKitchenViewShowsTheFirstGirlOnTheGrillElseTheSelectedGirl) {
    const struct {
        const char* name;
        bool kitchen;
        std::vector<std::pair<int, int>> girls;  // id, duty
        int selected;                            // index, -1 none
        int shown;                               // id, -1 none
    } cases[] = {
        {"shop view", false, {{1, 0}, {2, 3}}, 0, 1},
        {"kitchen view", true, {{1, 0}, {2, 3}, {3, 3}}, 0, 2},
        {"kitchen view without a grill girl", true, {{1, 0}, {2, 2}}, 0, 1},
        {"shop view, nobody selected", false, {{2, 3}}, -1, -1},
        {"kitchen view, nobody", true, {}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, with no shop opened: ShownGirl is called without a display
        // and works from the scene it is handed.
        shop_test::TestShopScene scene;
        ShopSceneTestSeam::LookIntoKitchen(scene, c.kitchen);
        for (const auto& [id, duty] : c.girls) {
            auto* girl = new FakeZinnet();
            // The girl is made without a table entry, so she gets her record id here; it is how
            // the result is recognised below.
            WorkerTestSeam::GiveRecordId(*girl, id);
            girl->AssignDuty(WorkerDuty(duty));
            scene.Staff().Add(girl);
        }
        // Selection waits until the whole staff is in, because it goes by index into the finished
        // list.
        if (c.selected >= 0)
            scene.Staff().AppointLeadGirl(scene.Staff().Girls()[size_t(c.selected)]);
        const Zinnet* shown = HeadsUpDisplay::ShownGirl(scene);
        // Nobody to show comes back as null, which is turned into the table's -1.
        EXPECT_EQ(shown ? shown->RecordId() : -1, c.shown);
    }
}

TEST_F(HudTest, FaceByMoraleAndIconByPostAtTheirPlaces) {
    const struct {
        float morale;
        int duty;
        HeadsUpDisplay::Texture face;
        HeadsUpDisplay::Texture post;
    } cases[] = {
        {0.0f, 0, HeadsUpDisplay::kAngryFace, HeadsUpDisplay::kCounterIcon},
        {99.9f, 1, HeadsUpDisplay::kAngryFace, HeadsUpDisplay::kCounterIcon},
        {100.0f, 2, HeadsUpDisplay::kNeutralFace, HeadsUpDisplay::kCounterIcon},
        {199.9f, 3, HeadsUpDisplay::kNeutralFace, HeadsUpDisplay::kKitchenIcon},
        {200.0f, 0, HeadsUpDisplay::kHappyFace, HeadsUpDisplay::kCounterIcon},
        {300.0f, 3, HeadsUpDisplay::kHappyFace, HeadsUpDisplay::kKitchenIcon},
    };
    Zinnet* girl = ShowGirl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.morale);
        girl->Record()->morale = c.morale;
        girl->AssignDuty(WorkerDuty(c.duty));
        const std::vector<Drawn> drawn = Rendered(*hud);
        // Goes through all five pictures, not just the two expected, so that a second face or icon
        // drawn along with the right one also fails.
        for (int face :
             {HeadsUpDisplay::kAngryFace, HeadsUpDisplay::kNeutralFace, HeadsUpDisplay::kHappyFace,
              HeadsUpDisplay::kCounterIcon, HeadsUpDisplay::kKitchenIcon}) {
            // Of returns nothing for a null texture, so an expected picture that was not loaded
            // fails the count below instead of matching untextured quads.
            const std::vector<Drawn> quads = Of(drawn, hud->Picture(HeadsUpDisplay::Texture(face)));
            const bool expected = face == c.face || face == c.post;
            ASSERT_EQ(quads.size(), expected ? 1u : 0u) << face;
            if (!expected) continue;
            const bool isFace = face == c.face;
            // Face and icon share the left edge at 964; the face is at height 45, the icon at 94.
            EXPECT_EQ(TopLeft(quads[0].vertices),
                      std::make_pair(kW - 60.0f, isFace ? 45.0f : 94.0f));
        }
    }
}

// The gauge is full at 300 and a stat at 100. Half of either gives 25 of the 50 units and a green
// of 127.5, cut to 0x7F; a tenth gives 5 units and 25.5, cut to 0x19. Red has faded out completely
// at the right end.
TEST_F(HudTest, BarsFillFiftyUnitsFromRedToTheirShareOfGreen) {
    const struct {
        float gauge;
        uint32_t stat;  // each of the six
        float gaugeEnd;
        uint32_t gaugeColour;
        float statsEnd;
        uint32_t statsColour;
    } cases[] = {
        {300.0f, 100, 50.0f, 0xFF00FF00u, 50.0f, 0xFF00FF00u},
        {150.0f, 50, 25.0f, 0xFF007F00u, 25.0f, 0xFF007F00u},
        {30.0f, 10, 5.0f, 0xFF001900u, 5.0f, 0xFF001900u},
    };
    Zinnet* girl = ShowGirl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        girl->Record()->secondGauge = c.gauge;
        // With the six stats equal, the expected share is simply the value over 100.
        for (uint32_t& stat : girl->Record()->stats) stat = c.stat;
        const std::vector<Drawn> drawn = Rendered(*hud);
        // The first height is the gauge's bar, the second the stats'. Both start at kW - 72 = 952,
        // so a half-full bar ends at 977.
        for (const auto& [top, width, colour] : {std::tuple{195.0f, c.gaugeEnd, c.gaugeColour},
                                                 std::tuple{222.0f, c.statsEnd, c.statsColour}}) {
            const RwDxIm2DVertex* end = BarEnd(drawn, top);
            ASSERT_NE(end, nullptr) << top;
            EXPECT_FLOAT_EQ(end->x, kW - 72.0f + width) << top;
            EXPECT_EQ(end->colour, colour) << top;
        }
    }
    // The left end is red at the panel's alpha.
    HeadsUpDisplayTestSeam::FadedTo(*hud, 128.0f);
    const std::vector<Drawn> drawn = Rendered(*hud);
    bool redLeft = false;
    for (const Drawn& d : drawn)
        for (const RwDxIm2DVertex& v : d.vertices)
            redLeft |= !d.raster && v.x == kW - 72.0f && v.y == 195.0f && v.colour == 0x80FF0000u;
    EXPECT_TRUE(redLeft);
}

TEST_F(HudTest, ThePortraitIsReadOncePerGirlAndDrawnInItsOwnSizeUnderThePanel) {
    Zinnet* first = ShowGirl();
    Zinnet* second = AddGirl(2, 0);
    // Has to be set before she is first shown, since her portrait is looked up just once.
    second->Record()->headsup = "no_such_picture";
    for (int frame = 0; frame < 3; ++frame) Rendered(*hud);
    // Three frames make one entry. The second girl is on the staff but has not been shown, so she
    // has none yet.
    ASSERT_EQ(hud->PortraitCount(), 1u);
    // Takes the portrait by record id from the entry the frames made. The count of 2 further down
    // shows that asking here adds nothing.
    RwTex* portrait = hud->ReadPortrait(1);
    ASSERT_NE(portrait, nullptr);
    const std::vector<Drawn> drawn = Rendered(*hud);
    const std::vector<Drawn> quads = Of(drawn, portrait);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(TopLeft(quads[0].vertices), std::make_pair(kW - 152.0f, 48.0f));
    float right = 0.0f, bottom = 0.0f;
    for (const RwDxIm2DVertex& v : quads[0].vertices) {
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    // The size is measured from the corners and compared with the picture's own pixels: the
    // interface scale of 1.28 is not applied to it.
    EXPECT_FLOAT_EQ(right - (kW - 152.0f), float(portrait->surface->width));
    EXPECT_FLOAT_EQ(bottom - 48.0f, float(portrait->surface->height));
    // The portrait first, the panel over it.
    const RwSurface* panel = hud->Picture(HeadsUpDisplay::kPanel)->surface;
    // Finds whichever of the two pictures was drawn first. Later quads cover earlier ones, so
    // finding the portrait means that the panel lies over it.
    const auto order = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) {
        return d.raster == portrait->surface || d.raster == panel;
    });
    ASSERT_NE(order, drawn.end());
    EXPECT_EQ(order->raster, portrait->surface);

    // A girl without a picture is asked once and drawn without one.
    view->scene.Staff().AppointLeadGirl(second);
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_FALSE(Of(Rendered(*hud), hud->Picture(HeadsUpDisplay::kPanel)).empty());
    // A failed read takes up an entry too. That is what stops the display from looking for the
    // missing picture again on the next frame.
    ASSERT_EQ(hud->PortraitCount(), 2u);
    EXPECT_EQ(hud->ReadPortrait(2), nullptr);
    view->scene.Staff().AppointLeadGirl(first);
    Rendered(*hud);
    // The same pointer as before: showing the second girl neither dropped nor reloaded the first
    // one's portrait.
    EXPECT_EQ(hud->ReadPortrait(1), portrait);
}

TEST_F(HudTest, NothingDrawsOverTheOpenContactsBookWithoutACurrentShopOrAtAlphaZero) {
    ShowGirl();
    // Proves that the set-up draws at all; without it the empty results below would mean little.
    EXPECT_FALSE(Rendered(*hud).empty());
    SKCityTestSeam::GiveContactsBook(*city);
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), SKBlackBook::kPage);
    EXPECT_TRUE(Rendered(*hud).empty());
    // The book still exists but stands at its icon, so it is the open page that blocks the
    // display, not the book itself.
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), SKBlackBook::kIcon);
    EXPECT_FALSE(Rendered(*hud).empty());
    HeadsUpDisplayTestSeam::FadedTo(*hud, 0.0f);
    EXPECT_TRUE(Rendered(*hud).empty());
    // Full alpha again, so that the empty result after this can come only from the missing shop.
    HeadsUpDisplayTestSeam::FadedTo(*hud, 255.0f);
    GetGame().company->SetCurrentShop(nullptr);
    EXPECT_TRUE(Rendered(*hud).empty());
}

TEST_F(HudTest, ASecondInitIsRefusedAndNothingDrawsBeforeInit) {
    // The fixture's SetUp has already run Init on this display.
    EXPECT_FALSE(hud->Init());
    HeadsUpDisplay fresh;
    // Before Init there are no pictures to draw with, and DrawQuad reports that by returning
    // false.
    EXPECT_FALSE(fresh.DrawQuad(0.0f, 0.0f, HeadsUpDisplay::kPanel, 10.0f, 10.0f));
    EXPECT_TRUE(fresh.Init());
    EXPECT_FALSE(fresh.Init());
    // Cleanup takes the display back to its state before Init, so that Init is accepted once more.
    EXPECT_TRUE(fresh.Cleanup());
    EXPECT_TRUE(fresh.Init());
}

}  // namespace
}  // namespace overlay_test
