/*
 * Connects a four-row staff list to a detail view through three menu-wide values: the list kind,
 * the selected id and the selected portrait. Refill empties the view, fills rows_ from the company
 * and calls SelectRow, which writes the id and portrait; Render reads them back for each frame, so
 * a change needs no redraw call. Fire acts on the menu-wide id rather than on a row, then sets it
 * to -1. The about box is made at the first activation, before Refill, and the code that uses it
 * elsewhere checks for null.
 */
#include "game/screens/organiser/staff_profile_page.h"

#include <iterator>

#include "framework/app/key_codes.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_details.h"
#include "game/screens/organiser/staff_records.h"

namespace {

constexpr const char* kProfileAnimation = "Menus/PDA/StaffProfile/StaffProfile.anm";

// The four staff buttons must stay together and in row order, because SelectRow finds a row's
// button by adding the row number to kFirstRowFocus.
constexpr FocusButton kProfileFocusButtons[] = {
    {"franchise_staff-btn", 3, false, "franchiseStaff"},
    {"generalStaff-btn", 3, false, "generalStaff"},
    {"staff1-btn", 3, false, "staff0"},
    {"staff2-btn", 3, false, "staff1"},
    {"staff3-btn", 3, false, "staff2"},
    {"staff4-btn", 3, false, "staff3"},
    {"fire-btn", 3, false, "fire"},
    {"back_btn", 3, false, "back"},
    {"home_btn", 3, false, "main"},
    {"exit_btn", 3, false, "exit"},
};
// The constructor hands kFocusCount to the base page and this table to SetFocusButtons, so the two
// sizes must agree.
static_assert(std::size(kProfileFocusButtons) == StaffProfilePage::kFocusCount);

constexpr const char* kProfileRollOvers[] = {
    "rGeneralStaff",       "rFranchiseStaff", "rScrollUp", "rScrollDown",    "rScrollFeedbackUp",
    "rScrollFeedbackDown", "rGirl0",          "rGirl1",    "rGirl2",         "rGirl3",
    "rFire Staff",         "rAboutDown",      "rAboutUp",  "TPrevious Page", "TMain PDA Page",
    "TExit The PDA",
};

// Places relative to the page's origin.
constexpr float kAboutX = 159, kAboutY = 362, kAboutWidth = 154, kAboutHeight = 88;
constexpr float kProfilePortraitX = 349, kProfilePortraitY = 222, kProfilePortraitWidth = 137,
                kProfilePortraitHeight = 122;
constexpr GirlDetailsLayout kGirlLayout = {{250, 275, 300, 325, 351, 377},
                                           {205, 213},
                                           {198, 239},
                                           {243, 265},
                                           {234, 291},
                                           {217, 317},
                                           {683, 411}};
constexpr StaffDetailsLayout kStaffLayout = {{250, 275, 300}, {205, 213}, {198, 239}, {243, 265}};

}  // namespace

StaffProfilePage::StaffProfilePage() : StaffListPage(kFocusCount) {
    SetFocusButtons(kProfileFocusButtons, static_cast<int>(std::size(kProfileFocusButtons)));
}

StaffProfilePage::~StaffProfilePage() = default;

int StaffProfilePage::GetID() { return PdaPageId::StaffProfile; }

bool StaffProfilePage::OnActivate(bool activating) {
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) {
        PdaPlaySelectedBeep();
        return true;
    }
    // A null player marks a page whose animation is not loaded yet. A failed load returns before
    // the about box is made, leaving about_ null.
    if (!player) {
        if (!LoadAnimation(kProfileAnimation, false)) return false;
        // The rectangle is absolute: with the anchor at (100, 50) the box starts at (259, 412).
        // Update has to place it again when the anchor moves.
        const float rect[4] = {anchorX + kAboutX, anchorY + kAboutY, kAboutWidth, kAboutHeight};
        about_ = std::make_unique<TextPanel>(false, false, nullptr);
        about_->SetupList(false, rect, GetMenuFont(), true, 0.0f, false, nullptr);
    }
    // Must follow the making of about_, since SelectRow skips the text when there is no box and
    // the first member would show none.
    Refill();
    return true;
}

bool StaffProfilePage::Cleanup() {
    // The result is kept and returned last, so the rows and the box are released even when the
    // base cleanup answers false.
    const bool done = MenuPage::Cleanup();
    rows_.Clear();
    about_.reset();
    return done;
}

// The box follows the organiser when it is dragged.
bool StaffProfilePage::Update(float dt) {
    const bool done = PdaPage::Update(dt);
    if (about_) about_->SetPosition(anchorX + kAboutX, anchorY + kAboutY);
    return done;
}

