// The contacts' dialogue: a node's text and answer buttons, the buttons of
// the rival stores a job can target, and the hire itself.

#include <string>

#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/city/black_book.h"
#include "game/city/black_book_internal.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"

namespace {

constexpr TextKey kWeakStoreText{9238};
// Node 13 hires its job against no store: the first site stands in.
constexpr int32_t kNoTargetNode = 13;
constexpr int32_t kNoTargetSite = 0;

constexpr float kTextFitHeight = 60.0f;
constexpr float kJobScaleStep = 0.05f;
constexpr int kTextMargin = 100;
constexpr int kWrapWithoutPanel = 320;
// A rival below this is hired against only after a confirmation; one at exactly 60 needs none.
constexpr float kWeakReputation = 60.0f;

constexpr int32_t kAnswerWidth = 242;
constexpr int32_t kAnswerHeight = 32;
constexpr int32_t kJobRowStep = 33;
constexpr RwColour32 kAnswerColour{230, 219, 140, 255};
constexpr RwColour32 kGreyedColour{200, 200, 200, 100};

// One answer button: its caption and the node number handed to OnAnswer when it is pressed.
struct Answer {
    TextKey text;
    int32_t node;
};
// Each contact's offer: three answers leading to the contact's jobs.
constexpr Answer kOffers[3][3] = {{{SKBlackBook::kTonyFirstAnswerText, 6},
                                   {SKBlackBook::kTonySecondAnswerText, 7},
                                   {SKBlackBook::kTonyThirdAnswerText, 8}},
                                  {{SKBlackBook::kJimmyFirstAnswerText, 9},
                                   {SKBlackBook::kJimmySecondAnswerText, 10},
                                   {SKBlackBook::kJimmyThirdAnswerText, 11}},
                                  {{SKBlackBook::kLillieFirstAnswerText, 12},
                                   {SKBlackBook::kLillieSecondAnswerText, 13},
                                   {SKBlackBook::kLillieThirdAnswerText, 14}}};

// The button pictures of a target store, found by comparing the site's name with district.
struct DistrictLook {
    const char* district;
    const char* texture;
    const char* hover;
};
constexpr DistrictLook kDistrictLooks[] = {
    {"citycentre", "Menus/BlackBook/tex_dm_buttonCbd", "Menus/BlackBook/tex_dm_buttonOnCbd"},
    {"business", "Menus/BlackBook/tex_dm_buttonBusiness",
     "Menus/BlackBook/tex_dm_buttonOnBusiness"},
    {"residential", "Menus/BlackBook/tex_dm_buttonResidential",
     "Menus/BlackBook/tex_dm_buttonOnResidential"},
    {"suburbs", "Menus/BlackBook/tex_dm_buttonSuburbs", "Menus/BlackBook/tex_dm_buttonOnSuburbs"},
    {"harbor", "Menus/BlackBook/tex_dm_buttonHarbour", "Menus/BlackBook/tex_dm_buttonOnHarbour"},
    {"industrial1", "Menus/BlackBook/tex_dm_buttonIndustrial",
     "Menus/BlackBook/tex_dm_buttonOnIndustrial"},
    {"industrial2", "Menus/BlackBook/tex_dm_buttonIndustrial",
     "Menus/BlackBook/tex_dm_buttonOnIndustrial"}};
// Los Angeles calls its harbour the beachfront.
constexpr DistrictLook kBeachfront{"harbor", "Menus/BlackBook/tex_dm_buttonBeachfront",
                                   "Menus/BlackBook/tex_dm_buttonOnBeachfront"};
constexpr int32_t kBeachfrontCity = 1;

// True for nodes 6 to 14, the range in which node minus kFirstJobNode is a valid index into
// texts_.prices.
bool IsJobNode(int32_t node) {
    return node >= SKBlackBook::kFirstJobNode && node <= SKBlackBook::kLastJobNode;
}

// The contact selling a job node's job.
int JobContact(int32_t node) { return (node - SKBlackBook::kFirstJobNode) / 3; }

// The beachfront is tested first because the general table has a "harbor" entry too and would
// answer before it. A name in neither gives null, and AddTargetButtons then makes a button without
// a picture.
const DistrictLook* LookOf(const std::string& district, int32_t cityId) {
    if (cityId == kBeachfrontCity && district == kBeachfront.district) return &kBeachfront;
    for (const DistrictLook& look : kDistrictLooks)
        if (district == look.district) return &look;
    return nullptr;
}

// Null for a missing city, an index outside the site list or a site without a rival, so callers
// can pass an index unchecked.
const RivalShop* RivalOnSite(const CityDef* city, int32_t site) {
    if (!city || site < 0 || size_t(site) >= city->GetSites().size()) return nullptr;
    return city->GetSites()[size_t(site)]->GetRival();
}

// The button comes back without a press handler and without a parent: the caller sets onPress
// where a press should do something and hands the button to panelBackground_.
TextButton* CaptionedButton(int32_t x, int32_t y, int32_t width, int32_t height,
                            const char* texture, const char* hover, const std::u16string& text,
                            int font, const RwColour32& colour) {
    auto* button = new TextButton(x, y, width, height, nullptr);
    if (texture) button->SetTexture(texture);
    if (hover) button->LoadHoverLook(hover, nullptr);
    button->SetText(&text, font, 1.0f, &colour, &colour);
    return button;
}

}  // namespace

