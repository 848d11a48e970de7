/*
 * Runs the loans page: it asks the company for loans and repayments and draws the company's
 * figures. The animation's labels call the handlers bound in RegisterHandlers; the loan buttons go
 * through RequestLoan, while LumpSum opens a panel that collects digits from TypeKey. A mouse
 * click travels in two steps: OnMouse stores it in clicked_, and RenderPanel tests it against two
 * round spots at the next drawing. Enter and the confirming spot both end in ConfirmLumpSum, whose
 * refusals RenderPanel prints. Company amounts are in hundredths, typed ones in whole dollars.
 */
#include "game/screens/organiser/loans_page.h"

#include <iterator>

#include "engine/core/image/texture.h"
#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/page_text.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr const char* kLoansAnimation = "Menus/PDA/Loans/Loans.anm";
constexpr const char* kPanelTexture = "Menus/PDA/Loans/accounts-paylumpsum-img";
constexpr const char* kTickTexture = "Misc/Textures/tx8_misc_tick";
constexpr const char* kLoansRefusedSound = "Bleeps/distressed_beep2";

constexpr TextKey kAboveDebtText{2563};
constexpr TextKey kNoCashText{2564};
// Ten consecutive table lines hold the digits 0 to 9: SetDigits adds the digit to this id, so 7 is
// read from 9740.
constexpr TextKey kFirstDigitText{9733};

// Positions relative to the page's origin.
constexpr float kLoansCashX = 423, kLoansCashY = 446;
constexpr float kLoansFigureX = 567, kBalanceY = 255, kRepaidY = 290, kWeeklyY = 323;
constexpr float kRateX = 310;
// Like kRates and kTickY, indexed by loan kind: 0 is the 5k loan, 3 the 20k one.
constexpr float kRateY[kLoanKinds] = {254, 290, 323, 357};
constexpr int kRates[kLoanKinds] = {12, 9, 7, 5};
constexpr float kTickX = 242, kTickWidth = 30, kTickHeight = 28;
constexpr float kTickY[kLoanKinds] = {253, 288, 321, 356};
constexpr float kPanelLeft = 200, kPanelTop = 200, kPanelWidth = 400, kPanelHeight = 200;
constexpr float kTypedX = 405, kTypedY = 248;
// Within compares squares with 22 * 22 = 484: a point 15 across and 16 down (481) hits, 16 and 16
// (512) misses. The two spots lie 53 apart, more than twice the radius, so one click cannot hit
// both.
constexpr float kSpotRadius = 22;
constexpr float kCancelX = 373, kConfirmX = 426, kSpotY = 367;
constexpr float kRefusalX = 220, kRefusalY = 300;
// Instalments are weekly; the count left is of months of four weeks.
constexpr int32_t kWeeksPerInstalment = 4;

constexpr FocusButton kLoansFocusButtons[] = {
    {"accounts-btn", 3, true, "accounts"}, {"advertising-btn", 3, true, "advertising"},
    {"back_btn", 3, true, "back"},         {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

// The digit a key types, -1 for none: the main row and the numeric pad.
int DigitOfKey(int key) {
    // These nine codes run in order, so 0x05 gives 4; zero and the pad do not, and need the table.
    if (key >= 0x02 && key <= 0x0A) return key - 0x01;
    constexpr struct {
        int key;
        int digit;
    } kOther[] = {{0x0B, 0}, {0x52, 0}, {0x4F, 1}, {0x50, 2}, {0x51, 3}, {0x4B, 4},
                  {0x4C, 5}, {0x4D, 6}, {0x47, 7}, {0x48, 8}, {0x49, 9}};
    for (const auto& k : kOther)
        if (k.key == key) return k.digit;
    return -1;
}

void PlayOnce(const char* name) {
    if (gSoundInterface) gSoundInterface->PlayOnce(name);
}

void PrintCentred(float x, float y, TextKey textId) {
    const std::u16string text = Unicode::GetText(textId);
    const int previousAlign = Text_SetAlign(1);
    PrintPageText(x - Text_GetWidth(text.c_str()) / 2.0f,
                  y - Text_GetHeight(text.c_str(), nullptr) / 2.0f, text);
    Text_SetAlign(previousAlign);
}

bool Within(MouseDevice& mouse, float x, float y) {
    const float dx = float(mouse.GetX()) - x, dy = float(mouse.GetY()) - y;
    return dx * dx + dy * dy <= kSpotRadius * kSpotRadius;
}

}  // namespace

LoansPage::LoansPage() {
    SetFocusButtons(kLoansFocusButtons, static_cast<int>(std::size(kLoansFocusButtons)));
}

int LoansPage::GetID() { return PdaPageId::Loans; }

// The base page goes first, and if it refuses nothing here changes. Leaving just closes the panel;
// the digits and the stored click are cleared at the next activation.
bool LoansPage::OnActivate(bool activating) {
    if (!PdaPage::OnActivate(activating)) return false;
    panelOpen_ = false;
    if (!activating) {
        PdaPlaySelectedBeep();
        return true;
    }
    // A missing player means the animation is not loaded, and the pictures are read along with it.
    // A failed load returns before they are touched.
    if (!player) {
        if (!LoadAnimation(kLoansAnimation, false)) return false;
        panelTexture_.reset();
        tick_.reset();
        panelTexture_.reset(RwTex_Read(kPanelTexture, nullptr));
        tick_.reset(RwTex_Read(kTickTexture, nullptr));
    }
    // A refusal of cash is kept: it shows again when the panel reopens.
    SetDigits({});
    clicked_ = false;
    amountTooLarge_ = false;
    return true;
}

bool LoansPage::Cleanup() {
    panelTexture_.reset();
    tick_.reset();
    return MenuPage::Cleanup();
}

// The last string of each focus button is one of the labels bound here, so a renamed label has to
// change in both places as well as in the animation.
void LoansPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("advertising", &LoansPage::Advertising);
    BindLabel("accounts", &LoansPage::Accounts);
    BindLabel("loans", &LoansPage::Beep);
    BindLabel("5k", &LoansPage::Loan5k);
    BindLabel("10k", &LoansPage::Loan10k);
    BindLabel("15k", &LoansPage::Loan15k);
    BindLabel("20k", &LoansPage::Loan20k);
    BindLabel("lumpsum", &LoansPage::LumpSum);
    BindLabel("back", &LoansPage::Back);
    BindLabel("main", &LoansPage::Main);
    BindLabel("exit", &LoansPage::Exit);
    for (const char* tip :
         {"TAdvertising Page", "TAccounts Page", "TLoans", "TPrevious Page", "TReturn to Main Page",
          "TExit the PDA", "TRequest a $5000 Loan", "TRequest a $10000 Loan",
          "TRequest a $15000 Loan", "TRequest a $20000 Loan", "TMake a Lumpsum Payment"})
        BindLabel(tip, &LoansPage::RollOverSound);
}

