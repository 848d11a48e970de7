/*
 * Turns keys, scroll buttons, row clicks and list switches into changes of the selected row. Each
 * path ends in SelectRow or Refill, which the derived page supplies, while rows_ holds the walking
 * and scrolling state. BindListLabels has to be called from the page's RegisterHandlers for the
 * clicks to arrive.
 */
#include "game/screens/organiser/staff_list_page.h"

#include "framework/app/key_codes.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "game/screens/organiser/staff_records.h"

void StaffListPage::BindListLabels() {
    BindLabel("scrollUp", &StaffListPage::ScrollUp);
    BindLabel("scrollDown", &StaffListPage::ScrollDown);
    BindLabel("staff0", &StaffListPage::Staff0);
    BindLabel("staff1", &StaffListPage::Staff1);
    BindLabel("staff2", &StaffListPage::Staff2);
    BindLabel("staff3", &StaffListPage::Staff3);
    BindLabel("generalStaff", &StaffListPage::GeneralStaff);
    BindLabel("franchiseStaff", &StaffListPage::FranchiseStaff);
}

void StaffListPage::StepRow(int step) {
    if (rows_.Step(step, Staff_Textures())) SelectRow(rows_.Selected(), true);
}

void StaffListPage::ScrollUp(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    // The button acts as an Up key press, so it follows the same path through OnKey.
    OnKey(nullptr, KeyCode::Up, true);
}

void StaffListPage::ScrollDown(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    OnKey(nullptr, KeyCode::Down, true);
}

void StaffListPage::ClickRow(int row) {
    PdaPlaySelectedBeep();
    SelectRow(row, false);
}

void StaffListPage::Staff0(Rt2dMessage*) { ClickRow(0); }
void StaffListPage::Staff1(Rt2dMessage*) { ClickRow(1); }
void StaffListPage::Staff2(Rt2dMessage*) { ClickRow(2); }
void StaffListPage::Staff3(Rt2dMessage*) { ClickRow(3); }

void StaffListPage::ShowKind(int kind) {
    PdaPlaySelectedBeep();
    // The kind is set first because Refill reads it.
    SetStaffListKind(kind);
    Refill();
}

void StaffListPage::GeneralStaff(Rt2dMessage*) { ShowKind(StaffKind::General); }
void StaffListPage::FranchiseStaff(Rt2dMessage*) { ShowKind(StaffKind::Girls); }

void StaffListPage::Tab() {
    const int next = rows_.TabFocus(focusIndex, kFirstRowFocus, focusCount_);
    FocusOn(next);
    // RowAt is negative when the new focus is not a row's button; the selection then stays.
    if (const int row = StaffRows::RowAt(next, kFirstRowFocus); row >= 0) SelectRow(row, false);
}

bool StaffListPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // A step of 0 means the key does not walk the rows.
    if (const int step = StaffRows::KeyStep(key, down)) {
        StepRow(step);
        return true;
    }
    // This key only ends the walk: it is answered here and does not reach the menu.
    if (rows_.Navigating() && key != KeyCode::Tab && key != KeyCode::Enter) {
        SelectRow(rows_.Selected(), true);
        return true;
    }
    if (down && key == KeyCode::Tab) {
        Tab();
        return true;
    }
    return MenuPage::OnKey(keyboard, key, down);
}
