/*
 * Lists the hired staff four rows at a time, shows the selected member's portrait and figures, and
 * leads on to the other staff pages. Refill loads the rows for the menu-wide list kind, and
 * SelectRow copies the chosen row's id and portrait into the menu-wide selection. Render and the
 * page buttons read that selection, so it is what ties the list, the drawing and the next page
 * together. The salary buttons work from the current row instead.
 */
#include "game/screens/organiser/staff_main_page.h"

#include <algorithm>
#include <iterator>

#include "engine/core/image/surface.h"
#include "framework/app/key_codes.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/staff_details.h"
#include "game/screens/organiser/staff_records.h"

namespace {

constexpr const char* kStaffMainAnimation = "Menus/PDA/StaffMain/StaffMain.anm";

// The order matters: the row buttons must start at index kFirstRowFocus (2), since SelectRow
// focuses that index plus the row, so row 3 is index 5.
constexpr FocusButton kStaffMainFocusButtons[] = {
    {"franchise-btn", 3, false, "franchiseStaff"},
    {"generalStaff-btn", 3, false, "generalStaff"},
    {"employee1-btn", 3, false, "staff0"},
    {"employee2-btn", 3, false, "staff1"},
    {"employee3-btn", 3, false, "staff2"},
    {"employee4-btn", 3, false, "staff3"},
    {"profile-btn", 3, false, "staffProfile"},
    {"wardrobe-btn", 3, false, "staffWardrobe"},
    {"development-btn", 3, false, "staffDevelopment"},
    {"recruitment-btn", 3, false, "staffRecruitment"},
    {"shopallocation-btn", 3, false, "staffAllocation"},
    {"back_btn", 3, false, "back"},
    {"home_btn", 3, false, "main"},
    {"exit_btn", 3, false, "exit"},
};
// The base class walks the Tab focus with kFocusCount, so the table and the count must change
// together.
static_assert(std::size(kStaffMainFocusButtons) == StaffMainPage::kFocusCount);

constexpr const char* kStaffMainRollOvers[] = {
    "rScrollUp",
    "rScrollDown",
    "rGeneralStaff",
    "rFranchiseStaff",
    "rStaff0",
    "rStaff1",
    "rStaff2",
    "rStaff3",
    "TSelect Staff Member",
    "TAccess the Staff Profile Page",
    "TAccess the Staff Wardrobe Page",
    "TAccess the Staff Development Page",
    "TAccess the Staff Recruitment Page",
    "TAccess the Staff Allocation Page",
    "TIncrease Salary",
    "TDecrease Salary",
    "TPrevious Page",
    "TReturn to Main Page",
    "TExit the PDA",
};

// Places relative to the page's origin.
constexpr DetailPoint kName = {415, 210};
constexpr DetailPoint kSalary = {458, 456};
constexpr float kPortraitX = 163, kPortraitY = 222, kPortraitWidth = 144, kPortraitHeight = 142;
constexpr float kMoraleFrameX = 351, kMoraleFrameY = 418, kMoraleFrameWidth = 187,
                kMoraleFrameHeight = 14;
// The bar lies one unit inside the frame on every side: 351 + 1 = 352 and 187 - 2 = 185.
constexpr int32_t kMoraleX = 352, kMoraleY = 419, kMoraleWidth = 185, kMoraleHeight = 12;
constexpr uint8_t kMoraleFrame[4] = {145, 0, 0, 255};
constexpr uint8_t kMoraleCoverTop[4] = {150, 150, 200, 255};
constexpr uint8_t kMoraleCoverBottom[4] = {220, 220, 255, 255};

// False for -1 (nobody selected) as well as for general staff, whose ids start at kFirstStaffId.
bool IsGirl(int id) { return id >= 0 && id < kFirstStaffId; }

void TurnToStaffPage(int pageId) {
    // The beep is part of the turn, so handlers that refuse to turn have to play it themselves.
    PdaPlaySelectedBeep();
    PdaGoToPage(pageId, true);
}

}  // namespace

StaffMainPage::StaffMainPage() : StaffListPage(kFocusCount) {
    SetFocusButtons(kStaffMainFocusButtons, static_cast<int>(std::size(kStaffMainFocusButtons)));
}

