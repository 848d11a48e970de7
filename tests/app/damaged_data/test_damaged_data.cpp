// The program booted over the sample data with one file of a kind removed
// or damaged, and taken from the title into a city, and for the shop's files
// on into a bought shop: the file is named on stderr, and the program either
// plays on or stops with a box and exit status 2; it never waits where the
// player can do nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "app/boot/program_install.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/main_window.h"
#include "framework/app/screen_manager.h"
#include "framework/services/load_failures.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/screens/help_screen.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/scripted_run.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tests/support/x11/box_answerer.h"

namespace {

// The title, the country map, a city and a shop load take a few dozen frames.
constexpr int kMostFrames = 300;

// How far the run goes before it quits.
enum class Goal { City, Shop };

struct IntoTheCity {
    void (*update)(float dt) = nullptr;
    Goal goal = Goal::City;
    int frames = 0;
    bool cityShown = false;
    bool shopShown = false;
    // One purchase: a shop that cannot load is not bought again every frame.
    bool bought = false;
};
IntoTheCity gRun;

// The first free site the company can pay for, bought as the player's yes
// to the purchase question buys it.
void BuyAFreeSite(SKCity& view) {
    const CityDef* city = TheCity();
    const Company* company = TheCompany();
    for (size_t i = 0; city && company && i < city->GetSites().size(); ++i) {
        const ShopSite& site = *city->GetSites()[i];
        if (site.GetShop() || site.GetCost() > company->GetCash()) continue;
        gRun.bought = true;
        view.HoldPurchasePromptOpen(true);
        FindHelpScreen()->ConfirmPurchase();
        view.PurchaseStore(int(i), false);
        return;
    }
}

// In the city, a site bought when the run goes on into a shop.
void PlayInTheCity(SKCity& view) {
    const bool wasShown = gRun.shopShown;
    const MainFramework* app = GetApplication();
    gRun.shopShown = app && app->screens && app->screens->GetMode() == GameMode::Shop;
    if (gRun.goal == Goal::Shop && !gRun.shopShown && !wasShown && !gRun.bought) BuyAFreeSite(view);
}

// A quick campaign from the title; OK on the map; a quit once the goal shows.
void PlayIntoTheCity(float dt) {
    test::HideObjectivesList();
    gRun.update(dt);
    SKCity* view = FindCityView();
    gRun.cityShown = view && view->Camera();
    if (!gRun.cityShown) test::StepIntoQuickCampaignCity();
    if (gRun.cityShown) PlayInTheCity(*view);
    const bool reached = gRun.goal == Goal::City ? gRun.cityShown : gRun.shopShown;
    if (reached || ++gRun.frames == kMostFrames) win32::PostQuitMessage(0);
}

class DamagedDataTest : public test::ShellFixture {
protected:
    // Runs the program into the city; its exit status, stderr in programStderr. The
    // scripted run's sound device opens the sounds, as the player's does.
    int Run(Goal goal) {
        const test::ScriptedRunSeams sound;
        Program_Install(DeviceFactory());
        gRun = {};
        gRun.goal = goal;
        test::Shell().boxes.clear();
        ForgetLoadFailures();
        return RunProgramUpdatingThrough(PlayIntoTheCity, &gRun.update);
    }

    // Some bytes in the middle of the file overwritten.
    void Damage(const std::string& file) {
        std::fstream data(DataPath(file), std::ios::in | std::ios::out | std::ios::binary);
        data.seekp(0, std::ios::end);
        const std::streamoff size = data.tellp();
        data.seekp(size / 3);
        for (std::streamoff i = size / 3; i < size / 3 + 300 && i < size; ++i)
            data.put(char(0xA5 ^ (i * 37)));
    }

