#pragma once

// The organiser's staff profile page (0x8010): the hired girls or general
// staff of the menu-wide list kind, four rows at a time, the selected
// member's details, statistics and about text; it fires the selected
// member (no confirmation, no cost), who leaves any shop's scene and the
// pending staff moves.

#include <memory>

#include "framework/ui/text_panel.h"
#include "game/screens/organiser/staff_list_page.h"

class StaffProfilePage : public StaffListPage {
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
    void RegisterHandlers(Rt2dPlayer* player) override;

    void SelectRow(int row, bool withFocus) override;
    // The about box and portrait cleared, the list of the menu-wide kind
    // from its start, the menu-wide member's row selected (else the first).
    void Refill() override;
    // The selected member, when of the list shown, leaves the company, its
    // pending move and any shop's scene; the selection is emptied always.
    void Fire();
    const TextPanel* AboutBox() const { return about_.get(); }

private:
    void AboutUp(Rt2dMessage*);
    void AboutDown(Rt2dMessage*);
    void Feedback(Rt2dMessage*);
    void FireLabelHandler(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    void ClearAbout();
    void DrawDetails(int id) const;

    std::unique_ptr<TextPanel> about_;
};