int StaffMainPage::GetID() { return PdaPageId::StaffMain; }

bool StaffMainPage::OnActivate(bool activating) {
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) return true;
    // The animation is loaded only while there is no player; if that fails, activation fails
    // before the rows are filled.
    if (!player && !LoadAnimation(kStaffMainAnimation, false)) return false;
    // Done on every activation, so staff hired or dismissed since the last visit are listed
    // correctly.
    Refill();
    return true;
}

bool StaffMainPage::Cleanup() {
    const bool done = MenuPage::Cleanup();
    rows_.Clear();
    return done;
}

void StaffMainPage::RegisterHandlers(Rt2dPlayer*) {
    BindListLabels();
    BindLabel("staffProfile", &StaffMainPage::Profile);
    BindLabel("staffWardrobe", &StaffMainPage::Wardrobe);
    BindLabel("staffDevelopment", &StaffMainPage::Development);
    BindLabel("staffRecruitment", &StaffMainPage::Recruitment);
    BindLabel("staffAllocation", &StaffMainPage::Allocation);
    BindLabel("salaryUp", &StaffMainPage::SalaryUp);
    BindLabel("salaryDown", &StaffMainPage::SalaryDown);
    BindLabel("back", &StaffMainPage::Back);
    BindLabel("main", &StaffMainPage::Main);
    BindLabel("exit", &StaffMainPage::Exit);
    for (const char* label : kStaffMainRollOvers) BindLabel(label, &StaffMainPage::RollOverSound);
}

void StaffMainPage::SelectRow(int row, bool withFocus) {
    // Without any rows there is no current row to read below.
    if (rows_.Ids().empty()) return;
    rows_.SetSelected(row);
    const PortraitRow& current = rows_.Current();
    // A negative id marks an empty row. The row index has moved by now, but the menu-wide
    // selection still names the earlier member.
    if (current.staffId < 0) return;
    // Portrait and id must change together: the drawing code finds the record by the id and takes
    // the picture from the portrait.
    SetSelectedStaffPortrait(current.portrait);
    SetSelectedStaffIndex(current.staffId);
    if (withFocus) FocusOn(kFirstRowFocus + rows_.Selected());
}

void StaffMainPage::Refill() {
    // Cleared before the list is tested, so a kind with nobody hired leaves no old rows, and
    // Render then stops after the menu itself.
    rows_.Clear();
    std::vector<int> ids = Staff_HiredIds(GetStaffListKind());
    if (ids.empty()) return;
    const int preselect = GetSelectedStaffIndex();
    rows_.Fill(std::move(ids), Staff_Textures());
    const int row = rows_.RowOf(preselect);
    // The selected member may be missing from this list, for example a girl after switching to
    // general staff; row 0 is chosen then.
    SelectRow(row < 0 ? 0 : row, true);
}

void StaffMainPage::Say(TextKey textId) {
    box_.Show(Unicode::GetText(textId).c_str(), 1, true, this, nullptr);
}

void StaffMainPage::Profile(Rt2dMessage*) {
    // A profile exists for both kinds, so only an empty selection is refused; the wardrobe and
    // development pages need a girl.
    if (GetSelectedStaffIndex() == -1) {
        PdaPlaySelectedBeep();
        Say(kNobodySelectedText);
        return;
    }
    TurnToStaffPage(PdaPageId::StaffProfile);
}

void StaffMainPage::Wardrobe(Rt2dMessage*) {
    if (!IsGirl(GetSelectedStaffIndex())) {
        PdaPlaySelectedBeep();
        Say(kNoGirlSelectedText);
        return;
    }
    TurnToStaffPage(PdaPageId::StaffClothing);
}

void StaffMainPage::Development(Rt2dMessage*) {
    if (!IsGirl(GetSelectedStaffIndex())) {
        PdaPlaySelectedBeep();
        Say(kNoGirlSelectedText);
        return;
    }
    TurnToStaffPage(PdaPageId::StaffDevelopment);
}

// Recruiting concerns nobody in the list, so no selection is needed.
void StaffMainPage::Recruitment(Rt2dMessage*) { TurnToStaffPage(PdaPageId::StaffRecruitment); }

