#pragma once

// The organiser's staff profile page (0x8010): the hired girls or general
// staff of the menu-wide list kind, four rows at a time, the selected
// member's details, statistics and about text; it fires the selected
// member (no confirmation, no cost), who leaves any shop's scene and the
// pending staff moves.

#include <memory>

#include "framework/ui/pda_page.h"
#include "framework/ui/text_panel.h"
#include "game/screens/organiser/staff_rows.h"

class StaffProfilePage : public PdaPage {
public:
    static constexpr int kFocusCount = 10;

    StaffProfilePage();
    ~StaffProfilePage() override;

    int GetID() override;
    // The first activation loads the animation (a failed load answers
    // false) and makes the about box; every one refills the list.
    // Deactivation beeps.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // An empty row keeps the menu-wide selection.
    void SelectRow(int row, bool withFocus);
    // The about box and portrait cleared, the list of the menu-wide kind
    // from its start, the menu-wide member's row selected (else the first).
    void Refill();
    // The selected member, when of the list shown, leaves the company, its
    // pending move and any shop's scene; the selection is emptied always.
    void Fire();
    const StaffRows& Rows() const { return rows_; }
    const TextPanel* AboutBox() const { return about_.get(); }

private:
    void GeneralStaff(Rt2dMessage*);
    void FranchiseStaff(Rt2dMessage*);
    void AboutUp(Rt2dMessage*);
    void AboutDown(Rt2dMessage*);
    void Feedback(Rt2dMessage*);
    void FireLabelHandler(Rt2dMessage*);
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void Staff0(Rt2dMessage*);
    void Staff1(Rt2dMessage*);
    void Staff2(Rt2dMessage*);
    void Staff3(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    void ClickRow(int row);
    void StepRow(int step);
    void Tab();
    void ClearAbout();
    void DrawDetails(int id) const;

    StaffRows rows_;
    std::unique_ptr<TextPanel> about_;
};
