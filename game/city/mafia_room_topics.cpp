// The Don's room's dialogue: each state's text and offer buttons, and the
// deals the buttons make with the company.

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/world/random.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/city_game.h"
#include "game/city/mafia_room.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/rival_shop.h"
#include "game/model/shop_site.h"
#include "game/model/text_ids.h"

namespace {

// Runs the dialogue as a state machine. SetDialogueState may swap the wanted state for one that
// tells how the offer stands, then wraps the text and rebuilds the panel's buttons. Each button
// carries a handler and one integer; a deal handler changes the company, calls DealMade and moves
// on to a result state, whose button leads back to the opening. The text has to be wrapped before
// buttons are added, because their position comes from its height. Prices and amounts are in
// hundredths until they are shown.
constexpr int32_t kLoanSmall = 1500000;  // hundredths
constexpr int32_t kLoanLarge = 3000000;
constexpr int32_t kChargeSmall = 100000;
constexpr int32_t kChargeLarge = 220000;
constexpr float kLargeLoanDisposition = 0.6f;
constexpr int32_t kGiveAwayPrice = 100000;
constexpr int32_t kGiveAwayPool = 100;
// Compared with the company's offer count when the give-away topic opens: at 2 or more the Don
// refuses.
constexpr int32_t kGiveAwayAttempts = 2;
constexpr int32_t kTributeSmall = 100000;
constexpr int32_t kTributeLarge = 500000;
// Divides a tribute in hundredths into a disposition gain: 100000 gives 0.01 and 500000 gives
// 0.05.
constexpr float kTributePerDisposition = 1e7f;
// In hundredths, so 10000 whole units per level. AddHitButtons writes that whole-unit figure out
// separately for its captions, and the two must change together.
constexpr int32_t kHitPerLevel = 1000000;
constexpr int32_t kContractPerLevel = 2000;
constexpr int32_t kDonsGirl = 12;
constexpr int kMoneySounds = 5;
constexpr char kBeep[] = "MenuSounds/SelectedBeep";
constexpr char kTopicRollOverSound[] = "Druvo/Button Events/Radial Menu/Roll Over";

constexpr int32_t kButtonWidth = 242;
constexpr int32_t kWideButtonWidth = 400;
constexpr int32_t kButtonHeight = 32;
constexpr int32_t kRowStep = 33;
constexpr int32_t kHitRowStep = 25;
constexpr int32_t kWrapMargin = 50;
constexpr int32_t kTopicFitMargin = 120;
constexpr float kTopicScaleStep = 0.05f;
constexpr RwColour32 kCaption{230, 200, 160, 255};
constexpr RwColour32 kCaptionHover{255, 230, 190, 255};

// Gives an empty list when there is no company or no city, so callers can loop without a check. A
// position in this list is also what a hit button passes to BuyHit.
SiteList<const ShopSite> Sites() {
    const Company* company = TheCompany();
    return company && company->GetCity() ? company->GetCity()->GetSites()
                                         : SiteList<const ShopSite>::None();
}

// Null both for a site without a rival and for a rival whose reputation is zero or below, so the
// contract price and the hit rows count the same stores.
const RivalShop* LiveRival(const ShopSite& site) {
    const RivalShop* rival = site.GetRival();
    return rival && rival->GetReputation() > 0.0f ? rival : nullptr;
}

bool GirlHired(Company& company, int32_t id) {
    const std::vector<int32_t>& hired = company.GetHiredGirlIds();
    return std::find(hired.begin(), hired.end(), id) != hired.end();
}

// The remainder 0 to 4 is shifted to 1 to 5 to name one of the numbered sounds: a draw of 7 leaves
// 2 and plays money3.
void PlayMoneySound() {
    char name[32];
    std::snprintf(name, sizeof name, "money noises/money%d",
                  1 + static_cast<int>(RpRandGen_Next() % kMoneySounds));
    Ui_PlaySound(name);
}

// Callers pass money received as a positive amount and money spent as a negative one.
void MoneyPopup(int32_t amount) { GetGameServices().timeMenuAddMoneyPopup(amount, nullptr); }

using DialogueState = MafiaRoom::DialogueState;

// A state whose offer is taken shows where it stands instead; any other
// value (the opening's texts 1 to 8 too) stays.
DialogueState Redirected(DialogueState state, Company& company) {
    if (state == DialogueState::LoanTopic)
        return company.GetDonCharge() != 0 ? DialogueState::LoanRunning : state;
    if (state == DialogueState::ProtectionTopic)
        return company.HasDonProtection() ? DialogueState::AlreadyBought : state;
    if (state == DialogueState::GirlTopic)
        return GirlHired(company, kDonsGirl) ? DialogueState::GirlTaken : state;
    // Contract and hit shut each other out: having either one closes both topics. The hit site is
    // an index, so 0 is a real site and only a negative value means none.
    if (state == DialogueState::ContractTopic || state == DialogueState::HitTopic)
        return company.HasDonContract() || company.GetDonHitSite() >= 0
                   ? DialogueState::AlreadyBought
                   : state;
    return state;
}

}  // namespace

