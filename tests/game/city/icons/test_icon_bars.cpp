// The overlay's bars: what each holds in each city, data left out, the
// slide, the centred layout, the tooltips and what is drawn.

#include <utility>

#include "engine/core/render_state.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/hover_tip.h"
#include "game/city/city_icon_groups.h"
#include "game/fakes/shop_view.h"
#include "tests/game/city/icons/icons_fixture.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_black_book_test_seam.h"

namespace icons_test {
namespace {

// Drives the overlay through Init, Update, OnMouse and Render and compares its icons, positions
// and draws with expected values. The bars must be built and laid out before a click, because
// PointAt works out the window pixel from the positions the last Update left. An item has no width
// until a click on icon 0 has opened its bar and time has passed. The drawing tests add the layers
// and turn the engine calls recorded during one frame into a list of draws.
constexpr int kDistricts = CityIconsScreen::kDistricts, kShops = CityIconsScreen::kStores,
              kRivals = CityIconsScreen::kRivals, kWholesale = CityIconsScreen::kSpecials,
              kInfluence = CityIconsScreen::kInfluence;

// Lists the picture names in bar order. An icon without a texture gives an empty name here, so a
// failed comparison shows it by its place.
std::vector<std::string> Pictures(const CityIconGroup& group) {
    std::vector<std::string> names;
    for (const auto& icon : group.Icons()) names.push_back(PictureOf(icon.get()));
    return names;
}

// The type is an icon's number within its bar. It does not close up when a neighbour is left out,
// as the rivals' 0, 1, 3, 4, 6 show below, while the index does.
std::vector<int> Types(const CityIconGroup& group) {
    std::vector<int> types;
    for (const auto& icon : group.Icons()) types.push_back(icon->type);
    return types;
}

TEST_F(IconsTest, EachCityGetsItsBarsAndOnlyStandingRivals) {
    const struct {
        int city;
        const char* sixth;
    } cities[] = {{0, "city_industrial2"}, {1, "city_suburbs"}, {2, "city_suburbs"}};
    // Both reach zero before the first Build, so they get no icon. A rival's type is its site plus
    // one, so types 2 and 5 are missing below and index 2 holds site 2, not site 1.
    model_kit::ReachRivalReputation(*Rival(1), 0.0f);
    model_kit::ReachRivalReputation(*Rival(4), 0.0f);
    for (const auto& c : cities) {
        SCOPED_TRACE(c.city);
        // The company's city stands in for each city in turn and the same overlay is built again.
        // The exact lists therefore also show that Init replaces the icons of the round before
        // instead of adding to them.
        CityDefTestSeam::StandingInFor(*GetGame().company->GetCity(), c.city);
        Build();
        EXPECT_EQ(Pictures(Group(kDistricts)),
                  (std::vector<std::string>{"city", "city_cbd", "city_district", "city_residential",
                                            "city_harbour", "city_industrial1", c.sixth}));
        EXPECT_EQ(Types(Group(kDistricts)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(Types(Group(kRivals)), (std::vector<int>{0, 1, 3, 4, 6}));
        EXPECT_EQ(Group(kRivals).Icon(2)->site, 2);
        EXPECT_EQ(PictureOf(Group(kRivals).Icon(2)), Rival(2)->GetIcon());
        EXPECT_EQ(Pictures(Group(kWholesale)),
                  (std::vector<std::string>{"wholesale", "wholesale_food", "wholesale_clothing",
                                            "don_icon"}));
        EXPECT_EQ(Types(Group(kShops)), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(PictureOf(Group(kShops).Icon(3)), "shop3");
        // The influence bar has no header: its switch sits at index 0 and is highlighted from the
        // start.
        const CityIcon& influence = *Group(kInfluence).Icon(0);
        EXPECT_EQ(influence.type, 4);
        EXPECT_TRUE(influence.highlighted);
        // Headers 59 square at the bar's corner, items 48 square on its bottom line.
        const CityIcon& header = *Group(kDistricts).Icon(0);
        const CityIcon& item = *Group(kDistricts).Icon(1);
        EXPECT_EQ(std::make_pair(header.width, header.height), std::make_pair(59.0f, 59.0f));
        // fullWidth is compared rather than width, since an item of a closed bar is 0 wide.
        EXPECT_EQ(std::make_pair(item.fullWidth, item.y), std::make_pair(48.0f, 11.0f));
        EXPECT_EQ(Group(kDistricts).Top(), 20.0f);
        // The district bar starts at 20 and its header ends at 20 + 59 = 79. The influence switch
        // is 48 high, so its bar starts 11 lower to end at 79 too.
        EXPECT_EQ(Group(kInfluence).Top(), 31.0f);
    }
}

// Tells two kinds of loss apart. An icon's own missing picture leaves icons out and Init still
// succeeds; a missing highlight picture makes Init fail although the seven district icons are
// there.
TEST_F(IconsTest, MissingPicturesLeaveIconsOutOrTheOverlayUnstarted) {
    const struct {
        const char* hidden;
        bool started;
        size_t districtIcons;
    } cases[] = {
        {"Menus/City/city_harbour.png", true, 6},
        {"Menus/City/city.png", true, 0},  // no header, no items
        {"Menus/City/smallIcon_hilight.png", false, 7},
        {"Menus/City/largeIcon_hilight.png", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden);
        HideData(c.hidden);
        EXPECT_EQ(icons->Init(), c.started);
        EXPECT_EQ(Group(kDistricts).Icons().size(), c.districtIcons);
        // The other bars still lay out, centred.
        EXPECT_EQ(icons->Update(0.0f), c.districtIcons > 0);
        // With the district header the row is 4 x 59 + 48 = 284 wide, starts at 512 - 142 = 370
        // and has the shop bar at 429. Without it the row is 225 wide and the shop bar comes
        // first, at 399.5.
        EXPECT_FLOAT_EQ(Group(kShops).Left(), 512.0f - (c.districtIcons ? 284.0f : 225.0f) / 2 +
                                                  (c.districtIcons ? 59.0f : 0.0f));
        RestoreData();
    }
    // With the data back the same overlay builds completely, so a failed Init does not block a
    // later one.
    Build();
    EXPECT_EQ(Pictures(Group(kDistricts))[4], "city_harbour");
}

// Progress is the time slid, from 0 to 0.3 s, handed to the items in order: a width is 48 times
// the share of the item's own 0.05 s that has passed. Closing runs the same count backwards.
TEST_F(IconsTest, ItemsSlideOutOneAfterAnotherAndBack) {
    Build();
    ASSERT_TRUE(Click(kDistricts, 0));
    const CityIconGroup& bar = Group(kDistricts);
    // Six items over 0.3 s: each takes 0.05 s after the one before.
    const struct {
        float dt;
        std::vector<float> widths;
        bool animating;
    } opening[] = {
        {0.0f, {0, 0, 0, 0, 0, 0}, true},          {0.075f, {48, 24, 0, 0, 0, 0}, true},
        {0.1f, {48, 48, 48, 24, 0, 0}, true},      {0.1f, {48, 48, 48, 48, 48, 24}, true},
        {0.0249f, {48, 48, 48, 48, 48, 48}, true},  // all but a sliver
        {0.001f, {48, 48, 48, 48, 48, 48}, false}, {0.5f, {48, 48, 48, 48, 48, 48}, false},
    };
    // The steps add up. 0.075 s is one and a half items, so 48 and 24; 0.175 s is three and a
    // half, 0.275 s five and a half. At 0.2999 s the bar still counts as sliding, and the next
    // step ends it.
    for (const auto& step : opening) {
        icons->Update(step.dt);
        SCOPED_TRACE(bar.Progress());
        // An item begins where the one before it ends at this moment, so x grows by the current
        // widths, starting after the header.
        float x = 59.0f;
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(bar.Icon(k + 1)->width, step.widths[k], 0.1f) << k;
            EXPECT_NEAR(bar.Icon(k + 1)->x, x, 0.5f) << k;
            x += step.widths[k];
        }
        EXPECT_NEAR(bar.Width(), x, 0.5f);
        EXPECT_EQ(bar.IsSliding(), step.animating);
    }
    // The half second step did not carry progress past its end. Otherwise closing would first have
    // to work off the surplus.
    EXPECT_FLOAT_EQ(bar.Progress(), 0.3f);
    ASSERT_TRUE(Click(kDistricts, 0));
    // 0.3 - 0.125 = 0.175 s is left, which is three and a half items: the last item goes in first.
    icons->Update(0.125f);
    EXPECT_NEAR(bar.Icon(3)->width, 48.0f, 0.01f);
    EXPECT_NEAR(bar.Icon(4)->width, 24.0f, 0.01f);
    EXPECT_NEAR(bar.Icon(5)->width, 0.0f, 0.01f);
    // This step is longer than the 0.175 s left and stops at the bare header.
    icons->Update(0.2f);
    EXPECT_FALSE(bar.IsSliding());
    EXPECT_FLOAT_EQ(bar.Width(), 59.0f);
}

TEST_F(IconsTest, TheBarsStayCentredAsOneOpens) {
    Build();
    const int bars[] = {kDistricts, kShops, kRivals, kWholesale, kInfluence};
    // Walks the bars from left to right, each expected to begin where the one before ends, so a
    // gap, an overlap or a wrong order fails as well as a row off its middle.
    const auto expectCentred = [&](float total) {
        float x = 512.0f - total / 2;
        for (int id : bars) {
            EXPECT_FLOAT_EQ(Group(id).Left(), x) << id;
            x += Group(id).Width();
        }
        EXPECT_FLOAT_EQ(x, 512.0f + total / 2);
    };
    expectCentred(4 * 59.0f + 48.0f);
    ASSERT_TRUE(Click(kWholesale, 0));
    icons->Update(0.3f);
    // Three open items widen the row from 284 to 428, so its left end moves from 370 to 298.
    expectCentred(4 * 59.0f + 48.0f + 3 * 48.0f);
}

// The rest time belongs to the bar, not to the icon: it runs on through a click and a change of
// icon, and the tip fades when the mouse leaves the bar.
TEST_F(IconsTest, ATooltipAfterASecondOnTheBarThenEverySecond) {
    Build();
    HoverTip& tip = GetHoverTip();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) icons->Update(0.25f);
    };
    PointAt(kWholesale, 0);
    frames(3);  // the type is taken, then 0.5 s of rest
    // Opens the bar so that icon 2 has an area to point at.
    ASSERT_TRUE(Click(kWholesale, 0));
    icons->Update(0.3f);  // the items out; 0.8 s
    PointAt(kWholesale, 2);
    frames(1);  // another icon of the bar: its text, the rest goes on
    EXPECT_FALSE(tip.visible);
    frames(1);  // 1.05 s
    EXPECT_FALSE(tip.visible);
    frames(1);
    EXPECT_TRUE(tip.visible);
    EXPECT_EQ(tip.text, Unicode::GetText(WholesaleIconGroup::kTooltipTexts[2]));
    // Visibility cannot tell a second showing from the first, so the text is emptied: four
    // quarter-second frames leave it empty and the fifth fills it again.
    tip.text.clear();
    frames(4);
    EXPECT_TRUE(tip.text.empty());
    frames(1);
    EXPECT_EQ(tip.text, Unicode::GetText(WholesaleIconGroup::kTooltipTexts[2]));
    PointAt(kInfluence, 0);
    frames(1);
    EXPECT_TRUE(tip.fading);  // off the wholesale bar
    mouse->SetY(300);
    // Cleared first, or the fade from leaving the wholesale bar would satisfy the check below.
    tip.fading = false;
    frames(1);
    EXPECT_TRUE(tip.fading);
}

TEST_F(IconsTest, TooltipTextsOfEveryBar) {
    Build();
    const CityDef& c = *GetGame().company->GetCity();
    // Icon 0 is the header, so icon n belongs to site n - 1: district 4 is site 3 and rival 2 is
    // site 1. For rivals this index holds because none has been left out here.
    const struct {
        int group;
        size_t index;
        std::u16string text;
    } cases[] = {
        {kDistricts, 0, Unicode::GetText(DistrictIconGroup::kHeaderText)},
        {kDistricts, 4, c.GetSites()[3]->GetFullName()},
        {kShops, 0, Unicode::GetText(ShopIconGroup::kTooltipTexts[0])},
        {kShops, 4, Unicode::GetText(ShopIconGroup::kTooltipTexts[4])},
        {kRivals, 0, Unicode::GetText(CompetitorIconGroup::kHeaderText)},
        {kRivals, 2, c.GetSites()[1]->GetRival()->GetName()},
        {kWholesale, 3, Unicode::GetText(WholesaleIconGroup::kTooltipTexts[3])},
        {kInfluence, 0, Unicode::GetText(InfluenceIconGroup::kTooltipText)},
    };
    for (const auto& tip : cases) {
        SCOPED_TRACE(PictureOf(Group(tip.group).Icon(tip.index)));
        // An item can be pointed at once its bar has slid out. A bar already open is left alone,
        // since another header click would shut it.
        if (tip.index > 0 && !Group(tip.group).IsOpen()) {
            ASSERT_TRUE(Click(tip.group, 0));
            icons->Update(0.3f);
        }
        PointAt(tip.group, tip.index);
        // A step of no time is enough for the bar to take the text under the mouse; the tip itself
        // need not appear.
        icons->Update(0.0f);
        // Without this, a text missing from the table would pass as two equal empty strings.
        EXPECT_FALSE(tip.text.empty());
        EXPECT_EQ(Group(tip.group).HoverText(), tip.text);
    }
}

// Each texture drawn in a frame of the overlay with its first vertex and
// colour.
struct Drawn {
    // The texture raster in force at the draw, or 0 when the frame had set none.
    intptr_t raster;
    float x, y;
    uint32_t colour;
};

class IconsDrawTest : public IconsTest {
protected:
    void SetUp() override {
        IconsTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
    }
    // Goes in the reverse order of SetUp: the layers are shut down before the base fixture takes
    // the application apart.
    void TearDown() override {
        LayerManager::Shutdown();
        IconsTest::TearDown();
    }
    // A draw call does not name its texture, so the last texture raster set is carried along to
    // the draws after it. The log lives just for this call, which keeps other frames out. Render
    // must report success even when it draws nothing.
    std::vector<Drawn> Frame() {
        test::EngineCallLog log;
        EXPECT_TRUE(icons->Render());
        std::vector<Drawn> drawn;
        intptr_t raster = 0;
        for (const test::EngineCall& call : log.Calls()) {
            if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
                raster = call.value;
            else if (call.kind == test::EngineCall::Draw2D)
                drawn.push_back(
                    {raster, call.vertices[0].x, call.vertices[0].y, call.vertices[0].colour});
        }
        return drawn;
    }
    static intptr_t Raster(RwTex* texture) { return RasterState(texture->surface); }
    // Compares the top byte of the first vertex's colour, its alpha, and ignores red, green and
    // blue.
    static bool Has(const std::vector<Drawn>& drawn, intptr_t raster, uint32_t alpha) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
            return d.raster == raster && d.colour >> 24 == alpha;
        });
    }
};

