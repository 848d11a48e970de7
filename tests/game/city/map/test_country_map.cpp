// The country map: its buttons' open areas, the pointer in the design
// space, the roll-over once per entry, the presses, the cities a game may
// be played in, activation and entering the chosen city.

#include <string>
#include <vector>

#include "framework/app/text_table.h"
#include "framework/ui/text_panel.h"
#include "tests/game/city/map/map_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace map_test {
namespace {

constexpr char kRollOver[] = "Druvo/Button Events/Radial Menu/Roll Over";
constexpr char kBeep[] = "MenuSounds/SelectedBeep";
// Passed as the fifth argument of OnMouse, the button pressed; 0 there stands for a mere movement
// of the pointer.
constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

using CountryMapTest = NewGameTest;

// The map shows a city as the player's presses leave it: a city's button
// shows that city, the shown city's button Seattle again.
void ShowCity(CountryMapScreen& map, MouseDevice* mouse, int city) {
    const int shown = map.ChosenCity();
    // Without this return the press would land on the button of the city already shown and switch
    // the map to Seattle.
    if (shown == city) return;
    // Seattle has no button of its own. To go there from New York, the press is on New York at y
    // 411; to go from New York to Los Angeles, it is on Los Angeles at y 239. The window point
    // 924, 239 falls on 721, 186 in the design space, close to that circle's middle.
    const int press = city == CountryMapScreen::kSeattle ? shown : city;
    mouse->SetX(924);
    mouse->SetY(press == CountryMapScreen::kLosAngeles ? 239 : 411);
    map.OnMouse(mouse, 0, 0, 0, kLeft, 0);
}

// ButtonAt takes design points and needs no screen, so this test runs without the fixture and
// without scaling. The points come in pairs on either side of a border: 780 is 58 from the middle
// at 722 and inside, 781 is 59 away and outside.
TEST(CountryMapButtons, TheCirclesAndOkAreOpenAreas) {
    const struct {
        int x, y, button;
    } cases[] = {
        {722, 187, 1},  // Los Angeles: radius 59, distance squared 3481 outside
        {780, 187, 1}, {781, 187, 0}, {722, 129, 1},
        {722, 128, 0}, {663, 187, 0}, {722, 321, 2},  // New York
        {722, 379, 2}, {722, 380, 0}, {664, 321, 2},
        {663, 321, 0}, {631, 409, 3},  // OK: its borders x 630 and 704, y 408 and 441 outside
        {703, 440, 3}, {630, 420, 0}, {704, 420, 0},
        {650, 408, 0}, {650, 441, 0}, {400, 300, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountryMapScreen::ButtonAt(c.x, c.y), c.button) << c.x << ", " << c.y;
}

// Window y 524 becomes 409.4 and is cut to 409, the first row inside OK; one pixel higher, 523
// becomes 408.6 and is cut to 408, which is the border and outside.
TEST_F(CountryMapTest, ThePointerIsScaledTo800By600AndTruncated) {
    // The window is 1024 x 768: both axes scale by 0.78125.
    const struct {
        int x, y, button;
    } cases[] = {
        {901, 530, CountryMapScreen::kOkButton},  // x 703.9: rounding would leave OK
        {850, 523, CountryMapScreen::kNoButton},  // y 408.6: rounding would reach OK
        {850, 524, CountryMapScreen::kOkButton},
        {924, 239, CountryMapScreen::kLosAngelesButton},
        {924, 411, CountryMapScreen::kNewYorkButton},
    };
    for (const auto& c : cases) {
        mouse->SetX(c.x);
        mouse->SetY(c.y);
        EXPECT_TRUE(map->OnMouse(mouse, 0, 0, 0, 0, 0));
        EXPECT_EQ(map->HoverButton(), c.button) << c.x << ", " << c.y;
    }
}

// The rows are one continuous path of the pointer: each depends on where the last one left it, and
// rollOvers is a running total. They cannot be reordered or run singly.
TEST_F(CountryMapTest, TheRollOverPlaysOnceForEachEntry) {
    // Design points (x 0.78125 of the window's).
    const struct {
        int x, y, hover, rollOvers;
    } moves[] = {
        {0, 0, 0, 0},     {924, 239, 1, 1},  // into Los Angeles
        {930, 245, 1, 1},                    // within it
        {940, 250, 1, 1}, {500, 239, 0, 1},  // out
        {924, 239, 1, 2},                    // in again
        {924, 411, 2, 3},                    // straight into New York
        {850, 540, 3, 4},                    // and OK
        {851, 541, 3, 4},
    };
    for (const auto& m : moves) {
        mouse->SetX(m.x);
        mouse->SetY(m.y);
        map->OnMouse(mouse, 0, 0, 0, 0, 0);
        EXPECT_EQ(map->HoverButton(), m.hover) << m.x << ", " << m.y;
        EXPECT_EQ(sounds.Count(kRollOver), m.rollOvers) << m.x << ", " << m.y;
    }
    EXPECT_EQ(sounds.Count(kBeep), 0);
}

// A press on the other city's button goes straight there, without Seattle in between. ShowCity
// relies on the same switching, so a fault in it would also upset the starting point of the other
// tests that call it.
TEST_F(CountryMapTest, EachCityButtonShowsItsCityOrSeattleAgainWithAnyMouseButton) {
    const struct {
        int from, x, y, pressed, to;
    } cases[] = {
        {0, 924, 239, kLeft, 1},   {1, 924, 239, kLeft, 0}, {2, 924, 239, kRight, 1},
        {0, 924, 411, kMiddle, 2}, {1, 924, 411, kLeft, 2}, {2, 924, 411, kRight, 0},
        {1, 500, 300, kLeft, 1},  // no button: nothing
    };
    for (const auto& c : cases) {
        ShowCity(*map, mouse, c.from);
        // ShowCity presses buttons itself and may have beeped, so the sounds are emptied after it
        // and before the press under test.
        sounds.played.clear();
        mouse->SetX(c.x);
        mouse->SetY(c.y);
        EXPECT_TRUE(map->OnMouse(mouse, 0, 0, 0, c.pressed, 0));
        EXPECT_EQ(map->ChosenCity(), c.to) << c.from << " at " << c.x << ", " << c.y;
        EXPECT_EQ(sounds.Count(kBeep), c.from == c.to ? 0 : 1);
    }
    // Pressing Los Angeles twice goes back to Seattle.
    ShowCity(*map, mouse, 0);
    mouse->SetX(924);
    mouse->SetY(239);
    map->OnMouse(mouse, 0, 0, 0, kLeft, 0);
    map->OnMouse(mouse, 0, 0, 0, kLeft, 0);
    EXPECT_EQ(map->ChosenCity(), 0);
}

// Full and short campaigns record the city and refuse it the second time. Scenarios 0, 1 and 3
// record it too but accept it again, and the remaining games record nothing.
TEST_F(CountryMapTest, ACampaignCityIsPlayedOnceAndScenariosRecordTheirOwn) {
    const struct {
        int32_t type, number;
        bool recorded;
    } games[] = {
        {GameType::Campaign, 0, true},  {GameType::Campaign, 1, true},
        {GameType::Campaign, 2, false}, {GameType::Scenario, 0, true},
        {GameType::Scenario, 1, true},  {GameType::Scenario, 2, false},
        {GameType::Scenario, 3, true},  {GameType::Scenario, 4, false},
        {GameType::Tutorial, 0, false},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(std::to_string(g.type) + " " + std::to_string(g.number));
        Choose(g.type, g.number, 1, 0);
        ShowCity(*map, mouse, CountryMapScreen::kNewYork);
        EXPECT_TRUE(map->ConfirmCityChoice());
        // The list must hold New York alone, although earlier rows recorded cities as well, so
        // each row relies on Choose leaving it empty.
        EXPECT_EQ(Settings().playedCities,
                  g.recorded ? std::vector<int32_t>{2} : std::vector<int32_t>{});
        const bool campaignOnce = g.type == GameType::Campaign && g.recorded;
        EXPECT_EQ(map->ConfirmCityChoice(), !campaignOnce);
        EXPECT_EQ(map->RefusalBox().textList != nullptr, campaignOnce);
        if (campaignOnce) {
            ASSERT_NE(map->RefusalBox().textList, nullptr);
            ASSERT_FALSE(map->RefusalBox().textList->rows.empty());
            // Searching backwards from position 0 can match just at the start, so a result of 0
            // means that the message begins with the box's first row. The whole message is not
            // compared because the box may break it over several rows.
            EXPECT_EQ(Unicode::GetText(CountryMapScreen::kPlayedBeforeText)
                          .rfind(map->RefusalBox().textList->rows.front(), 0),
                      0u);
            // Emptied so that the next row's check for a null list is not met by this refusal.
            map->RefusalBox().Reset();
            // The refusal concerns the city, not the game: one not yet played is still accepted.
            ShowCity(*map, mouse, CountryMapScreen::kSeattle);
            EXPECT_TRUE(map->ConfirmCityChoice());
        }
    }
}

TEST_F(CountryMapTest, OkOnACityPlayedBeforeLoadsNothing) {
    Choose(GameType::Campaign, 0, 1, 0);
    TheCompany().NoteCityPlayed(1);
    ShowCity(*map, mouse, CountryMapScreen::kLosAngeles);
    mouse->SetX(850);
    mouse->SetY(540);
    // The press falls on 664, 421, inside OK, yet returns false because the city is refused. The
    // checks after it show that the company stays in city 0, that the city screen has loaded no
    // file and that the map still shows the player's choice.
    EXPECT_FALSE(map->OnMouse(mouse, 0, 0, 0, kLeft, 0));
    EXPECT_EQ(TheCompany().GetCity()->GetId(), 0);
    EXPECT_EQ(city->File(), nullptr);
    EXPECT_EQ(map->ChosenCity(), CountryMapScreen::kLosAngeles);
}

TEST_F(CountryMapTest, ActivationGoesBackToSeattleWithItsPicturesSoundAndCamera) {
    // Starts away from Seattle, or the return to it could not be seen.
    ShowCity(*map, mouse, CountryMapScreen::kNewYork);
    EXPECT_TRUE(map->OnActivate(true));
    EXPECT_EQ(map->ChosenCity(), CountryMapScreen::kSeattle);
    for (RwSurface* picture :
         {map->MapOf(CountryMapScreen::kSeattle), map->MapOf(CountryMapScreen::kLosAngeles),
          map->MapOf(CountryMapScreen::kNewYork), map->OkButtonPicture(),
          map->CityHighlightPicture()})
        EXPECT_NE(picture, nullptr);
    ASSERT_NE(map->MapCamera(), nullptr);
    EXPECT_FLOAT_EQ(map->MapCamera()->nearClip, 0.1f);
    EXPECT_FLOAT_EQ(map->MapCamera()->farClip, 10.0f);
    EXPECT_TRUE(map->Render());
    EXPECT_TRUE(map->Cleanup());
    // Cleanup has to clear the pointers as well as release what they held, which is why the
    // drawing comes before it.
    EXPECT_EQ(map->MapOf(CountryMapScreen::kSeattle), nullptr);
    EXPECT_EQ(map->MapCamera(), nullptr);
}

// The whole path from the press on OK: the choice is recorded, the company and the city screen
// move to city 1, the game mode changes and the set-up runs once.
TEST_F(CountryMapTest, OkEntersTheChosenCityWithItsNewGameOnceAndLaterLoadsApplyNothing) {
    Choose(GameType::Campaign, 1, 1, 0);
    ShowCity(*map, mouse, CountryMapScreen::kLosAngeles);
    mouse->SetX(850);
    mouse->SetY(540);
    EXPECT_TRUE(map->OnMouse(mouse, 0, 0, 0, kLeft, 0));
    EXPECT_EQ(TheCompany().GetCity()->GetId(), 1);
    EXPECT_EQ(city->CityIndex(), 1);
    EXPECT_NE(city->File(), nullptr);
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
    EXPECT_EQ(TheCompany().GetBookedCash(), 400000);
    ASSERT_EQ(Settings().objectives.size(), 4u);
    ASSERT_NE(Site(2).GetShop(), nullptr);
    ASSERT_NE(Site(2).GetShop()->GetView(), nullptr);
    EXPECT_EQ(Site(2).GetShop()->GetView()->GetID(), 0x2000);
    EXPECT_EQ(Settings().playedCities, std::vector<int32_t>{1});

    // The loader's load of another city and an activation apply nothing.
    model_kit::ReachCash(TheCompany(), 123);
    ASSERT_TRUE(city->Load(0));
    EXPECT_TRUE(city->OnActivate(true));
    EXPECT_EQ(TheCompany().GetBookedCash(), 123);
    EXPECT_EQ(Settings().objectives.size(), 4u);
    EXPECT_EQ(TheCompany().GetCity()->CountPlayerShops(), 1);
    EXPECT_EQ(Logged("Organiser AssignDuty").size(), 1u);

    // A new game in the city that is loaded gets its set-up all the same.
    GetGame().session->ResetForNewGame(true);
    Choose(GameType::Scenario, 0, 1, 0);
    ShowCity(*map, mouse, CountryMapScreen::kSeattle);
    // The load above already left the city screen on city 0, so this enters the city that is
    // loaded. Cash going from 123 to 1800000 shows that the set-up still ran.
    map->EnterChosenCity();
    EXPECT_EQ(city->CityIndex(), 0);
    EXPECT_EQ(TheCompany().GetBookedCash(), 1800000);
    ASSERT_EQ(Settings().objectives.size(), 1u);
    EXPECT_EQ(Settings().objectives[0].kind, -1);
}

}  // namespace
}  // namespace map_test
