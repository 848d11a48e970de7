// Clicks on the overlay's bars (one open at a time, the rivals' header, the
// influence switch, selection and flight), SelectIcon and CloseOpenGroup,
// and the model's calls through the game services.

#include "framework/ui/hover_tip.h"
#include "game/city/city_icon_groups.h"
#include "game/city/city_services.h"
#include "game/fakes/shop_view.h"
#include "tests/game/city/icons/icons_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace icons_test {
namespace {

// Presses the mouse on bar icons, or calls the overlay directly, and checks what follows in the
// overlay, the city view, the sounds and the log. A header press opens or shuts its bar, the
// influence switch flips the city's overlays, and an item press selects in the city view and
// starts the camera. One bar is open at a time, so a single press can change two bars. The city's
// selection group may follow a change of bar only at the next Update, so the order of clicks and
// updates matters.
constexpr int kDistrictBar = CityIconsScreen::kDistricts, kShopBar = CityIconsScreen::kStores,
              kRivalBar = CityIconsScreen::kRivals, kWholesaleBar = CityIconsScreen::kSpecials,
              kInfluenceBar = CityIconsScreen::kInfluence;

TEST_F(IconsTest, OneBarOpensAtATimeEachToggleSoundingAndEveryTakenPressSwallowed) {
    AddCity(false);
    Build();
    CityIconGroup& districts = Group(kDistrictBar);
    CityIconGroup& shops = Group(kShopBar);
    PointAt(kDistrictBar, 0);
    EXPECT_FALSE(icons->OnMouse(mouse, 0, 0, 0, 0, 1));  // a release is not looked at
    EXPECT_TRUE(Press());
    EXPECT_TRUE(districts.IsOpen() && districts.Icon(0)->highlighted);
    EXPECT_EQ(icons->OpenGroupId(), kDistrictBar);
    // Read before any further Update: opening the first bar sets the city's group within the
    // press. The later changes of bar are read after an Update.
    EXPECT_EQ(city->SelectionGroup(), 1);
    EXPECT_EQ(Played(kShick), 1);
    EXPECT_TRUE(Click(kShopBar, 0));
    EXPECT_FALSE(districts.IsOpen() || districts.Icon(0)->highlighted);
    EXPECT_TRUE(shops.IsOpen());
    EXPECT_EQ(icons->OpenGroupId(), kShopBar);
    EXPECT_EQ(Played(kShick), 3);  // the district bar closing, the shop bar opening
    icons->Update(0.0f);
    EXPECT_EQ(city->SelectionGroup(), 2);
    EXPECT_TRUE(Click(kShopBar, 0));
    EXPECT_EQ(icons->OpenGroupId(), 0);
    EXPECT_EQ(Played(kShick), 4);
    icons->Update(0.0f);
    EXPECT_EQ(city->SelectionGroup(), 0);
    // One line for each of the three presses taken. The release logged none, and the press below
    // the bars adds none.
    EXPECT_EQ(Logged(kSwallowed), 3);
    mouse->SetY(300);
    EXPECT_FALSE(Press());
    EXPECT_EQ(Logged(kSwallowed), 3);
}

TEST_F(IconsTest, TheRivalsHeaderStaysShutWithEveryRivalAtZeroButTakesThePress) {
    // Done before Build, which then makes the header alone.
    for (const auto& site : GetGame().company->GetCity()->GetSites())
        model_kit::ReachRivalReputation(*site->GetRival(), 0.0f);
    Build();
    CityIconGroup& rivals = Group(kRivalBar);
    EXPECT_EQ(rivals.Icons().size(), 1u);
    EXPECT_TRUE(Click(kRivalBar, 0));
    EXPECT_FALSE(rivals.IsOpen());
    EXPECT_EQ(Played(kShick), 0);
    EXPECT_EQ(Logged(kSwallowed), 1);
    // The rival comes back without another Build, so the header has to judge by the reputations at
    // the press, not by what Build found.
    model_kit::ReachRivalReputation(*Rival(3), 40.0f);
    EXPECT_TRUE(Click(kRivalBar, 0));
    EXPECT_TRUE(rivals.IsOpen());
    EXPECT_EQ(Played(kShick), 1);
}

TEST_F(IconsTest, TheInfluenceSwitchFlipsTheOverlaysAndItsOwnHighlight) {
    AddCity(false);
    Build();
    CityIcon& influence = *Group(kInfluenceBar).Icon(0);
    // The switch starts highlighted, so the first click hides the overlays and the second shows
    // them again.
    for (bool shown : {false, true}) {
        EXPECT_TRUE(Click(kInfluenceBar, 0));
        EXPECT_EQ(influence.highlighted, shown);
        EXPECT_EQ(city->Districts().OverlaysVisible(), shown);
        // The switch keeps its state in its own flag and never becomes the overlay's highlighted
        // icon.
        EXPECT_EQ(icons->HighlightedIcon(), nullptr);
    }
    EXPECT_EQ(Played(kMouseClick), 2);
    EXPECT_EQ(Played(kShick), 0);
}

TEST_F(IconsTest, AnItemClickSelectsInTheCityAndFliesThere) {
    AddCity(true);
    // The bars are there once the city is loaded; Build is not called.
    icons->Update(0.0f);
    ASSERT_EQ(Group(kRivalBar).Icons().size(), 7u);
    Group(kRivalBar).Icon(1)->site = 4;  // site 0's rival as the weekly step placed it
    // The bar decides the scale of the code: a district's type as it is, a rival's number x 256, a
    // wholesale icon's x 4096. In scenario 3 a rival counts by site instead of type, so the type 1
    // icon moved to site 4 gives (4 + 1) x 256 = 1280 instead of 256.
    const struct {
        int bar;
        size_t index;
        int scenario;
        int code;
        int selectionGroup;
    } cases[] = {
        {kDistrictBar, 3, 0, 3, 1},         {kWholesaleBar, 1, 0, 1 * 4096, 4},
        {kRivalBar, 1, 0, 1 * 256, 3},      {kRivalBar, 1, 3, 5 * 256, 3},
        {kWholesaleBar, 3, 0, 3 * 4096, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.index));
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, c.scenario);
        // A bar still open from the row before is not clicked, as that would shut it.
        if (!Group(c.bar).IsOpen()) {
            ASSERT_TRUE(Click(c.bar, 0));
            icons->Update(0.3f);
        }
        // Moves the camera blend on by a second, so that a flight from the row before is not
        // mistaken for this click's. The log is cleared after the header click so that the item's
        // press alone is counted.
        city->UpdateCameraBlend(1.0f);
        FakeLog_Clear();
        EXPECT_TRUE(Click(c.bar, c.index));
        EXPECT_EQ(uint16_t(city->Districts().HoveredCode()), c.code);
        EXPECT_EQ(city->SelectionGroup(), c.selectionGroup);
        EXPECT_TRUE(city->CameraControl().Blending()) << "flying";
        EXPECT_EQ(icons->HighlightedIcon(), Group(c.bar).Icon(c.index));
        EXPECT_EQ(Logged(kSwallowed), 1);
    }
    // The Don's icon also gives his mood in the city's tooltip line.
    Company& company = *GetGame().company;
    // The call takes a difference, so this lands on 0.427 whatever the mood was. The text gets
    // whole percent, cut off: 42.
    company.ChangeDonDisposition(0.427f - company.GetDonDisposition());
    EXPECT_TRUE(Click(kWholesaleBar, 3));
    EXPECT_EQ(city->Districts().HoverText(),
              Unicode::GetText(WholesaleIconGroup::kDonMoodText, 42));
}