    // Each line of stderr once: a file is not named again and again.
    void ExpectNoLineRepeated() const {
        std::istringstream lines(programStderr);
        std::set<std::string> seen;
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(seen.insert(line).second) << "said twice: " << line;
    }
};

TEST_F(DamagedDataTest, EachKindOfFileIsNamedAndThePlayerIsNeverLeftWaiting) {
    const struct {
        const char* kind;
        const char* file;
        bool removed;
        // Named on stderr.
        const char* named;
        // What the box says when the program stops, besides the file named;
        // null when it plays on.
        const char* box;
        Goal goal = Goal::City;
    } cases[] = {
        {"a table", "Cities/cities.xml", true, "Cities/cities.xml", "Cities/cities.xml"},
        {"a table, damaged", "Girls/girls.xml", false, "Girls/girls.xml", "Girls/girls.xml"},
        {"a menu picture", "Menus/TitleScreen/titlemenu_028.png", false,
         "Menus/TitleScreen/titlemenu_028", "Menus/TitleScreen/titlemenu_028"},
        {"a model the city plays without", "Cities/Models/obj_city_banna_&.rws", true,
         "Cities/Models/obj_city_banna_&.rws", nullptr},
        {"a model the districts need", "Cities/Models/obj_city_arrowicon_&.rws", true,
         "Cities/Models/obj_city_arrowicon_&.rws", "Cannot load city 0"},
        {"a scene file", "Menus/TitleScreen/wld_titl_titlescreen_&.rws", true,
         "Menus/TitleScreen/wld_titl_titlescreen_&.rws", "Cannot show the title"},
        {"a text table", "Misc/language.dat", true, "language.dat", "language.dat"},
        {"a menu page", "Menus/RadialMenu/RadialMenu2_&.anm", true,
         "Menus/RadialMenu/RadialMenu2_&.anm", "Cannot start screen"},
        {"a sound", "Sound/Druvo/Title Screen/Beach&Birdloop.wav", true,
         "Druvo/Title Screen/Beach&Birdloop", nullptr},
        {"a movie", "CutScenes/Movies/titlecut_logo.bik", true,
         "CutScenes/Movies/titlecut_logo.bik", nullptr},
        {"a model the shop plays without", "Misc/Models/obj_part_crumb_&.rws", true,
         "Misc/Models/obj_part_crumb_&.rws", nullptr, Goal::Shop},
        {"a model the shop needs, damaged", "Misc/Models/obj_misc_ufo_&.rws", false,
         "Misc/Models/obj_misc_ufo_&.rws", "Cannot load the shop", Goal::Shop},
        {"a model the shop needs", "Misc/Models/obj_misc_ufo_&.rws", true,
         "Misc/Models/obj_misc_ufo_&.rws", "Cannot load the shop", Goal::Shop},
        {"a model the shop's mess needs", "Misc/Models/obj_shop_trashes_&.rws", true,
         "Misc/Models/obj_shop_trashes_&.rws", "Cannot load the shop", Goal::Shop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(RestoreData());
        if (c.removed)
            RemoveData(c.file);
        else
            Damage(c.file);
        const int status = Run(c.goal);
        const bool reached = c.goal == Goal::City ? gRun.cityShown : gRun.shopShown;
        EXPECT_NE(programStderr.find(c.named), std::string::npos) << programStderr;
        ExpectNoLineRepeated();
        if (!c.box) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(reached) << programStderr;
            EXPECT_TRUE(test::Shell().boxes.empty());
            continue;
        }
        EXPECT_EQ(status, 2);
        EXPECT_FALSE(reached);
        ASSERT_EQ(test::Shell().boxes.size(), 1u);
        EXPECT_NE(test::Shell().boxes[0].find(c.box), std::string::npos) << test::Shell().boxes[0];
        EXPECT_NE(test::Shell().boxes[0].find(c.named), std::string::npos)
            << test::Shell().boxes[0];
    }
    ASSERT_TRUE(RestoreData());
}

// The stop of the table's case on the screen, not in the sink: the box shows
// on the display after the program's window and video are gone, the player's
// Return closes it, and the status is the stop's even when the display goes
// away under the box.
TEST_F(DamagedDataTest, AStopInTheCityShowsItsBoxOnTheDisplay) {
    const struct {
        test::BoxAnswer answer;
        const char* name;
    } cases[] = {{test::BoxAnswer::Return, "Return"},
                 {test::BoxAnswer::CutDisplay, "the display gone under the box"}};
    for (const auto& [answer, name] : cases) {
        SCOPED_TRACE(name);
        test::BoxAnswerer player(kProgramTitle, answer);
        if (!player.Connected()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(RestoreData());
        RemoveData("Cities/cities.xml");
        win32::SetMessageBoxSink(nullptr);
        EXPECT_EQ(Run(Goal::City), 2);
        EXPECT_FALSE(gRun.cityShown);
        EXPECT_EQ(player.Finish(), "") << programStderr;
    }
    ASSERT_TRUE(RestoreData());
}

}  // namespace
