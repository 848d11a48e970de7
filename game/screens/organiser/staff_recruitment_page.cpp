/*
 * Lists the people the company can employ, hires the chosen one and adjusts a hired girl's salary.
 * SelectRow is the centre: row buttons, arrow steps, Tab and Refill end there, and it records the
 * row in current_ and the member in the menu-wide id. Hire, ChangeSalary and LeaveSelection then
 * act on current_, while Render draws from the menu-wide id. As that id may belong to somebody not
 * hired, Back, Main and Exit call LeaveSelection before they change page.
 */
#include "game/screens/organiser/staff_recruitment_page.h"

#include <iterator>

#include "engine/core/image/texture.h"
#include "framework/app/key_codes.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_textures.h"
#include "game/screens/organiser/staff_details.h"
#include "game/screens/organiser/staff_records.h"

namespace {

constexpr const char* kRecruitmentAnimation = "Menus/PDA/StaffRecruitment/StaffRecruitment.anm";
constexpr const char* kHiredMark = "Misc/Textures/tex_misc_portrait_hired";

// Index of the first employee button in the table below; OnKey and Tab convert between focus and
// row with it, so the four employee buttons must stay together and in order.
constexpr int kFirstRowFocus = 2;

constexpr FocusButton kRecruitmentFocusButtons[] = {
    {"franchise-btn", 3, false, "franchiseStaff"},
    {"generalStaff-btn", 3, false, "generalStaff"},
    {"employee1-btn", 3, false, "recruit0"},
    {"employee2-btn", 3, false, "recruit1"},
    {"employee3-btn", 3, false, "recruit2"},
    {"employee4-btn", 3, false, "recruit3"},
    {"recruit-btn", 3, false, "recruit"},
    {"back_btn", 3, false, "back"},
    {"home_btn", 3, false, "main"},
    {"exit_btn", 3, false, "exit"},
};
// Tab wraps the focus at kFocusCount, so a table of another size would leave buttons out of reach
// or step past its end.
static_assert(std::size(kRecruitmentFocusButtons) == StaffRecruitmentPage::kFocusCount);

constexpr const char* kRecruitmentRollOvers[] = {
    "TScroll up Through Recruits",
    "TScroll Down Through Recruits",
    "TScroll Details Up",
    "TScroll Details Down",
    "rollover",
    "TSelect Recruit",
    "THire Selected Recruit",
    "TIncrease Salary",
    "TDecrease Salary",
    "TBack One Page",
    "TMain PDA Menu",
    "TExit PDA",
    "TFranchise Staff",
    "TGeneral Staff",
};

// Places relative to the page's origin.
constexpr float kRecruitmentAboutX = 161, kRecruitmentAboutY = 379, kRecruitmentAboutWidth = 309,
                kRecruitmentAboutHeight = 83;
constexpr float kRecruitmentPortraitX = 349, kRecruitmentPortraitY = 222,
                kRecruitmentPortraitWidth = 137, kRecruitmentPortraitHeight = 122;
constexpr DetailPoint kRecruitmentSalary = {643, 448};
constexpr GirlDetailsLayout kRecruitmentGirlLayout = {{250, 275, 300, 326, 351, 377},
                                                      {200, 213},
                                                      {196, 239},
                                                      {245, 265},
                                                      {234, 291},
                                                      {211, 317},
                                                      {685, 411}};
constexpr StaffDetailsLayout kRecruitmentStaffLayout = {
    {250, 276, 300}, {200, 215}, {196, 240}, {245, 266}};

// In hundredths, for either sort of member; an id with no record gives 0.
int32_t SalaryOf(int id) {
    if (id < kFirstStaffId) {
        const GirlDef* girl = GetGirlDef(id);
        return girl ? girl->salary : 0;
    }
    const StaffDef* member = FindStaffDef(id);
    return member ? member->salary : 0;
}

}  // namespace

StaffRecruitmentPage::StaffRecruitmentPage() {
    SetFocusButtons(kRecruitmentFocusButtons,
                    static_cast<int>(std::size(kRecruitmentFocusButtons)));
}

StaffRecruitmentPage::~StaffRecruitmentPage() { ReleaseTexture(hiredMark_); }

int StaffRecruitmentPage::GetID() { return PdaPageId::StaffRecruitment; }