TEST_F(IconsTest, SelectIconOpensTheBarAndMovesTheHighlight) {
    AddCity(false);
    Build();
    // The rows build on each other: the open bar and the highlight carry over. An unknown bar
    // opens nothing.
    const struct {
        int bar;
        int index;
        int open;
        bool highlighted;  // the bar's icon at index
    } cases[] = {
        {0x4005, 1, 0, false},
        {kWholesaleBar, 3, kWholesaleBar, true},
        {kDistrictBar, 2, kDistrictBar, true},
        {kDistrictBar, 0, kDistrictBar, true},
        {kShopBar, 2, kShopBar, false},  // no shop: the highlight stays on the district header
        {kShopBar, 9, kShopBar, false},  // outside the bar: no highlight at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.index));
        CityIcon* selected = icons->SelectIcon(c.bar, c.index);
        EXPECT_EQ(icons->OpenGroupId(), c.open);
        if (c.highlighted) {
            EXPECT_EQ(icons->HighlightedIcon(), selected);
        }
        // The result may be null, so it is tested before its flag is read.
        EXPECT_EQ(selected && selected->highlighted, c.highlighted);
    }
    EXPECT_EQ(icons->HighlightedIcon(), nullptr);
    EXPECT_EQ(Group(kDistrictBar).Icon(0)->highlighted, false);
    // The Don's mood went to the city's tooltip line with his icon.
    EXPECT_EQ(city->Districts().HoverText(),
              Unicode::GetText(WholesaleIconGroup::kDonMoodText, 50));
    const int slides = Played(kShick);
    icons->CloseOpenGroup();
    EXPECT_FALSE(Group(kShopBar).IsOpen());
    EXPECT_EQ(icons->OpenGroupId(), 0);
    // Nothing is open any more, so this call is silent and the count rises by one in all.
    icons->CloseOpenGroup();
    EXPECT_EQ(Played(kShick), slides + 1);
}

TEST_F(IconsTest, TheModelRebuildsUpdatesAndAddsRivalIcons) {
    GameServices services = GameServices_Absent();
    City_FillGameServices(services);
    SetGameServices(&services);
    model_kit::ReachRivalReputation(*Rival(4), 0.0f);
    Build();
    CityIconGroup& rivals = Group(kRivalBar);
    ASSERT_EQ(rivals.Icons().size(), 6u);
    // Type 2 with site 4 departs from the usual site plus one, which shows that both are kept as
    // given. The second name has no picture and adds no icon.
    GetGameServices().cityIconsAddIcon("competitor1", 2, 4);
    GetGameServices().cityIconsAddIcon("no_such_icon", 3, 5);
    ASSERT_EQ(rivals.Icons().size(), 7u);
    const CityIcon& added = *rivals.Icons().back();
    EXPECT_EQ(PictureOf(&added), "competitor1");
    EXPECT_EQ(added.type, 2);
    EXPECT_EQ(added.site, 4);
    EXPECT_EQ(added.y, 11.0f);  // on the bar's bottom line like the others
    FakeShopScreen first(0);
    app->screens->AddChild(&first);
    // Adding the view changes nothing by itself; the icon is enabled when the update service runs.
    EXPECT_FALSE(Group(kShopBar).Icon(1)->enabled);
    GetGameServices().cityIconsUpdate();
    EXPECT_TRUE(Group(kShopBar).Icon(1)->enabled);
    // Builds the list again from the model, where rival 4 is still at zero, so the added icon
    // goes. The reference to it must not be used after this call.
    GetGameServices().cityIconsInit();
    EXPECT_EQ(rivals.Icons().size(), 6u);
}

}  // namespace
}  // namespace icons_test
