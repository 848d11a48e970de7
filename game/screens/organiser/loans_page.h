#pragma once

// The organiser's loans page (0x8005): four bank loans, granted above a
// shop reputation (at most two held), and a lump-sum repayment typed on
// the keyboard into a panel over the page. It shows the cash, the balance,
// what was repaid, the weekly repayment, the offers' rates and a tick per
// kind held.

#include <cstdint>
#include <string>

#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"

class LoansPage : public PdaPage {
public:
    static constexpr int kMostDigits = 5;
    static constexpr TextKey kNoLoanText{2560};
    static constexpr TextKey kLoanRefusedText{2561};
    static constexpr TextKey kReputationLowText{2562};

    LoansPage();

    int GetID() override;
    // The animation and both pictures are read at the first activation that
    // finds no animation (a failed load answers false); every activation
    // and deactivation closes the panel and forgets what was typed.
    bool OnActivate(bool active) override;
    bool Cleanup() override;
    bool Render() override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // A loan of that kind when the shops' average reputation is above the
    // minimum and the company grants it; otherwise the box says why.
    void RequestLoan(float minimumReputation, int kind);
    // Repays what was typed, or says why it cannot.
    void ConfirmLumpSum();
    // While true the digit keys type here instead of switching shops.
    bool IsTyping() const { return panelOpen_; }
    // The typed amount in whole dollars, as digits, and as shown.
    const std::string& Digits() const { return digits_; }
    const std::u16string& ShownDigits() const { return shown_; }
    // The refusals the panel shows.
    bool NotEnoughCash() const { return notEnoughCash_; }
    bool AmountTooLarge() const { return amountTooLarge_; }
    const RwTex* Tick() const { return tick_.get(); }
    PopupBox& Box() { return box_; }

private:
    void Advertising(Rt2dMessage*);
    void Accounts(Rt2dMessage*);
    void Beep(Rt2dMessage*);
    void Loan5k(Rt2dMessage*);
    void Loan10k(Rt2dMessage*);
    void Loan15k(Rt2dMessage*);
    void Loan20k(Rt2dMessage*);
    void LumpSum(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    void Refuse(TextKey textId);
    void SetDigits(std::string typed);
    // Closes the panel and forgets the amount and both refusals.
    void ClosePanel();
    bool TypeKey(int key);
    void RenderFigures();
    void RenderTicks();
    void RenderPanel();

    std::string digits_;
    std::u16string shown_;
    bool notEnoughCash_ = false;
    bool amountTooLarge_ = false;
    // A button was released over the page and its animation did not take it.
    bool clicked_ = false;
    bool panelOpen_ = false;
    TextureOwner panelTexture_;
    TextureOwner tick_;
    PopupBox box_;
};
