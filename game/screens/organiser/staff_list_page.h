#pragma once

// What the staff page and the profile page share: four rows of the hired
// girls or general staff, walked by Up and Down, scrolled by their buttons,
// picked by a click, and the two list kinds switched by their labels.

#include "framework/ui/pda_page.h"
#include "game/screens/organiser/staff_rows.h"

class StaffListPage : public PdaPage {
public:
    // Up and Down walk the rows (scrolling at the ends); while walking any
    // key but Tab and Return selects the row; Tab and Return as the focus
    // table says.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;

    // An empty row keeps the menu-wide selection.
    virtual void SelectRow(int row, bool withFocus) = 0;
    // The list of the menu-wide kind from its start, the menu-wide member's
    // row selected (the first row when none shows him).
    virtual void Refill() = 0;
    const StaffRows& Rows() const { return rows_; }

protected:
    // The focus index of the first row's button.
    static constexpr int kFirstRowFocus = 2;

    explicit StaffListPage(int focusCount) : focusCount_(focusCount) {}
    // "scrollUp", "scrollDown", "staff0".."staff3", "generalStaff" and
    // "franchiseStaff".
    void BindListLabels();

    StaffRows rows_;

private:
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void Staff0(Rt2dMessage*);
    void Staff1(Rt2dMessage*);
    void Staff2(Rt2dMessage*);
    void Staff3(Rt2dMessage*);
    void GeneralStaff(Rt2dMessage*);
    void FranchiseStaff(Rt2dMessage*);

    void ClickRow(int row);
    void ShowKind(int kind);
    // Up (-1) or Down (+1): the row moves or the list scrolls, and the row
    // under the index is selected again, so nothing shows a stale member.
    void StepRow(int step);
    void Tab();

    int focusCount_;
};
