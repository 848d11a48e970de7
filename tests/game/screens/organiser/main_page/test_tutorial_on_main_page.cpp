// The tutorial's requests of the real organiser: pages opened by a script
// and the main page's buttons highlighted and gated.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/page_ids.h"
#include "game/screens/tutorial_screen.h"
#include "tests/game/screens/organiser/main_page/main_page_fixture.h"
#include "tests/support/tutorial_screen_test_seam.h"
#include "tools/mkdata/data_directory.h"

namespace main_page_test {
namespace {

// Each test starts with a tutorial that has already read its script and events from the data
// folder, and with a game whose type is the tutorial in both the company and the fake setup. One
// test skips the script and hands over a step of its own; the other walks the script as far as its
// action.
class TutorialOnMainPageTest : public MainPageTest {
protected:
    void SetUp() override {
        MainPageTest::SetUp();
        // The action names its button twice: hlbtn is the control on the page to highlight,
        // allowedbutton the name that the gate compares.
        const std::string script =
            "<tutorial><staffmanagement><paragraph text=\"a\"/><paragraph text=\"b\"/>"
            "<action text=\"SelectRecruitment\" hlbtn=\"mm_recruit-btn\" "
            "allowedbutton=\"recruitment\"/><paragraph text=\"c\"/></staffmanagement></tutorial>";
        // Both files have to be on disk before ReadDocuments, which reads them.
        ASSERT_TRUE(Mkdata_WriteFile(DataPath(TutorialScreen::kScriptFile), script));
        ASSERT_TRUE(Mkdata_WriteFile(DataPath(TutorialScreen::kEventsFile), "<events/>"));
        ASSERT_TRUE(tutorial.ReadDocuments());
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 2);
        FakeGame_Setup().gameType = GameType::Tutorial;
    }
    // Builds a step holding nothing but the pdamodule attribute, so a page can be requested
    // without a script around it.
    void Open(const char* page) {
        XmlNode step;
        step.SetAttribute("pdamodule", page);
        tutorial.OpenPdaModule(step);
    }

    TutorialScreen tutorial;
};

TEST_F(TutorialOnMainPageTest, AScriptOpensRegisteredPagesOnlyAndDressesTheFirstShop) {
    Open("32781");
    EXPECT_EQ(Mode(), GameMode::Organiser);
    EXPECT_EQ(History(), (std::vector<int>{PdaPageId::Main, PdaPageId::StaffRecruitment}));
    EXPECT_EQ(organiser->Carts().clothingShopNumber, 1);
    // The day end's ids are no organiser page: nothing changes.
    organiser->Carts().SetClothingShopNumber(0);
    // Mode and shop number are both put back first, so a request that wrongly did anything would
    // show in either of them.
    app->screens->SetMode(GameMode::City);
    Open("32792");
    EXPECT_EQ(Mode(), GameMode::City);
    EXPECT_EQ(organiser->Carts().clothingShopNumber, 0);
}

TEST_F(TutorialOnMainPageTest, TheHighlightedButtonAloneFires) {
    OpenOrganiser();
    TutorialScreenTestSeam::StandAt(
        tutorial, tutorial.Script().FindNode("staffmanagement", true)->GetFirstChildRaw());
    // One step on from the first paragraph is enough for the action's gate and highlight to be in
    // force.
    tutorial.Next();
    EXPECT_EQ(MenuPage::AllowedButtons(), std::vector<std::string>{"recruitment"});
    EXPECT_TRUE(GetTutorialHighlight().active);
    EXPECT_EQ(GetTutorialHighlight().page, &Main());
    // The click is asserted to succeed and the history still holds the main page alone, so it is
    // the gate that stops this button.
    ASSERT_TRUE(driver->Click(Main(), "mm_staff-btn"));
    EXPECT_EQ(History(), std::vector<int>{PdaPageId::Main});
    ASSERT_TRUE(driver->Click(Main(), "mm_recruit-btn"));
    EXPECT_EQ(History(), (std::vector<int>{PdaPageId::Main, PdaPageId::StaffRecruitment}));
}

}  // namespace
}  // namespace main_page_test