// Rivals of level 2 and 3 give 4000 + 6000 = 10000, which the topic shows as 100. With no live
// rival the price is 0.
int32_t MafiaRoom::ContractPrice() {
    int32_t price = 0;
    for (const ShopSite* site : Sites())
        if (const RivalShop* rival = LiveRival(*site))
            price += rival->GetLevel() * kContractPerLevel;
    return price;
}

void MafiaRoom::SetDialogueState(int32_t value) {
    // Checked before the cast, since ChooseTopic passes a computed number.
    if (value < 0 || value > static_cast<int32_t>(DialogueState::Last)) return;
    DialogueState next = static_cast<DialogueState>(value);
    Company* company = TheCompany();
    // Without a company nothing is redirected; the state still shows, but the deal handlers return
    // at once.
    if (company) next = Redirected(next, *company);
    state_ = next;
    // State 30 has no text of its own.
    const auto index = static_cast<int32_t>(next);
    // The array ends at index 29, so reading it at 30 would run past its end.
    std::u16string text = index < kTexts ? texts_[index] : std::u16string();
    // Handled here and not in Redirected because the text changes along with the state: the
    // refusal has its own key and replaces what was read from the array.
    if (state_ == DialogueState::GiveAwayTopic && company &&
        company->GetDonOfferCount() >= kGiveAwayAttempts) {
        text = Unicode::GetText(kTextGiveAwaysRefused);
        state_ = DialogueState::GiveAwaysRefused;
    }
    // Tests the state after redirection, so a contract already bought shows no price. Each level
    // costs 2000, so dividing by 100 loses nothing.
    if (state_ == DialogueState::ContractTopic)
        text += u"\n" + Unicode::GetText(kTextContractPrice, ContractPrice() / 100);
    // Done before the panel check so that the text is ready to draw even without a panel, and
    // before the buttons, which are placed below its measured height.
    WrapText(text);
    if (!dialoguePanel_) return;
    // The pressed button may be among these: the widgets touch nothing after.
    dialoguePanel_->DeleteChildren();
    // Only states 9 to 29 get buttons; the opening, its other texts 1 to 8 and state 30 leave the
    // panel empty.
    if (state_ >= DialogueState::LoanTopic && state_ < DialogueState::Last) AddStateButtons();
}

void MafiaRoom::WrapText(const std::u16string& text) {
    const int previous = Font_Select(font_);
    const int32_t panelWidth = dialoguePanel_ ? dialoguePanel_->width : kButtonWidth;
    const float panelHeight = dialoguePanel_ ? static_cast<float>(dialoguePanel_->height) : 0.0f;
    textScale_ = 1.0f;
    // Each pass wraps the original text again, because line breaks depend on the scale. A panel
    // 400 high accepts text up to 280. The wrap comes before the exit test, so the displayed text
    // is set even when the first scale fits, and the lower limit on the scale ends the loop when
    // nothing fits, as with no panel, whose height counts as 0.
    for (;;) {
        Text_SetScale(textScale_);
        Text_Wrap(displayText_, text.c_str(), panelWidth - kWrapMargin);
        if (Text_GetHeight(displayText_.c_str(), nullptr) + kTopicFitMargin <= panelHeight ||
            textScale_ <= kTopicScaleStep)
            break;
        textScale_ -= kTopicScaleStep;
    }
    Text_SetScale(1.0f);
    if (previous > 0) Font_Select(previous);
}

