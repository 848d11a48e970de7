#include "tests/game/screens/organiser/staff/staff_fixture.h"

#include <algorithm>

#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace staff_test {

namespace {

// Each text reads as its number; the formats show what they were given.
constexpr const char* kTexts[] = {
    "14 0 NobodySelected t3584", "14 1 NoGirlSelected t3585", "14 2 GeneralStaffSalary t3586",
    "15 0 NotHired t3840",       "38 4 Number N%d",           "38 15 Money M%.1f",
    "46 0 Intelligence t11776",  "46 1 Stamina t11777",       "46 2 Charisma t11778",
    "46 3 Delivery t11779",      "46 4 Confrontation t11780", "46 5 Boldness t11781",
    "46 6 Cooking t11782"};

constexpr char kTutorialPrefix[] = "Tutorial Notify ";

void LoadTexts() {
    std::u16string table;
    for (const char* line : kTexts) {
        const std::string text = std::string(line) + "\r\n";
        table += std::u16string(text.begin(), text.end());
    }
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
}

}  // namespace

void StaffPageTest::SetUp() {
    GameModelTest::SetUp();
    LoadTexts();
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    gSoundInterface = &sound;
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    driver = new test::PageDriver(app->input);

    GameServices services{};
    FakeGame_FillGameServices(services);
    Organiser_FillGameServices(services);
    SetGameServices(&services);
    hooks.organiserTopPageId = [] { return GetGameServices().organiserTopPageId(); };
    hooks.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        return GetGameServices().organiserGoToPage(pageId, deactivateCurrent);
    };
    hooks.organiserGoBack = [](int pageId) { GetGameServices().organiserGoBack(pageId); };
    SetGameHooks(&hooks);

    app->screens = new ScreenManager();
    auto* queue = new PopupQueue();
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    organiser = new PdaScreen(Organiser_MakePage);
    ASSERT_TRUE(organiser->Init());
    ASSERT_TRUE(app->screens->AddChild(organiser));
    app->input->SetReceiver(app->screens);
    SetSelectedStaffIndex(-1);
    SetStaffListKind(kGirls);
    FakeLog_Clear();
    FakeLog_SetRecording(true);
}

void StaffPageTest::TearDown() {
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void StaffPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
}

StaffMainPage& StaffPageTest::Staff() const {
    return *static_cast<StaffMainPage*>(organiser->FindPage(kStaffMain));
}

StaffRecruitmentPage& StaffPageTest::Recruitment() const {
    return *static_cast<StaffRecruitmentPage*>(organiser->FindPage(kRecruitment));
}

StaffProfilePage& StaffPageTest::Profile() const {
    return *static_cast<StaffProfilePage*>(organiser->FindPage(kProfile));
}

std::u16string StaffPageTest::BoxText(const PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    return box.textList->rows.front();
}

std::vector<std::string> StaffPageTest::Reported() const {
    std::vector<std::string> reported;
    for (const std::string& line : FakeLog_Lines())
        if (line.rfind(kTutorialPrefix, 0) == 0)
            reported.push_back(line.substr(sizeof kTutorialPrefix - 1));
    return reported;
}

int StaffPageTest::Beeps() const {
    return int(std::count(sound.played.begin(), sound.played.end(), kBeep));
}

std::vector<test::EngineCall> StaffPageTest::DrawnOverAnimation(MenuPage& page) {
    size_t animation = 0;
    {
        test::EngineCallLog log;
        EXPECT_TRUE(page.MenuPage::Render());
        animation = log.Draws().size();
    }
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    const std::vector<const test::EngineCall*> all = log.Draws();
    for (size_t i = animation; i < all.size(); ++i) draws.push_back(*all[i]);
    return draws;
}

GirlDef& StaffPageTest::Girl(int id) { return *GetGirlDef(id); }

std::vector<int> StaffPageTest::RowIds(const StaffRows& rows) {
    std::vector<int> ids;
    for (const PortraitRow& row : rows.Rows()) ids.push_back(row.staffId);
    return ids;
}

}  // namespace staff_test
