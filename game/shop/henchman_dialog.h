#pragma once
// The Don's henchman's demand: a framed panel stating the deal's charge, the
// protection charge and the total, with the gamble (when offered), pay and
// refuse buttons bound to the henchman's choice handlers; and the warning a
// refusal shows. Both are popup boxes, so the queue draws them and feeds
// them input first.

#include <cstdint>

#include "framework/ui/popup_box.h"

class Customer;
struct DonDue;
class TextButton;

class HenchmanDialog {
public:
    enum Choice : int32_t { kGamble = 1, kPay = 2, kRefuse = 3 };
    static constexpr int32_t kButtons = 3;

    // Builds the demand in the font and shows it; a button not offered
    // takes no row. False, with nothing shown, when memory runs out.
    bool Show(int font, const DonDue& due, bool gambleOffered, Customer* henchman);
    // Takes the demand down; nothing when it is not shown. Safe inside a
    // button's press: the buttons are not touched afterwards.
    void Close();
    bool IsShown() const { return demandBox_.active != 0; }
    void ShowWarning();
    // True once after the warning was closed, with either button.
    bool TakeWarningClosed();

    // The boxes as the popup queue holds them.
    const PopupBox& DemandBox() const { return demandBox_; }
    const PopupBox& WarningBox() const { return warningBox_; }
    // Null when not offered or once the demand closed.
    TextButton* Button(Choice choice) const { return buttons_[choice - 1]; }

private:
    PopupBox demandBox_;
    PopupBox warningBox_;
    // By tag - 1.
    TextButton* buttons_[kButtons] = {};
};