// The text comes before the buttons, because the height of the wrapped text decides where the
// answers go. The close button returned is a child of panelBackground_ and is deleted with the
// other buttons by the next call, so it must not be kept.
TextButton* SKBlackBook::ShowNode(int which) {
    if (which < 0 || which >= kMercenaryNodes) return nullptr;
    // Wrapping and measuring use the selected font, so the panel's own is selected first and the
    // caller's put back at the end.
    const int previousFont = Font_Select(panelFont_);
    node_ = which;
    currentText_ = texts_.nodes[which];
    if (which == kPage) BlackBook_SetTimeMenuVisible(true);
    // The price is shown divided by 100 but charged undivided: a stored 250000 reads as 2500 here,
    // while HireJob takes the full 250000.
    if (IsJobNode(which))
        currentText_ += Unicode::GetText(kPriceText, texts_.prices[which - kFirstJobNode] / 100);
    WrapCurrentText();
    const float textHeight = Text_GetHeight(wrappedText_.c_str(), nullptr);
    // WrapCurrentText leaves the shared text scale at textScale_, which the measurement above
    // needs; it must not leak into the buttons or other text.
    Text_SetScale(1.0f);
    TextButton* close = nullptr;
    if (panelBackground_) {
        panelBackground_->DeleteChildren();
        AddAnswerButtons(textHeight);
        // Nodes 3 to 29 are dialogue. Those from 30 on hold the names of the job kinds for
        // JobLines and get no close button.
        if (which > kPage && which <= kLastCloseNode) close = AddCloseButton();
    }
    // This depends on the node alone, so showing one of nodes 15 to 23 from elsewhere than HireJob
    // has the same effect on the company.
    if (which >= kFirstJobNode + kHiredOffset && which <= kLastJobNode + kHiredOffset)
        if (Company* company = GetGame().company.get()) company->MeetContacts();
    Font_Select(previousFont);
    return close;
}

// Expects the panel's font to be selected and leaves the shared scale at textScale_. Each step
// wraps again, since smaller letters can fit more words on a line. If the height shrinks with the
// scale and no line break moves, a text 70 high stops at 0.85, where it is 59.5 high.
void SKBlackBook::WrapCurrentText() {
    const int width = panelBackground_ ? panelBackground_->width - kTextMargin : kWrapWithoutPanel;
    textScale_ = 1.0f;
    Text_SetScale(textScale_);
    Text_Wrap(wrappedText_, currentText_.c_str(), width);
    // The last step leaves the scale above 0 whatever the text.
    while (Text_GetHeight(wrappedText_.c_str(), nullptr) > kTextFitHeight &&
           textScale_ > 2.0f * kJobScaleStep) {
        textScale_ -= kJobScaleStep;
        Text_SetScale(textScale_);
        Text_Wrap(wrappedText_, currentText_.c_str(), width);
    }
}

// Needs panelBackground_, which ShowNode checks. Nodes that match no branch, such as the hired
// ones, get no answers.
void SKBlackBook::AddAnswerButtons(float textHeight) {
    const int32_t centredX = (panelBackground_->width - kAnswerWidth) / 2;
    auto answer = [&](int32_t y, TextKey text, void (SKBlackBook::*handler)(int32_t),
                      int32_t value) {
        TextButton* button = CaptionedButton(
            centredX, y, kAnswerWidth, kAnswerHeight, "Menus/BlackBook/tex_dm_button",
            "Menus/BlackBook/tex_dm_buttonOn", Unicode::GetText(text), panelFont_, kAnswerColour);
        button->onPress = MakeCallback(this, handler, value);
        panelBackground_->AddChild(button);
    };
    const int32_t belowText = int32_t(textHeight + 40.0f);
    if (node_ >= kOfferNodes[kTony] && node_ <= kOfferNodes[kLillie]) {
        // The three rows are placed in the space left under the text. With a height of 200 and a
        // text of 40, free is 130 and top is 40 + 65 - 29 = 76, so the rows start at 76, 109 and
        // 142.
        const float free = float(panelBackground_->height) - textHeight - 30.0f;
        const float top = textHeight + free / 2.0f - 29.0f;
        for (int row = 0; row < 3; ++row) {
            const Answer& offer = kOffers[node_ - kOfferNodes[kTony]][row];
            answer(int32_t(top + float(row * kJobRowStep)), offer.text, &SKBlackBook::OnAnswer,
                   offer.node);
        }
    } else if (node_ == kNoTargetNode) {
        // Node 13 is a job node as well, so it has to be caught before the IsJobNode branch, which
        // would list the stores.
        answer(belowText, kHireWithoutTargetText, &SKBlackBook::OnHire, kNoTargetSite);
    } else if (node_ >= kNoMoneyNodes[kTony] && node_ <= kNoMoneyNodes[kLillie]) {
        // Back to the same contact's offer: node 25 leads to node 4.
        answer(belowText, kBackText, &SKBlackBook::OnAnswer,
               kOfferNodes[node_ - kNoMoneyNodes[kTony]]);
    } else if (IsJobNode(node_)) {
        AddTargetButtons(textHeight);
    }
}