void StaffProfilePage::RegisterHandlers(Rt2dPlayer*) {
    BindListLabels();
    BindLabel("aboutUp", &StaffProfilePage::AboutUp);
    BindLabel("aboutDown", &StaffProfilePage::AboutDown);
    BindLabel("feedbackUp", &StaffProfilePage::Feedback);
    BindLabel("feedbackDown", &StaffProfilePage::Feedback);
    BindLabel("fire", &StaffProfilePage::FireLabelHandler);
    BindLabel("back", &StaffProfilePage::Back);
    BindLabel("main", &StaffProfilePage::Main);
    BindLabel("exit", &StaffProfilePage::Exit);
    for (const char* label : kProfileRollOvers) BindLabel(label, &StaffProfilePage::RollOverSound);
}

// Leaves the menu-wide id alone, which lets Refill clear the view first and still look for the
// member who was selected.
void StaffProfilePage::ClearAbout() {
    if (about_) about_->SetLines(nullptr, nullptr, true);
    SetSelectedStaffPortrait(nullptr);
}

void StaffProfilePage::SelectRow(int row, bool withFocus) {
    rows_.SetSelected(row);
    const PortraitRow& current = rows_.Current();
    // A row without a member changes neither the menu-wide id nor the text and portrait, and takes
    // no focus.
    if (current.staffId < 0) return;
    SetSelectedStaffIndex(current.staffId);
    if (about_) {
        const std::u16string text = Staff_About(current.staffId);
        about_->SetLines(&text, nullptr, true);
    }
    SetSelectedStaffPortrait(current.portrait);
    if (withFocus) FocusOn(kFirstRowFocus + rows_.Selected());
}

void StaffProfilePage::Refill() {
    ClearAbout();
    rows_.Fill(Staff_HiredIds(GetStaffListKind()), Staff_Textures());
    // A member who is not in the rows gives a negative row. After a switch from general staff to
    // girls, for example, id 205 is not found, row 0 is selected and its girl becomes the
    // menu-wide member.
    const int row = rows_.RowOf(GetSelectedStaffIndex());
    SelectRow(row < 0 ? 0 : row, true);
}

void StaffProfilePage::Fire() {
    const int kind = GetStaffListKind();
    const int id = GetSelectedStaffIndex();
    Company* company = GetGame().company.get();
    PdaScreen* organiser = GetOrganiser();
    // The kind check stops an id left from the other list, or the -1 of an empty selection, from
    // reaching the company.
    if (company && Staff_OfKind(id, kind)) {
        // The pending entry goes first for a girl, after the company for
        // general staff; either way nothing is placed when the organiser
        // is left.
        if (kind == StaffKind::General) {
            company->Fire(id);
            if (organiser) organiser->Pending().RemovePendingStaff(id);
        } else {
            if (organiser) organiser->Pending().RemovePendingGirl(id);
            company->Fire(id);
        }
        Staff_LeaveScene(id);
        // The rows still hold the ids from before the firing, so they are filled again from the
        // company's present list.
        if (rows_.RowOf(id) >= 0) rows_.Fill(Staff_HiredIds(kind), Staff_Textures());
    }
    // With -1 stored, a second press of the fire button finds nobody to dismiss until a row is
    // selected again.
    SetSelectedStaffIndex(-1);
    ClearAbout();
}

void StaffProfilePage::AboutUp(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (about_) about_->Update(true);
}

void StaffProfilePage::AboutDown(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (about_) about_->Update(false);
}

void StaffProfilePage::Feedback(Rt2dMessage*) { PdaPlaySelectedBeep(); }

// The beep sounds before Fire and so is heard even when nobody is selected.
void StaffProfilePage::FireLabelHandler(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    Fire();
}

void StaffProfilePage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::StaffProfile); }
void StaffProfilePage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void StaffProfilePage::Exit(Rt2dMessage*) { PdaExit(); }

bool StaffProfilePage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        // Staff_BeginText hands back the font that was in use, which is selected again at the end
        // so that later drawing is not affected.
        const int previousFont = Staff_BeginText();
        const int selected = GetSelectedStaffIndex();
        DrawDetails(selected);
        if (about_) about_->Draw();
        Font_Select(previousFont);
    });
    return true;
}

// Details are printed when the id fits the list kind and has a record; the portrait and the rows
// are drawn in any case. The id framed in the rows is the selected one, except in the general
// list, where an id below kFirstStaffId, such as 12 or -1, is replaced by -1.
void StaffProfilePage::DrawDetails(int id) const {
    const int kind = GetStaffListKind();
    int framed = id;
    if (kind == StaffKind::Girls && id >= 0 && id < kFirstStaffId) {
        if (const GirlDef* girl = GetGirlDef(id))
            Staff_DrawGirlDetails(*girl, anchorX, anchorY, kGirlLayout);
    } else if (kind == StaffKind::General && id >= kFirstStaffId) {
        if (const StaffDef* member = FindStaffDef(id))
            Staff_DrawStaffDetails(*member, anchorX, anchorY, kStaffLayout);
    } else if (kind == StaffKind::General) {
        framed = -1;
    }
    DrawTexturedRect(anchorX + kProfilePortraitX, anchorY + kProfilePortraitY,
                     kProfilePortraitWidth, kProfilePortraitHeight, GetSelectedStaffPortrait(), 255,
                     nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    rows_.Draw(anchorX, anchorY, framed, nullptr);
}
