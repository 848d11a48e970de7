// The money pop-ups: their text and colour, the doubled gains of the cheat,
// the coin sound only while the menu is shown and no mini-game runs, their
// two seconds of rising, and a new game's clearing.

#include <cmath>

#include "engine/core/vector.h"
#include "framework/scene/inches.h"
#include "game/fakes/fake_services.h"
#include "game/model/cheat_flags.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "tests/game/screens/time_menu/time_menu_fixture.h"

namespace time_menu_test {
namespace {

// The prefix is 18 characters long, so a match is the prefix and one digit from 1 to 5: "money
// noises/money3" passes, "money noises/money12" fails on its length. The size is tested first,
// which keeps name[18] within the string.
bool IsCoinSound(const std::string& name) {
    return name.size() == 19 && name.rfind("money noises/money", 0) == 0 && name[18] >= '1' &&
           name[18] <= '5';
}

TEST_F(TimeMenuTest, APopupShowsTheDollarsInRedForALossAndGreenOtherwise) {
    const struct {
        int32_t cents;
        bool cheat;
        const char16_t* text;
        // Zero counts as a gain here, so $0.00 is green; only an amount below zero turns the text
        // red.
        float red, green;
    } cases[] = {
        {-2550, false, u"$-25.50", 1.0f, 0.0f},
        {0, false, u"$0.00", 0.0f, 0.8f},
        {1000, false, u"$10.00", 0.0f, 0.8f},
        // The cheat counts gains twice, as the cash does; losses stay.
        {1000, true, u"$20.00", 0.0f, 0.8f},
        {-1000, true, u"$-10.00", 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        // The flag is set before the amount is added because the text is read straight after: 1000
        // cents read $10.00 without the cheat and $20.00 with it.
        GetGame().cheatFlags = c.cheat ? kCheatDoubleCash : 0;
        // Emptied for each case, so that item 0 below is this case's pop-up and not an earlier
        // one.
        menu->ClearMoneyPopups();
        // As the shop and the city reach it.
        GetGameServices().timeMenuAddMoneyPopup(c.cents, nullptr);
        ASSERT_EQ(menu->Popups().Items().size(), 1u);
        const MoneyPopup& popup = menu->Popups().Items()[0];
        EXPECT_EQ(popup.text, c.text);
        EXPECT_FLOAT_EQ(popup.red, c.red);
        EXPECT_FLOAT_EQ(popup.green, c.green);
        EXPECT_FLOAT_EQ(popup.blue, 0.0f);
        EXPECT_FLOAT_EQ(popup.alpha, 1.0f);
        EXPECT_FLOAT_EQ(popup.rise, 0.0f);
    }
    GetGame().cheatFlags = 0;
}

TEST_F(TimeMenuTest, TheCoinSoundsOnlyWhileShownAndNoMiniGameRunsThePopupAlwaysQueues) {
    // Three different coordinates, so that a mix-up of the axes would show in the placed sound.
    const RwVec3 till{3.0f, 4.0f, 5.0f};
    const struct {
        const char* name;
        bool visible;
        int miniGame;
        const RwVec3* at;
        bool sounds;
    } cases[] = {
        {"shown, nowhere", true, 0, nullptr, true},
        {"shown, at the till", true, 0, &till, true},
        {"hidden", false, 0, &till, false},
        {"in a mini-game", true, 1, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        sound.placed.clear();
        menu->ClearMoneyPopups();
        menu->visible = c.visible;
        GameServices_Setup().shopMiniGameMarker = c.miniGame;
        menu->AddMoneyPopup(500, c.at);
        EXPECT_EQ(menu->Popups().Items().size(), 1u);
        // An ASSERT, because the lines below index the first sound. The pop-up's own count is
        // checked before it, as a silent case must still queue one.
        ASSERT_EQ(sound.played.size(), c.sounds ? 1u : 0u);
        if (!c.sounds) continue;
        EXPECT_TRUE(IsCoinSound(sound.played[0])) << sound.played[0];
        // Without a place the coin is heard but not positioned, so the placed list stays empty.
        // With one, PlacedSound notes the position and passes the call on to the base recorder,
        // which is why both lists carry the same name.
        ASSERT_EQ(sound.placed.size(), c.at ? 1u : 0u);
        if (c.at) {
            const PlacedSound::Placed& p = sound.placed[0];
            EXPECT_EQ(p.name, sound.played[0]);
            EXPECT_FLOAT_EQ(p.x, 3.0f);
            EXPECT_FLOAT_EQ(p.y, 4.0f);
            EXPECT_FLOAT_EQ(p.z, 5.0f);
            EXPECT_FLOAT_EQ(p.nearDistance, Inches(10));
            EXPECT_FLOAT_EQ(p.farDistance, Inches(100));
        }
    }
}

TEST_F(TimeMenuTest, APopupRisesFortyUnitsOverTwoSecondsOfUpdatesThenGoes) {
    menu->AddMoneyPopup(100, nullptr);
    ASSERT_TRUE(menu->Update(1.0f));
    // Added a second after the first, so the two differ in age and only one of them is due to go
    // at the end.
    menu->AddMoneyPopup(200, nullptr);
    ASSERT_EQ(menu->Popups().Items().size(), 2u);
    EXPECT_FLOAT_EQ(menu->Popups().Items()[0].rise, 20.0f);
    EXPECT_FLOAT_EQ(menu->Popups().Items()[0].alpha, 0.5f);
    // The rise is 20 units a second: 1.99 seconds give 39.8, still short of the end. The last 0.01
    // brings the first pop-up to two seconds, while the second has lived only one.
    ASSERT_TRUE(menu->Update(0.99f));
    ASSERT_EQ(menu->Popups().Items().size(), 2u);
    EXPECT_NEAR(menu->Popups().Items()[0].rise, 39.8f, 1e-4f);
    // The oldest goes at two seconds; the newer, oldest now, stays.
    ASSERT_TRUE(menu->Update(0.01f));
    ASSERT_EQ(menu->Popups().Items().size(), 1u);
    EXPECT_EQ(menu->Popups().Items()[0].text, u"$2.00");
}

TEST_F(TimeMenuTest, ANewGameStartsWithoutTheLastGamesPopups) {
    GetGameServices().timeMenuAddMoneyPopup(-100, nullptr);
    GetGameServices().timeMenuAddMoneyPopup(300, nullptr);
    ASSERT_EQ(menu->Popups().Items().size(), 2u);
    // The test does not clear the menu's list itself; the session's reset has to reach it.
    GetGame().session->ResetForNewGame(true);
    EXPECT_TRUE(menu->Popups().Items().empty());
}

}  // namespace
}  // namespace time_menu_test