// The page turns first, so the tutorial hears of the page already shown.
void StaffMainPage::Allocation(Rt2dMessage*) {
    TurnToStaffPage(PdaPageId::StaffAllocation);
    GetGameServices().tutorialNotify("SelectShopAllocation");
}

void StaffMainPage::ChangeSalary(bool up) {
    PdaPlaySelectedBeep();
    const int id = rows_.Current().staffId;
    // An empty row has no one to pay; the button has beeped and nothing else happens.
    if (id < 0) return;
    // General staff have no adjustable salary here, so the player gets a message instead.
    if (id >= kFirstStaffId) {
        Say(OrganiserText::kGeneralStaffSalary);
        return;
    }
    // The conditional is used as a statement: exactly one of the two calls runs, with the girl's
    // record changed in place.
    if (GirlDef* girl = GetGirlDef(id)) up ? Staff_RaiseSalary(*girl) : Staff_LowerSalary(*girl);
}

void StaffMainPage::SalaryUp(Rt2dMessage*) { ChangeSalary(true); }
void StaffMainPage::SalaryDown(Rt2dMessage*) { ChangeSalary(false); }
void StaffMainPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::StaffMain); }
void StaffMainPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void StaffMainPage::Exit(Rt2dMessage*) { PdaExit(); }

bool StaffMainPage::Render() {
    MenuPage::Render();
    if (rows_.Ids().empty()) return true;
    CameraPass(camera, [&] {
        // The returned font is selected again at the end of the pass, so text drawn later keeps
        // its own.
        const int previousFont = Staff_BeginText();
        const int selected = GetSelectedStaffIndex();
        // Both drawing methods test the id's range themselves, so an id of the other kind draws no
        // details.
        if (GetStaffListKind() == StaffKind::General) DrawStaff(selected);
        if (GetStaffListKind() == StaffKind::Girls) DrawGirl(selected);
        rows_.Draw(anchorX, anchorY, selected, nullptr);
        DrawMarker();
        Font_Select(previousFont);
    });
    return true;
}

void StaffMainPage::DrawStaff(int id) const {
    // The range is tested before the lookup, so a girl's id is never looked up among general
    // staff.
    const StaffDef* member = id >= kFirstStaffId ? FindStaffDef(id) : nullptr;
    if (!member) return;
    Staff_Print(anchorX, anchorY, kName, member->name);
    DrawTexturedRect(anchorX + kPortraitX, anchorY + kPortraitY, kPortraitWidth, kPortraitHeight,
                     GetSelectedStaffPortrait(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

void StaffMainPage::DrawGirl(int id) const {
    const GirlDef* girl = IsGirl(id) ? GetGirlDef(id) : nullptr;
    if (!girl) return;
    const float ox = anchorX, oy = anchorY;
    // Painted in layers: the frame, then the coloured bar at full width, then a cover over the
    // part that morale does not reach.
    DrawColourRect(nullptr, ox + kMoraleFrameX, oy + kMoraleFrameY, kMoraleFrameWidth,
                   kMoraleFrameHeight, kMoraleFrame);
    const int32_t left = int32_t(ox) + kMoraleX, top = int32_t(oy) + kMoraleY;
    DrawTriColourBar({left, top, kMoraleWidth, kMoraleHeight});
    // Half of kGaugeMax gives 0.5 * 185 = 92.5, cut to 92, so the cover starts 92 from the left
    // and is 93 wide. The clamp keeps the cover within the bar when morale is below zero or above
    // the maximum.
    const int32_t filled = std::clamp(
        int32_t(girl->morale / GirlDef::kGaugeMax * float(kMoraleWidth)), 0, kMoraleWidth);
    // At full morale the cover would have no width, so it is left out.
    if (filled < kMoraleWidth)
        DrawRectTwoColour({left + filled, top, kMoraleWidth - filled, kMoraleHeight},
                          kMoraleCoverTop, kMoraleCoverBottom);
    Staff_Print(ox, oy, kName, girl->name);
    // The salary is stored in hundredths: 1250 is passed to the money text as 12.5.
    Staff_Print(ox, oy, kSalary, Unicode::GetText(TextId::kMoney, double(girl->salary) * 0.01));
    DrawTexturedRect(ox + kPortraitX, oy + kPortraitY, kPortraitWidth, kPortraitHeight,
                     GetSelectedStaffPortrait(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}
