#pragma once

// The organiser's recruitment page (0x800d): everyone the company can
// employ of the menu-wide list kind, hired or not (the hired marked), four
// rows at a time, with the selected one's details, salary and about text;
// it hires the selected recruit at once and at no cost, and changes a hired
// girl's salary.

#include <memory>

#include "framework/app/text_key.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/screens/organiser/staff_rows.h"

struct RwTex;

class StaffRecruitmentPage : public PdaPage {
public:
    static constexpr int kFocusCount = 10;
    static constexpr TextKey kNotHiredText{3840};

    StaffRecruitmentPage();
    ~StaffRecruitmentPage() override;

    int GetID() override;
    // The first activation loads the animation (a failed load answers
    // false), makes the about box and reads the hired mark; every one
    // refills the list and selects its first row.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // A row past the list's end only moves the row index.
    void SelectRow(int row);
    void Refill();
    // The current recruit joins the company, once.
    void Hire();
    const StaffRows& Rows() const { return rows_; }
    int CurrentRow() const { return current_; }
    const TextPanel* AboutBox() const { return about_.get(); }
    PopupBox& Box() { return box_; }

private:
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void AboutUp(Rt2dMessage*);
    void AboutDown(Rt2dMessage*);
    void Recruit0(Rt2dMessage*);
    void Recruit1(Rt2dMessage*);
    void Recruit2(Rt2dMessage*);
    void Recruit3(Rt2dMessage*);
    void Recruit(Rt2dMessage*);
    void SalaryUp(Rt2dMessage*);
    void SalaryDown(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void FranchiseStaff(Rt2dMessage*);
    void GeneralStaff(Rt2dMessage*);

    void StepRow(int step);
    void ChangeSalary(bool up);
    // The member stays selected for the other staff pages only when hired.
    void LeaveSelection();
    void Tab();
    void PlaceAboutBox();
    void DrawDetails(int id) const;

    StaffRows rows_;
    // The row whose member the page shows and hires; rows past the list's
    // end are never current.
    int current_ = 0;
    std::unique_ptr<TextPanel> about_;
    RwTex* hiredMark_ = nullptr;

    PopupBox box_;
};