// Needs the dialogue panel to exist; SetDialogueState returns before adding buttons when it does
// not. If allocation fails the result is null and that one button is left out.
TextButton* MafiaRoom::AddCaptionButton(int32_t x, int32_t y, int32_t width,
                                        const std::u16string& caption,
                                        void (MafiaRoom::*handler)(int32_t), int32_t argument) {
    auto* button = new (std::nothrow) TextButton(x, y, width, kButtonHeight, nullptr);
    if (!button) return nullptr;
    button->SetText(&caption, font_, 1.0f, &kCaption, &kCaptionHover);
    button->rollOverSound = kTopicRollOverSound;
    // The callback keeps a pointer to this room, so the button must not outlive it; the panel
    // holding the button belongs to the room.
    button->onPress = MakeCallback(this, handler, argument);
    dialoguePanel_->AddChild(button);
    return button;
}

TextButton* MafiaRoom::AddButton(int32_t x, int32_t y, int32_t width, TextKey textId,
                                 void (MafiaRoom::*handler)(int32_t), int32_t argument) {
    return AddCaptionButton(x, y, width, Unicode::GetText(textId), handler, argument);
}

void MafiaRoom::AddStateButtons() {
    const int previous = Font_Select(font_);
    // The text is measured at the scale WrapText settled on, but the sample line below at full
    // scale, the scale the captions use.
    Text_SetScale(textScale_);
    const float textHeight = Text_GetHeight(displayText_.c_str(), nullptr);
    Text_SetScale(1.0f);
    const float one = Text_GetHeight(u"1", nullptr);
    if (previous > 0) Font_Select(previous);
    // Leaves one and a half lines under the text: a height of 120 and a line of 20 put the first
    // button at 150.
    const auto y = static_cast<int32_t>(textHeight + 1.5f * one);
    const int32_t x = (dialoguePanel_->width - kButtonWidth) / 2;
    switch (state_) {
        case DialogueState::LoanTopic:
            AddButton(x, y, kButtonWidth, kTextLoanSmall, &MafiaRoom::TakeLoan, kLoanSmall);
            AddButton(x, y + kRowStep, kButtonWidth, kTextLoanLarge, &MafiaRoom::TakeLoan,
                      kLoanLarge);
            AddButton(x, y + 2 * kRowStep, kButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
            break;
        case DialogueState::ProtectionTopic:
        case DialogueState::GiveAwayTopic:
        case DialogueState::GirlTopic: {
            using Deal = void (MafiaRoom::*)(int32_t);
            // These three topics share one layout and differ only in the handler behind the accept
            // button; none of the handlers uses its argument.
            const Deal deal = state_ == DialogueState::ProtectionTopic ? &MafiaRoom::BuyProtection
                              : state_ == DialogueState::GiveAwayTopic ? &MafiaRoom::BuyGiveAways
                                                                       : &MafiaRoom::HireGirl;
            AddButton(x, y, kButtonWidth, kTextAccept, deal, 0);
            AddButton(x, y + kRowStep, kButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
            break;
        }
        case DialogueState::ContractTopic:
            AddButton(x, y + 20, kButtonWidth, kTextAccept, &MafiaRoom::BuyContract, 0);
            AddButton(x, y + 20 + kRowStep, kButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
            break;
        case DialogueState::TributeTopic:
            AddButton(x, y, kButtonWidth, kTextTributeSmall, &MafiaRoom::PayTribute, kTributeSmall);
            AddButton(x, y + kRowStep, kButtonWidth, kTextTributeLarge, &MafiaRoom::PayTribute,
                      kTributeLarge);
            AddButton(x, y + 2 * kRowStep, kButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
            break;
        case DialogueState::HitTopic:
            AddHitButtons(y);
            break;
        case DialogueState::ContactTopic:
            // The loop index is both the row and the contact number handed to OpenContact, so the
            // order of the captions has to match the book's contacts.
            for (int32_t k = 0; k < 3; ++k)
                AddButton(x, y + k * kRowStep, kButtonWidth, kTextContacts[k],
                          &MafiaRoom::OpenContact, k);
            AddButton(x, y + 3 * kRowStep, kButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
            break;
        case DialogueState::AlreadyBought:
        case DialogueState::Unreached:
        case DialogueState::Opening:  // below and past the offers: never here
        case DialogueState::Last:
            break;
        // Results and refusals all end in a single button back to the opening.
        case DialogueState::LoanGranted:
        case DialogueState::ProtectionBought:
        case DialogueState::GiveAwaysBought:
        case DialogueState::GirlHired:
        case DialogueState::ContractBought:
        case DialogueState::TributePaid:
        case DialogueState::HitBought:
        case DialogueState::ShortOfCash:
        case DialogueState::LoanRunning:
        case DialogueState::GirlTaken:
        case DialogueState::GiveAwaysRefused:
            AddButton(x, y, kButtonWidth, kTextContinue, &MafiaRoom::BackToStart, 0);
            break;
    }
}

// One row per rival store still standing, then back.
void MafiaRoom::AddHitButtons(int32_t top) {
    const int32_t x = (dialoguePanel_->width - kWideButtonWidth) / 2;
    int32_t y = top;
    const SiteList<const ShopSite> sites = Sites();
    // The button carries the index in the whole site list, not its row number: with live rivals at
    // sites 1 and 4, the two rows pass 1 and 4. BuyHit fetches the list again and indexes it with
    // that value, so skipped sites must still be counted.
    for (size_t i = 0; i < sites.size(); ++i) {
        const ShopSite& site = *sites[i];
        const RivalShop* rival = LiveRival(site);
        if (!rival) continue;
        // The level times 10000 is the price in whole units: level 3 shows 30000, where BuyHit
        // charges 3000000 hundredths.
        const std::u16string caption =
            Unicode::GetText(kTextHitRival, rival->GetName()) +
            Unicode::GetText(TextId::kMoney, double(rival->GetLevel()) * 10000.0) + u" (" +
            site.GetFullName() + u")";
        AddCaptionButton(x, y, kWideButtonWidth, caption, &MafiaRoom::BuyHit,
                         static_cast<int32_t>(i));
        y += kHitRowStep;
    }
    // Follows the last row, or stands at the top when no rival is left.
    AddButton(x, y, kWideButtonWidth, kTextBack, &MafiaRoom::BackToStart, 0);
}

// Topic 0 is the loan (state 9) and topic 7 the contacts (state 16), so the enum's topic states
// must stay together and in the menu's order.
void MafiaRoom::ChooseTopic(int32_t topic) {
    SetDialogueState(static_cast<int32_t>(DialogueState::LoanTopic) + topic);
}

void MafiaRoom::BackToStart(int32_t) { SetDialogueState(DialogueState::Opening); }

// The book shows its icon once the company has dealt with the Don.
void MafiaRoom::DealMade() {
    // Called by the deal handlers after the company has been changed, and not on a refusal or a
    // lack of cash.
    if (Company* company = TheCompany()) company->MeetContacts();
    if (blackBook_) blackBook_->OnDealMade();
}

void MafiaRoom::Refuse(TextKey textId) {
    // Leaves the state alone, so the offer and its buttons are still there behind the box and
    // another amount can be chosen.
    const std::u16string text = Unicode::GetText(textId);
    refusalBox_.Show(text.c_str(), 3, true, nullptr, nullptr);
}

void MafiaRoom::TakeLoan(int32_t amount) {
    Company* company = TheCompany();
    if (!company) return;
    // Only the large loan depends on the Don's disposition; exactly 0.6 is enough.
    if (amount == kLoanLarge && company->GetDonDisposition() < kLargeLoanDisposition) {
        Refuse(kTextLoanRefused);
        return;
    }
    PlayMoneySound();
    // Any amount other than the small loan gets the large charge, so a third loan size would need
    // its own case here.
    company->TakeDonLoan(amount, amount == kLoanSmall ? kChargeSmall : kChargeLarge);
    MoneyPopup(amount);
    DealMade();
    SetDialogueState(DialogueState::LoanGranted);
}

void MafiaRoom::BuyProtection(int32_t) {
    Company* company = TheCompany();
    if (!company) return;
    Ui_PlaySound(kBeep);
    company->BuyDonProtection();
    DealMade();
    SetDialogueState(DialogueState::ProtectionBought);
}

// Every attempt counts, paid or not.
void MafiaRoom::BuyGiveAways(int32_t) {
    Company* company = TheCompany();
    if (!company) return;
    // Counted before the cash test, so two presses without enough money use up both attempts and
    // the topic is refused when next opened.
    company->CountDonOffer();
    if (company->GetCash() < kGiveAwayPrice) {
        SetDialogueState(DialogueState::ShortOfCash);
        return;
    }
    PlayMoneySound();
    company->BuyGiveAways(kGiveAwayPool, kGiveAwayPrice);
    DealMade();
    SetDialogueState(DialogueState::GiveAwaysBought);
}

void MafiaRoom::HireGirl(int32_t) {
    Company* company = TheCompany();
    if (!company) return;
    Ui_PlaySound(kBeep);
    // The same id that Redirected looks for among the hired girls when the topic is opened again.
    company->Hire(kDonsGirl);
    DealMade();
    SetDialogueState(DialogueState::GirlHired);
}

// Bought whatever the cash: the price is small and the flag only buys the
// Don's reports.
void MafiaRoom::BuyContract(int32_t) {
    Company* company = TheCompany();
    if (!company) return;
    // Worked out afresh at the press and read once, before the purchase, so the charge and the
    // popup show the same figure.
    const int32_t price = ContractPrice();
    PlayMoneySound();
    company->BuyDonContract(price);
    MoneyPopup(-price);
    DealMade();
    SetDialogueState(DialogueState::ContractBought);
}

void MafiaRoom::PayTribute(int32_t amount) {
    Company* company = TheCompany();
    if (!company) return;
    // Cash equal to the amount is enough. A shortage shows the box and keeps the topic open,
    // unlike give-aways and hits, which move to the ShortOfCash state.
    if (company->GetCash() < amount) {
        Refuse(kTextTributeRefused);
        return;
    }
    company->PayDonTribute(amount, static_cast<float>(amount) / kTributePerDisposition);
    PlayMoneySound();
    MoneyPopup(-amount);
    DealMade();
    SetDialogueState(DialogueState::TributePaid);
}

// The money sound plays before the cash is looked at, refused or not.
void MafiaRoom::BuyHit(int32_t siteIndex) {
    Company* company = TheCompany();
    PlayMoneySound();
    const SiteList<const ShopSite> sites = Sites();
    // The index is checked against the list as it stands now, not as it was when the buttons were
    // made.
    if (!company || siteIndex < 0 || size_t(siteIndex) >= sites.size()) return;
    const RivalShop* rival = sites[size_t(siteIndex)]->GetRival();
    const int32_t price = rival ? rival->GetLevel() * kHitPerLevel : 0;
    // The missing rival is tested first, since its price of 0 would pass the cash test; it gets
    // the same answer as a shortage.
    if (!rival || company->GetCash() < price) {
        SetDialogueState(DialogueState::ShortOfCash);
        return;
    }
    company->OrderDonHit(siteIndex, price);
    MoneyPopup(-price);
    DealMade();
    SetDialogueState(DialogueState::HitBought);
}

// The book takes over with the city's controls still off.
void MafiaRoom::OpenContact(int32_t contact) {
    if (blackBook_) blackBook_->OpenContact(contact);
    // Closes the room directly instead of calling Leave. This happens even when no book is linked.
    active = false;
    visible = false;
    OnActivate(false);
}