// Shop icon n is enabled while the screen manager holds the view of shop n - 1, so a view of shop
// 1 enables icon 2. The header needs no view.
TEST_F(IconsDrawTest, ShopIconsFollowTheirViewsAndDisabledOnesDrawAtHalfAlpha) {
    FakeShopScreen second(1);
    app->screens->AddChild(&second);
    Build();
    // The tip is shared state outside the overlay, so it is switched off to keep it out of the
    // recorded frame.
    GetHoverTip().visible = false;
    CityIconGroup& shops = Group(kShops);
    std::vector<bool> enabled;
    for (const auto& icon : shops.Icons()) enabled.push_back(icon->enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false, false}));
    ASSERT_TRUE(Click(kShops, 0));
    icons->Update(0.3f);
    // A disabled icon takes no highlight; the click is still the overlay's.
    EXPECT_TRUE(Click(kShops, 3));
    EXPECT_FALSE(shops.Icon(3)->highlighted);
    // A direct request for a disabled icon must not get round the rule for clicks: nothing is
    // highlighted afterwards.
    shops.SetHighlightedIcon(shops.Icon(4));
    EXPECT_EQ(icons->HighlightedIcon(), nullptr);
    EXPECT_TRUE(Click(kShops, 2));
    EXPECT_TRUE(shops.Icon(2)->highlighted);
    const auto drawn = Frame();
    EXPECT_TRUE(Has(drawn, Raster(shops.Icon(2)->texture.get()), 255));
    EXPECT_TRUE(Has(drawn, Raster(shops.Icon(3)->disabledTexture.get()), 128));
    EXPECT_FALSE(Has(drawn, Raster(shops.Icon(3)->texture.get()), 255));
    EXPECT_TRUE(Has(drawn, Raster(icons->LargeHilight()), 255));  // over the open header
    EXPECT_TRUE(Has(drawn, Raster(icons->SmallHilight()), 255));  // over shop 2
    // A shop view gone disables its icon at the next update.
    app->screens->RemoveChild(&second);
    // The icon takes the change in Update. The view is a local of this test, so it has to leave
    // the screen manager before it goes out of scope.
    icons->Update(0.0f);
    EXPECT_FALSE(shops.Icon(2)->enabled);
}

TEST_F(IconsDrawTest, ClosedBarsDrawTheirHeadersOnlyAndNothingUnderTheOpenBook) {
    Build();
    GetHoverTip().visible = false;
    auto drawn = Frame();
    EXPECT_EQ(drawn.size(), 6u);  // four headers, the influence switch and its highlight
    EXPECT_TRUE(Has(drawn, Raster(Group(kInfluence).Icon(0)->texture.get()), 255));
    // An item of a closed bar exists with its texture but is not drawn.
    EXPECT_FALSE(Has(drawn, Raster(Group(kDistricts).Icon(1)->texture.get()), 255));
    AddCity(true);
    // With the book at node 2 the overlay draws nothing at all, while Render still returns true.
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), 2);
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace icons_test