void LoansPage::Advertising(Rt2dMessage*) { PdaGoToPage(PdaPageId::Advertising, true); }
void LoansPage::Accounts(Rt2dMessage*) { PdaGoToPage(PdaPageId::Accounts, true); }
void LoansPage::Beep(Rt2dMessage*) { PdaPlaySelectedBeep(); }
// The second argument is the loan kind. The minimum has to be exceeded: an average of exactly 200
// does not get the 5k loan.
void LoansPage::Loan5k(Rt2dMessage*) { RequestLoan(200.0f, 0); }
void LoansPage::Loan10k(Rt2dMessage*) { RequestLoan(220.0f, 1); }
void LoansPage::Loan15k(Rt2dMessage*) { RequestLoan(290.0f, 2); }
void LoansPage::Loan20k(Rt2dMessage*) { RequestLoan(290.0f, 3); }
void LoansPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::Loans); }
void LoansPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void LoansPage::Exit(Rt2dMessage*) { PdaExit(); }

void LoansPage::LumpSum(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    const Company* company = TheCompany();
    if (company && !company->GetLoans().empty()) {
        SetDigits({});
        panelOpen_ = true;
    } else {
        box_.Show(Unicode::GetText(kNoLoanText).c_str(), 1, true, this, nullptr);
    }
    // OnMouse stores clicks while the panel is closed too, and RenderPanel is what uses them up.
    // Without this an old click could press cancel or confirm the first time the panel is drawn.
    clicked_ = false;
}

void LoansPage::RequestLoan(float minimumReputation, int kind) {
    Company* company = TheCompany();
    // Kept in a variable because it also picks the message: TakeLoan is not tried when the
    // reputation is too low, and kLoanRefusedText covers both the company saying no and there
    // being no company.
    const bool trusted = GetAverageShopReputation() > minimumReputation;
    if (trusted && company && company->TakeLoan(kind)) {
        PdaPlaySelectedBeep();
        return;
    }
    Refuse(trusted ? kLoanRefusedText : kReputationLowText);
}

void LoansPage::Refuse(TextKey textId) {
    box_.Show(Unicode::GetText(textId).c_str(), 1, true, this, nullptr);
    PlayOnce(kLoansRefusedSound);
}

void LoansPage::SetDigits(std::string typed) {
    digits_ = std::move(typed);
    shown_.clear();
    for (char digit : digits_) shown_ += Unicode::GetText(kFirstDigitText + (digit - '0'));
}

void LoansPage::ClosePanel() {
    panelOpen_ = false;
    notEnoughCash_ = false;
    amountTooLarge_ = false;
    SetDigits({});
}

