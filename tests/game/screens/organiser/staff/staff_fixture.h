#pragma once

// The staff, recruitment and profile pages inside the real organiser, the
// tutorial's reports kept, and a language table giving every text of the
// pages a line of its own.

#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_main_page.h"
#include "game/screens/organiser/staff_profile_page.h"
#include "game/screens/organiser/staff_recruitment_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

struct GirlDef;

namespace staff_test {

inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kStaffMain = PdaPageId::StaffMain;
inline constexpr int kRecruitment = PdaPageId::StaffRecruitment;
inline constexpr int kDevelopment = PdaPageId::StaffDevelopment;
inline constexpr int kProfile = PdaPageId::StaffProfile;
inline constexpr int kAllocation = PdaPageId::StaffAllocation;
inline constexpr const char* kBeep = test::kSelectedBeep;
inline constexpr int kGirls = 1;
inline constexpr int kGeneral = 0;

class StaffPageTest : public test::OrganiserPageTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void ReadPageTexts() override;

    StaffMainPage& Staff() const;
    StaffRecruitmentPage& Recruitment() const;
    StaffProfilePage& Profile() const;
    // What the tutorial heard, in order.
    std::vector<std::string> Reported() const;
    // The page's draws after its animation's.
    std::vector<test::EngineCall> DrawnOverAnimation(MenuPage& page);
    static GirlDef& Girl(int id);
    // The ids the rows show, -1 for an empty row.
    static std::vector<int> RowIds(const StaffRows& rows);
};

}  // namespace staff_test