bool StaffRecruitmentPage::OnActivate(bool activating) {
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) return true;
    // The animation, the about box and the hired mark are made together while no player exists. If
    // the animation fails to load, the page answers false before making the other two.
    if (!player) {
        if (!LoadAnimation(kRecruitmentAnimation, false)) return false;
        const float rect[4] = {anchorX + kRecruitmentAboutX, anchorY + kRecruitmentAboutY,
                               kRecruitmentAboutWidth, kRecruitmentAboutHeight};
        about_ = std::make_unique<TextPanel>(false, false, nullptr);
        about_->SetupList(false, rect, GetMenuFont(), true, 0.0f, false, nullptr);
        // Lets go of a mark that may still be held before the pointer is overwritten by the new
        // one.
        ReleaseTexture(hiredMark_);
        hiredMark_ = RwTex_Read(kHiredMark, nullptr);
    }
    // The organiser may have moved since the box was made, so it is placed again at each
    // activation, before the first frame.
    PlaceAboutBox();
    Refill();
    // Refill skips SelectRow for an empty list, so the row is set to 0 here whatever the list
    // holds.
    rows_.SetSelected(0);
    return true;
}

bool StaffRecruitmentPage::Cleanup() {
    rows_.Clear();
    ReleaseTexture(hiredMark_);
    about_.reset();
    return MenuPage::Cleanup();
}

// The box follows the organiser when it is dragged or recentred.
bool StaffRecruitmentPage::Update(float dt) {
    const bool done = PdaPage::Update(dt);
    PlaceAboutBox();
    return done;
}

// Does nothing until the first activation has made the box, so Update may call it at any time.
void StaffRecruitmentPage::PlaceAboutBox() {
    if (about_) about_->SetPosition(anchorX + kRecruitmentAboutX, anchorY + kRecruitmentAboutY);
}

void StaffRecruitmentPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("scrollUp", &StaffRecruitmentPage::ScrollUp);
    BindLabel("scrollDown", &StaffRecruitmentPage::ScrollDown);
    BindLabel("aboutUp", &StaffRecruitmentPage::AboutUp);
    BindLabel("aboutDown", &StaffRecruitmentPage::AboutDown);
    BindLabel("recruit0", &StaffRecruitmentPage::Recruit0);
    BindLabel("recruit1", &StaffRecruitmentPage::Recruit1);
    BindLabel("recruit2", &StaffRecruitmentPage::Recruit2);
    BindLabel("recruit3", &StaffRecruitmentPage::Recruit3);
    BindLabel("recruit", &StaffRecruitmentPage::Recruit);
    BindLabel("salaryUp", &StaffRecruitmentPage::SalaryUp);
    BindLabel("salaryDown", &StaffRecruitmentPage::SalaryDown);
    BindLabel("back", &StaffRecruitmentPage::Back);
    BindLabel("main", &StaffRecruitmentPage::Main);
    BindLabel("exit", &StaffRecruitmentPage::Exit);
    BindLabel("franchiseStaff", &StaffRecruitmentPage::FranchiseStaff);
    BindLabel("generalStaff", &StaffRecruitmentPage::GeneralStaff);
    for (const char* label : kRecruitmentRollOvers)
        BindLabel(label, &StaffRecruitmentPage::RollOverSound);
}

// Beeps first, so even a press on an empty row is heard.
void StaffRecruitmentPage::SelectRow(int row) {
    PdaPlaySelectedBeep();
    rows_.SetSelected(row);
    // With two ids in the list and row 3 selected, 2 is less than 4 and the call ends here:
    // current_, the menu-wide id, the text and the portrait all stay with the earlier member.
    if (int(rows_.Ids().size()) < rows_.Selected() + 1) return;
    current_ = rows_.Selected();
    const PortraitRow& picked = rows_.Row(current_);
    // By now current_ already points at this row, so the methods that act on current_ check for a
    // negative id themselves.
    if (picked.staffId < 0) return;
    SetSelectedStaffIndex(picked.staffId);
    if (about_) {
        const std::u16string text = Staff_About(picked.staffId);
        about_->SetLines(&text, nullptr, true);
    }
    SetSelectedStaffPortrait(picked.portrait);
}