// Two columns: the first three rivals on the left, the others on the right. Sites without a rival
// take no row, so with rivals on sites 0, 2, 5 and 7 the last one heads the right column.
void SKBlackBook::AddTargetButtons(float textHeight) {
    const CityDef* city = GetGame().company ? GetGame().company->GetCity() : nullptr;
    if (!city) return;
    const int32_t firstY = int32_t(textHeight + 20.0f);
    int32_t x = 13;
    int32_t y = firstY;
    int32_t placed = 0;
    const auto& sites = city->GetSites();
    for (size_t index = 0; index < sites.size(); ++index) {
        const RivalShop* rival = sites[index]->GetRival();
        if (!rival) continue;
        if (placed == 3) {
            x = 233;
            y = firstY;
        }
        TextButton* button = nullptr;
        if (rival->GetReputation() <= 0.0f) {
            // A rival with no reputation left keeps its row but gets no onPress, so it cannot be
            // chosen as a target.
            button = CaptionedButton(x, y, 218, 30, "Misc/Textures/tx8_greyout", nullptr,
                                     rival->GetName(), panelFont_, kGreyedColour);
        } else {
            const DistrictLook* look = LookOf(sites[index]->GetName(), city->GetId());
            button = CaptionedButton(x, y, 220, 32, look ? look->texture : nullptr,
                                     look ? look->hover : nullptr, rival->GetName(), panelFont_,
                                     kAnswerColour);
            // The value is the position in the site list, not the row, because HireJob looks the
            // rival up by site.
            button->onPress = MakeCallback(this, &SKBlackBook::OnHire, int32_t(index));
        }
        panelBackground_->AddChild(button);
        y += kJobRowStep;
        ++placed;
    }
}

TextButton* SKBlackBook::AddCloseButton() {
    auto* close = new TextButton(430, 5, 31, 31, nullptr);
    close->SetTexture("Menus/BlackBook/tex_merc_close");
    close->LoadHoverLook("Menus/BlackBook/tex_merc_closeOn", nullptr);
    close->onPress = MakeCallback(this, &SKBlackBook::OnClose);
    panelBackground_->AddChild(close);
    return close;
}

// Checks the node, the cash and the store's strength in that order, then buys. A weak store takes
// two calls: the first opens the box and leaves the node as it is, the second finds
// confirmPending_ set and goes through.
void SKBlackBook::HireJob(int site) {
    // A confirmation answers one hire only, whatever becomes of it.
    const bool confirmed = confirmPending_;
    confirmPending_ = false;
    Company* company = GetGame().company.get();
    if (!company || !IsJobNode(node_)) return;
    // Stored before the checks, so the site is still known while the confirmation box is open.
    target_ = site;
    const int32_t price = texts_.prices[node_ - kFirstJobNode];
    const int seller = JobContact(node_);
    // A price equal to the cash is affordable. The test also runs on the confirmed call, as the
    // cash may have changed since the question.
    if (price > company->GetCash()) {
        ShowNode(kNoMoneyNodes[seller]);
        return;
    }
    const RivalShop* rival = RivalOnSite(company->GetCity(), site);
    if (!confirmed && rival && rival->GetReputation() < kWeakReputation) {
        // The flag takes the answer of Show, so if that is false the next call asks again.
        confirmPending_ =
            confirmBox_.Show(Unicode::GetText(kWeakStoreText).c_str(), 2, true, this, nullptr);
        return;
    }
    // Kinds count from 1: node 14 gives kind 9, sold by contact 2. The kind has to be worked out
    // before ShowNode below changes node_.
    BlackBook_BuyJob(seller, MercenaryJob{site, node_ - kFirstJobNode + 1}, price);
    GetGameServices().timeMenuAddMoneyPopup(-price, nullptr);
    ShowNode(node_ + kHiredOffset);
}
