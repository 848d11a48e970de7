#pragma once

// The organiser's staff page (0x800c): the hired girls or general staff,
// four rows at a time, the selected member's portrait and name and, for a
// girl, her morale bar and salary with its up and down buttons; it leads
// to the profile, wardrobe, development, recruitment and allocation pages.
// The member selected and the list kind shown are the menu-wide ones the
// other staff pages open with.

#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/staff_rows.h"

class StaffMainPage : public PdaPage {
public:
    static constexpr int kFocusCount = 14;

    StaffMainPage();

    int GetID() override;
    // The animation is loaded at the first activation (a failed load
    // answers false); every activation refills the list.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Render() override;
    // Up and Down walk the rows (scrolling at the ends); while walking any
    // key but Tab and Return selects the row; Tab and Return as the focus
    // table says.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Nothing for an empty list; an empty row keeps the menu-wide selection.
    void SelectRow(int row, bool withFocus);
    // The list of the menu-wide kind from its start, the menu-wide member's
    // row selected (the first row when none shows him).
    void Refill();
    const StaffRows& Rows() const { return rows_; }

    PopupBox box;

private:
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void Staff0(Rt2dMessage*);
    void Staff1(Rt2dMessage*);
    void Staff2(Rt2dMessage*);
    void Staff3(Rt2dMessage*);
    void Profile(Rt2dMessage*);
    void Wardrobe(Rt2dMessage*);
    void Development(Rt2dMessage*);
    void Recruitment(Rt2dMessage*);
    void Allocation(Rt2dMessage*);
    void SalaryUp(Rt2dMessage*);
    void SalaryDown(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void GeneralStaff(Rt2dMessage*);
    void FranchiseStaff(Rt2dMessage*);

    void ClickRow(int row);
    void ChangeSalary(bool up);
    // Up (-1) or Down (+1): the row moves or the list scrolls, and the row
    // under the index is selected again, so nothing shows a stale member.
    void StepRow(int step);
    void Tab();
    void Say(int textId);
    void DrawGirl(int id) const;
    void DrawStaff(int id) const;

    StaffRows rows_;
};
