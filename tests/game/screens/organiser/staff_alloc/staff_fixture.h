#pragma once

// The staff allocation and development pages inside the real organiser, as
// the program runs them: the organiser and a popup queue among the screens
// of a screen manager that receives the input, opened over the city mode,
// the organiser's game services and page-turn hooks installed, the sounds
// recorded and a language table giving every text of the pages a line of
// its own ("t" and its number).

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_allocation_page.h"
#include "game/screens/organiser/staff_development_page.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace staff_test {

inline constexpr int kMain = 0x8001;
inline constexpr int kDevelopment = 0x800f;
inline constexpr int kAllocation = 0x8011;
inline constexpr int kView0 = 0x2000;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";
inline constexpr char kBlips[] = "misc/skip_blips";

class StaffPageTest : public model_kit::GameModelTest {
protected:
    explicit StaffPageTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : GameModelTest(backend) {}
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser over the city and turns from Main to the page.
    void OpenAt(int pageId);
    StaffAllocationPage& Allocation() const;
    StaffDevelopmentPage& Development() const;
    int Mode() const { return app->screens->GetMode(); }
    // The open box's text, empty when none is open; the box is closed.
    static std::u16string TakeBoxText(PopupBox& box);
    int Played(const std::string& sound) const;
    // The page's draws (the animation's among them).
    std::vector<test::EngineCall> Rendered(MenuPage& page);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace staff_test
