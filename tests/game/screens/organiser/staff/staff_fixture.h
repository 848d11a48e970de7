#pragma once

// The staff, recruitment and profile pages inside the real organiser, as the
// program runs them: the organiser and a popup queue among the screens of a
// screen manager that receives the input, opened over the city mode, the
// organiser's game services and page-turn hooks installed, the tutorial's
// reports kept, the sounds recorded, and a language table giving every text
// of the pages a line of its own.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_main_page.h"
#include "game/screens/organiser/staff_profile_page.h"
#include "game/screens/organiser/staff_recruitment_page.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

struct GirlDef;

namespace staff_test {

inline constexpr int kMain = 0x8001;
inline constexpr int kStaffMain = 0x800c;
inline constexpr int kRecruitment = 0x800d;
inline constexpr int kDevelopment = 0x800f;
inline constexpr int kProfile = 0x8010;
inline constexpr int kAllocation = 0x8011;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";
inline constexpr int kGirls = 1;
inline constexpr int kGeneral = 0;

class StaffPageTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser over the city and turns from Main to the page.
    void OpenAt(int pageId);
    StaffMainPage& Staff() const;
    StaffRecruitmentPage& Recruitment() const;
    StaffProfilePage& Profile() const;
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    // The box's text, empty when it is not open.
    static std::u16string BoxText(const PopupBox& box);
    // What the tutorial heard, in order.
    std::vector<std::string> Reported() const;
    int Beeps() const;
    // The page's draws after its animation's.
    std::vector<test::EngineCall> DrawnOverAnimation(MenuPage& page);
    static GirlDef& Girl(int id);
    // The ids the rows show, -1 for an empty row.
    static std::vector<int> RowIds(const StaffRows& rows);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace staff_test