// Goes back to the first row after a change of kind or a new activation. An empty list leaves the
// menu-wide id as it was; Render then draws no details, portrait or rows.
void StaffRecruitmentPage::Refill() {
    rows_.Fill(Staff_OfferedIds(GetStaffListKind()), Staff_Textures());
    current_ = 0;
    if (!rows_.Ids().empty()) SelectRow(0);
}

void StaffRecruitmentPage::StepRow(int step) {
    const int first = rows_.First();
    if (!rows_.Step(step, Staff_Textures())) return;
    // A step that scrolls the list beeps here and again in SelectRow, while a step within the
    // visible rows beeps once.
    if (rows_.First() != first) PdaPlaySelectedBeep();
    SelectRow(rows_.Selected());
}

// The scroll labels replay a press of the arrow key, so mouse and keyboard share StepRow. There is
// no keyboard to pass, hence the null.
void StaffRecruitmentPage::ScrollUp(Rt2dMessage*) { OnKey(nullptr, KeyCode::Up, true); }
void StaffRecruitmentPage::ScrollDown(Rt2dMessage*) { OnKey(nullptr, KeyCode::Down, true); }

void StaffRecruitmentPage::AboutUp(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (about_) about_->Update(true);
}

void StaffRecruitmentPage::AboutDown(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (about_) about_->Update(false);
}

void StaffRecruitmentPage::Recruit0(Rt2dMessage*) { SelectRow(0); }
void StaffRecruitmentPage::Recruit1(Rt2dMessage*) { SelectRow(1); }
void StaffRecruitmentPage::Recruit2(Rt2dMessage*) { SelectRow(2); }
void StaffRecruitmentPage::Recruit3(Rt2dMessage*) { SelectRow(3); }

// Kept apart from the Recruit handler so that Enter can hire from OnKey without the button's beep.
void StaffRecruitmentPage::Hire() {
    if (rows_.Ids().empty()) return;
    PortraitRow& row = rows_.Row(current_);
    Company* company = GetGame().company.get();
    // The company is asked last, once the row is known to hold somebody not yet hired; if it
    // refuses, the row stays unmarked and the tutorial hears nothing.
    if (row.hired || row.staffId < 0 || !company || !company->Hire(row.staffId)) return;
    // The rows are not filled again after hiring, so the flag is set by hand. LeaveSelection
    // relies on it to keep the new member selected.
    row.hired = 1;
    GetGameServices().tutorialNotify("RecruitStaff");
}

void StaffRecruitmentPage::Recruit(Rt2dMessage*) {
    Hire();
    PdaPlaySelectedBeep();
}

void StaffRecruitmentPage::ChangeSalary(bool up) {
    PdaPlaySelectedBeep();
    if (rows_.Ids().empty()) return;
    const int id = rows_.Row(current_).staffId;
    if (id < 0) return;
    // General staff have no adjustable salary here, so the player gets a message, hired or not.
    if (id >= kFirstStaffId) {
        box_.Show(Unicode::GetText(OrganiserText::kGeneralStaffSalary).c_str(), 1, true, this,
                  nullptr);
        return;
    }
    GirlDef* girl = GetGirlDef(id);
    if (!girl) return;
    // Reads the girl's own record rather than the row's flag, and a girl who is not hired keeps
    // her salary.
    if (!girl->hired) {
        box_.Show(Unicode::GetText(kNotHiredText).c_str(), 1, true, this, nullptr);
        return;
    }
    // The result is not used: a refused step gives no message. A changed salary appears with the
    // next frame, as SalaryOf reads the record each time.
    up ? Staff_RaiseSalary(*girl) : Staff_LowerSalary(*girl);
}

void StaffRecruitmentPage::SalaryUp(Rt2dMessage*) { ChangeSalary(true); }
void StaffRecruitmentPage::SalaryDown(Rt2dMessage*) { ChangeSalary(false); }

// Must run before the page change, because the page that opens may read the menu-wide id when it
// activates. With an empty list the id is left as it stands.
void StaffRecruitmentPage::LeaveSelection() {
    if (rows_.Ids().empty()) return;
    const PortraitRow& row = rows_.Row(current_);
    // The staff pages that list hired members could not show somebody who was merely looked at, so
    // such a member is replaced by -1.
    SetSelectedStaffIndex(row.hired ? row.staffId : -1);
    // Comes last because row refers to an entry inside rows_.
    rows_.Clear();
}

