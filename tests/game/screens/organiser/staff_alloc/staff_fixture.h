#pragma once

// The staff allocation and development pages inside the real organiser, with
// a language table giving every text of the pages a line of its own ("t" and
// its number).

#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "game/screens/organiser/staff_allocation_page.h"
#include "game/screens/organiser/staff_development_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace staff_test {

inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kDevelopment = PdaPageId::StaffDevelopment;
inline constexpr int kAllocation = PdaPageId::StaffAllocation;
inline constexpr int kView0 = 0x2000;
inline constexpr const char* kBeep = test::kSelectedBeep;
inline constexpr char kBlips[] = "misc/skip_blips";

class StaffPageTest : public test::OrganiserPageTest {
protected:
    explicit StaffPageTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : OrganiserPageTest({}, backend) {}
    void TearDown() override;
    void ReadPageTexts() override;

    StaffAllocationPage& Allocation() const;
    StaffDevelopmentPage& Development() const;
    // The open box's text, empty when none is open; the box is closed.
    static std::u16string TakeBoxText(PopupBox& box);
};

}  // namespace staff_test
