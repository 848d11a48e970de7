#pragma once

// The staff clothing page inside the real organiser, the tutorial's reports
// kept, a language table giving every text of the page a line of its own,
// and the generated girls and wardrobe items.

#include <map>
#include <string>
#include <vector>

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/page_ids.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/staff_clothing_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace wardrobe_test {

inline constexpr int kClothingPage = PdaPageId::StaffClothing;
inline constexpr int kGirl = 3;

class WardrobeTest : public test::OrganiserPageTest {
protected:
    explicit WardrobeTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : OrganiserPageTest({.hearTutorial = true}, backend) {}
    void ReadPageTexts() override;

    static const AccessoryDef& Item(int id);
    static const std::map<int32_t, int32_t>& CompanyWardrobe() {
        return GetGame().company->GetWardrobe();
    }
    static void StockWardrobe(const std::map<int32_t, int32_t>& items) {
        GetGame().company->SetWardrobe(items);
    }
    StaffClothingPage& Page() const;
    // Selects the member and opens the page.
    void OpenFor(int staffId);
    std::vector<std::string> Heard() const;
};

}  // namespace wardrobe_test
