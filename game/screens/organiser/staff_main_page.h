#pragma once

// The organiser's staff page (0x800c): the hired girls or general staff,
// four rows at a time, the selected member's portrait and name and, for a
// girl, her morale bar and salary with its up and down buttons; it leads
// to the profile, wardrobe, development, recruitment and allocation pages.
// The member selected and the list kind shown are the menu-wide ones the
// other staff pages open with.

#include "framework/app/text_key.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/staff_list_page.h"

class StaffMainPage : public StaffListPage {
public:
    static constexpr int kFocusCount = 14;
    static constexpr TextKey kNobodySelectedText{3584};
    static constexpr TextKey kNoGirlSelectedText{3585};

    StaffMainPage();

    int GetID() override;
    // The animation is loaded at the first activation (a failed load
    // answers false); every activation refills the list.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Render() override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    void SelectRow(int row, bool withFocus) override;
    // The list of the menu-wide kind from its start, the menu-wide member's
    // row selected (the first row when none shows him).
    void Refill() override;
    PopupBox& Box() { return box_; }

private:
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

    void ChangeSalary(bool up);
    void Say(TextKey textId);
    void DrawGirl(int id) const;
    void DrawStaff(int id) const;

    PopupBox box_;
};
