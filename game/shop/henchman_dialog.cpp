/*
 * Builds the henchman's demand panel and keeps a warning box beside it. Show lays out the panel in
 * the given font, hands it to the demand box and keeps pointers to the buttons. Each button calls
 * its Customer handler, and those handlers take the demand down through Close. The warning's
 * closing is polled with TakeWarningClosed.
 */
#include "game/shop/henchman_dialog.h"

#include <new>
#include <string>

#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/member_callback.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/ui_application.h"
#include "game/model/company.h"
#include "game/shop/customer.h"

namespace {

constexpr int32_t kWidth = 500;
constexpr int32_t kTextLines = 15;
// The first button's row lies this many text lines above the panel's foot.
constexpr int32_t kButtonRowsFromFoot = 7;
constexpr int32_t kButtonMargin = 20;
constexpr TextKey kDemandText{5888};
constexpr TextKey kChargeText{5889};
constexpr TextKey kProtectionText{5890};
constexpr TextKey kTotalText{5891};
constexpr TextKey kWarningText{5892};
constexpr TextKey kButtonTexts[HenchmanDialog::kButtons] = {TextKey{5893}, TextKey{5914},
                                                            TextKey{5915}};
constexpr RwColour32 kRed{255, 0, 0, 255};
constexpr RwColour32 kYellow{255, 255, 0, 255};

using Handler = void (Customer::*)(int32_t);
// Same order as kButtonTexts and as Choice less one, since Show uses one index for all three.
constexpr Handler kHandlers[HenchmanDialog::kButtons] = {
    &Customer::ChooseGamble, &Customer::ChoosePay, &Customer::ChooseRefuse};

// Whole currency units, as the texts show them.
int Units(int64_t hundredths) { return static_cast<int>(hundredths / 100); }

std::u16string DemandText(const DonDue& due) {
    std::u16string text;
    Text_Wrap(text, Unicode::GetText(kDemandText).c_str(), kWidth);
    // Each amount is cut to whole units on its own, so two charges of 150 each read 1 while a
    // total of 300 reads 3.
    text += u"\n\n" + Unicode::GetText(kChargeText, Units(due.charge));
    text += u"\n" + Unicode::GetText(kProtectionText, Units(due.protection));
    text += u"\n" + Unicode::GetText(kTotalText, Units(due.Total()));
    return text;
}

}  // namespace

bool HenchmanDialog::Show(int font, const DonDue& due, bool gambleOffered, Customer* henchman) {
    const int previous = Font_Select(font);
    const int32_t line = static_cast<int32_t>(Text_GetHeight(u"Q", nullptr));
    // With a line height of 20 the panel is 15 * 20 = 300 high and the first button's row is 300 -
    // 7 * 20 = 160.
    const int32_t height = kTextLines * line;
    NinePanel* panel = MessageBoxPanel(Ui_ScreenWidth() / 2 - kWidth / 2,
                                       Ui_ScreenHeight() / 2 - height / 2, kWidth, height);
    bool built = panel != nullptr;
    int32_t row = height - kButtonRowsFromFoot * line;
    for (int32_t i = 0; built && i < kButtons; ++i) {
        buttons_[i] = nullptr;
        // Skipped before row moves on, so pay takes the top row and the gamble's pointer stays
        // null.
        if (i == kGamble - 1 && !gambleOffered) continue;
        const std::u16string caption = Unicode::GetText(kButtonTexts[i]);
        const int32_t width = static_cast<int32_t>(Text_GetWidth(caption.c_str())) + kButtonMargin;
        auto* button =
            new (std::nothrow) TextButton((kWidth - width) / 2, row, width, line, nullptr);
        built = button != nullptr;
        if (!built) break;
        button->SetText(&caption, font, 1.0f, &kRed, &kYellow);
        button->onPress = MakeCallback(henchman, kHandlers[i], i + 1);
        panel->AddChild(button);
        buttons_[i] = button;
        row += 2 * static_cast<int32_t>(Text_GetHeight(caption.c_str(), nullptr));
    }
    // Built while the dialog's font is still selected, since Text_Wrap is given no font; the
    // previous one is put back next.
    const std::u16string text = built ? DemandText(due) : std::u16string();
    if (previous > 0) Font_Select(previous);
    if (!built) {
        delete panel;
        // Some buttons may have been made before the failure; no pointer to them may outlast the
        // panel.
        for (TextButton*& button : buttons_) button = nullptr;
        return false;
    }
    return demandBox_.ShowWidget(panel, text);
}

void HenchmanDialog::Close() {
    for (TextButton*& button : buttons_) button = nullptr;
    if (demandBox_.active) demandBox_.OnCross(0);
}

void HenchmanDialog::ShowWarning() {
    warningBox_.Show(Unicode::GetText(kWarningText).c_str(), 1, true, nullptr, nullptr);
}

bool HenchmanDialog::TakeWarningClosed() {
    // Both answers are taken before the test: joined directly with ||, a tick would leave the
    // cross to be reported by a later call.
    const bool ticked = warningBox_.TakeTicked();
    const bool crossed = warningBox_.TakeCrossed();
    return ticked || crossed;
}