void StaffRecruitmentPage::Back(Rt2dMessage*) {
    LeaveSelection();
    PdaGoBack(PdaPageId::StaffRecruitment);
}

void StaffRecruitmentPage::Main(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    LeaveSelection();
    PdaGoToPage(PdaPageId::Main, true);
}

void StaffRecruitmentPage::Exit(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    LeaveSelection();
    PdaExit();
}

// Has no beep of its own; the one heard comes from SelectRow through Refill, so switching to an
// empty list is silent.
void StaffRecruitmentPage::FranchiseStaff(Rt2dMessage*) {
    SetStaffListKind(StaffKind::Girls);
    Refill();
}

void StaffRecruitmentPage::GeneralStaff(Rt2dMessage*) {
    SetStaffListKind(StaffKind::General);
    Refill();
}

// Unlike the other staff pages, Tab here always walks on from the focused
// button, even after the rows were stepped.
void StaffRecruitmentPage::Tab() {
    rows_.StopNavigating();
    // There are 10 buttons, so from the last, index 9, the focus wraps to 0.
    FocusOn((focusIndex + 1) % kFocusCount);
    // The focus index is read again after the move. Index 4, the third employee button, selects
    // row 2; a button outside the four rows gives a negative row and leaves the selection alone.
    if (const int row = StaffRows::RowAt(focusIndex, kFirstRowFocus); row >= 0) SelectRow(row);
}

bool StaffRecruitmentPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // Row steps are tested before anything else, so the arrows keep working while the rows are
    // being navigated.
    if (const int step = StaffRows::KeyStep(key, down)) {
        StepRow(step);
        return true;
    }
    // While the rows are navigated, keys other than Tab are used up here and do not reach the base
    // page. Enter hires on the press and ends the navigation; another key puts the focus on the
    // selected row's button.
    if (rows_.Navigating() && key != KeyCode::Tab) {
        if (key == KeyCode::Enter) {
            if (down) Hire();
            rows_.StopNavigating();
        } else {
            FocusOn(kFirstRowFocus + rows_.Selected());
        }
        return true;
    }
    // The press alone moves the focus. The release of Tab falls through to the base page, so one
    // stroke does not advance twice.
    if (down && key == KeyCode::Tab) {
        Tab();
        return true;
    }
    return MenuPage::OnKey(keyboard, key, down);
}

bool StaffRecruitmentPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const int previousFont = Staff_BeginText();
        // With nobody on offer the menu-wide id may still name a member from elsewhere, so
        // details, portrait and rows are left out; the about box and the marker are drawn
        // regardless.
        if (!rows_.Ids().empty()) {
            const int selected = GetSelectedStaffIndex();
            DrawDetails(selected);
            DrawTexturedRect(anchorX + kRecruitmentPortraitX, anchorY + kRecruitmentPortraitY,
                             kRecruitmentPortraitWidth, kRecruitmentPortraitHeight,
                             Staff_Textures().Portrait(selected), 255, nullptr, 0.0f, 0.0f, 1.0f,
                             1.0f, nullptr);
            rows_.Draw(anchorX, anchorY, selected, hiredMark_);
        }
        if (about_) about_->Draw();
        DrawMarker();
        Font_Select(previousFont);
    });
    return true;
}

// The salary line at the end is shared by both kinds, so the branches that have nothing to show
// return early instead of printing an amount for the wrong list. With the girls' list and id 205,
// for example, nothing is drawn.
void StaffRecruitmentPage::DrawDetails(int id) const {
    if (id < 0) return;
    const int kind = GetStaffListKind();
    if (kind == StaffKind::Girls && id < kFirstStaffId) {
        if (const GirlDef* girl = GetGirlDef(id))
            Staff_DrawGirlDetails(*girl, anchorX, anchorY, kRecruitmentGirlLayout);
    } else if (kind == StaffKind::General) {
        const StaffDef* member = FindStaffDef(id);
        if (!member) return;
        Staff_DrawStaffDetails(*member, anchorX, anchorY, kRecruitmentStaffLayout);
    } else {
        return;
    }
    // Salaries are held in hundredths, so 12500 is passed to the money text as 125.
    Staff_Print(anchorX, anchorY, kRecruitmentSalary,
                Unicode::GetText(TextId::kMoney, double(SalaryOf(id)) * 0.01));
}