void LoansPage::ConfirmLumpSum() {
    Company* company = TheCompany();
    // With nothing typed the panel stays open, and std::stoi is kept from an empty string, on
    // which it throws. The five-digit limit caps the amount at 99999 dollars, or 9999900
    // hundredths, which fits an int32_t.
    if (digits_.empty() || !company) return;
    const int32_t dollars = std::stoi(digits_);
    // The division drops the cents: with 450099 hundredths in cash, 4500 passes and 4501 is
    // refused. Either refusal leaves the panel open with an empty amount for another try.
    if (company->GetCash() / 100 < dollars) {
        notEnoughCash_ = true;
        SetDigits({});
        return;
    }
    if (dollars * 100 > company->SumLoanBalances()) {
        amountTooLarge_ = true;
        SetDigits({});
        return;
    }
    // The weekly step may have paid the last loan off while the panel was open.
    if (company->GetLoans().empty()) {
        ClosePanel();
        return;
    }
    PdaPlaySelectedBeep();
    company->PayLumpSum(dollars * 100);
    ClosePanel();
}

// True means the key was used up. Backspace with nothing typed and a sixth digit give false, so
// OnKey hands them to MenuPage; Enter counts as used even if ConfirmLumpSum does nothing.
bool LoansPage::TypeKey(int key) {
    if (key == KeyCode::Backspace && !digits_.empty()) {
        SetDigits(digits_.substr(0, digits_.size() - 1));
        return true;
    }
    const int digit = DigitOfKey(key);
    if (digit >= 0 && digits_.size() < size_t(kMostDigits)) {
        SetDigits(digits_ + char('0' + digit));
        return true;
    }
    if (key == KeyCode::Enter || key == KeyCode::PadEnter) {
        ConfirmLumpSum();
        return true;
    }
    return false;
}

bool LoansPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (!down) return false;
    // The panel gets the key first, so Enter confirms the amount and does not reach the menu's own
    // handling.
    if (panelOpen_ && TypeKey(key)) return true;
    return MenuPage::OnKey(keyboard, key, down);
}

bool LoansPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released)) return true;
    if (released != 0) clicked_ = true;
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool LoansPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(GetMenuFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        RenderFigures();
        RenderTicks();
        if (panelOpen_) RenderPanel();
        Font_Select(previousFont);
    });
    return true;
}

void LoansPage::RenderFigures() {
    const Company* company = TheCompany();
    if (!company) return;
    const auto money = [](int32_t hundredths) {
        return Unicode::GetText(TextId::kAmount, double(hundredths) * 0.01);
    };
    PrintPageText(anchorX + kLoansCashX, anchorY + kLoansCashY, money(company->GetCash()));
    const int32_t balance = company->SumLoanBalances();
    if (balance != 0) PrintPageText(anchorX + kLoansFigureX, anchorY + kBalanceY, money(balance));
    if (const int32_t repaid = company->SumLoanRepaid(); repaid != 0)
        PrintPageText(anchorX + kLoansFigureX, anchorY + kRepaidY, money(repaid));
    // At least one instalment must be left, or the division would be by zero. A balance of 500000
    // with 6 left gives 500000 / 24 = 20833, printed as 208.33; the integer division drops the
    // rest.
    if (const int32_t left = company->GetMostInstalmentsLeft(); left >= 1)
        Text_PrintNarrow(anchorX + kLoansFigureX, anchorY + kWeeklyY, "%.2f",
                         double(balance / (kWeeksPerInstalment * left)) * 0.01);
    for (int kind = 0; kind < kLoanKinds; ++kind)
        PrintPageText(anchorX + kRateX, anchorY + kRateY[kind],
                      Unicode::GetText(TextId::kInteger, kRates[kind]));
}

void LoansPage::RenderTicks() {
    const Company* company = TheCompany();
    if (!company) return;
    // The type indexes kTickY, so a loan outside the four kinds gets no tick.
    for (const auto& loan : company->GetLoans())
        if (loan->type >= 0 && loan->type < kLoanKinds)
            DrawTexturedRect(anchorX + kTickX, anchorY + kTickY[loan->type], kTickWidth,
                             kTickHeight, tick_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                             nullptr);
}

void LoansPage::RenderPanel() {
    DrawTexturedRect(anchorX + kPanelLeft, anchorY + kPanelTop, kPanelWidth, kPanelHeight,
                     panelTexture_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    PrintPageText(anchorX + kTypedX, anchorY + kTypedY, shown_);
    MouseDevice* mouse = Ui_GetMouse();
    // The click is handled after the panel and the amount are drawn, so a closed panel disappears
    // at the next drawing, while a refusal raised by ConfirmLumpSum is already printed in this
    // one.
    if (clicked_ && mouse && Within(*mouse, anchorX + kCancelX, anchorY + kSpotY)) {
        PdaPlaySelectedBeep();
        ClosePanel();
    } else if (clicked_ && mouse && Within(*mouse, anchorX + kConfirmX, anchorY + kSpotY)) {
        PdaPlaySelectedBeep();
        ConfirmLumpSum();
    }
    if (amountTooLarge_) PrintCentred(anchorX + kRefusalX, anchorY + kRefusalY, kAboveDebtText);
    if (notEnoughCash_) PrintCentred(anchorX + kRefusalX, anchorY + kRefusalY, kNoCashText);
    // A click lasts for one drawing of the panel, whether or not it hit a spot.
    clicked_ = false;
}
