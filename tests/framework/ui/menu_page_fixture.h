#pragma once

// Menu pages on the recording device: the application object with its
// input and the video subsystem's rasters, the page lock and tip table, the
// menu's game hooks as recording fakes, and small ".anm" pages written with
// the 2D scenes' builder into the data directory.

#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/ui/menu_page.h"
#include "tests/framework/ui/ui_fixture.h"
#include "tests/framework/ui/widget_fixture.h"
#include "tests/support/anm_data.h"

namespace ui_test {

// A page that records the calls of its bound labels.
class TestPage : public MenuPage {
public:
    int GetID() override { return 0x8003; }
    void RegisterHandlers(Rt2dPlayer*) override;
    void OnAnimationStop() override { calls.push_back("stop"); }
    void OnAnimationPlay() override { calls.push_back("play"); }
    void Main(Rt2dMessage*) { calls.push_back("rMain"); }
    void Buy(Rt2dMessage*) { calls.push_back("buy"); }

    std::vector<std::string> calls;
    int mainIndex = -2;
    int buyIndex = -2;
    int missingIndex = -2;
};

// The game's answers the menu hooks give.
struct MenuGame {
    int gameType = 0;
    bool tipsOn = true;
    bool organiserLocked = false;
};
MenuGame& TheMenuGame();

// A 200 x 100 page: a background figure over all of it, a button
// "close-btn" (its second figure 40 x 20 at (20, 20)), a button "buy-btn"
// (second figure at (120, 60)), a label "Score: 0", message tags "rMain"
// and "buy", a frame tag "end" at frame 1.
test::PlayerData SmallPage();
// The bytes of a ".anm" file holding the page.
std::vector<uint8_t> AnmFile(const test::PlayerData& page);

class MenuPageTest : public LayerUiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the page into the data directory (as "<name>_&.anm") and loads
    // it into a new page (initialised) at that anchor mode.
    TestPage* LoadPage(const std::string& path, const test::PlayerData& data,
                       MenuPage::AnchorMode anchor);
    // One rendering of the page inside a layer frame of its own camera.
    void RenderPage(MenuPage* page);
    // Puts the pointer at (x, y) of the window.
    void PointAt(int x, int y);

    MainFramework* app = nullptr;
    RecordingSound sounds;
    std::vector<TestPage*> pages;
};

}  // namespace ui_test
