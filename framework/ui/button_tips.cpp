// The hover tips of named buttons: a button name to a text of group 41.

#include <map>
#include <string>

#include "framework/app/text_key.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/ui_context_internal.h"

namespace {

// The map lives in the UI context, so InitButtonTips, GetButtonTip and ButtonTipCount all work on
// the same one.
std::map<std::string, TextKey>& Tips() { return GetUiContext().buttonTips; }

// These take 0x2900, 0x2901, ... in turn.
constexpr const char* kNumberedInTurn[] = {"hud-btn",
                                           "options-btn",
                                           "cityshop-btn",
                                           "camera-btn",
                                           "kitchen-btn",
                                           "pda-btn",
                                           "x10-btn",
                                           "x100-btn",
                                           "x1-btn",
                                           "donContact-btn",
                                           "tonyContact-btn",
                                           "jimmyContact-btn",
                                           "lillieContact-btn",
                                           "close-btn",
                                           "back_btn",
                                           "home_btn",
                                           "exit_btn",
                                           "mm_reputation-btn",
                                           "mm_accounts-btn",
                                           "mm_products-btn",
                                           "mm_facilities-btn",
                                           "mm_recruit-btn",
                                           "mm_staff-btn",
                                           "salary_dwn-btn",
                                           "salary_up-btn",
                                           "recruit-btn",
                                           "profile-btn",
                                           "wardrobe-btn",
                                           "development-btn",
                                           "recruitment-btn",
                                           "shopallocation-btn",
                                           "accountsAccounts-btn",
                                           "accountsAdvertising-btn",
                                           "accountsLoans-btn",
                                           "accounts_marketing-btn",
                                           "accounts_accounts-btn",
                                           "lock-btn",
                                           "budgetDwn-btn",
                                           "budgetUp-btn",
                                           "food-prepackaged",
                                           "food-processed-btn"};

// A button whose text is given outright instead of following from its place in a list. Three of
// these share a text with a name numbered in turn: kitchen_btn has 0x2904 like kitchen-btn at
// place 4, advertising-btn has 0x2920 like accountsAdvertising-btn at place 32, and accounts-btn
// has 0x2923 like accounts_accounts-btn at place 35.
struct NumberedTip {
    const char* name;
    TextKey text;
};

// 0x292D is left out: no button uses it.
constexpr NumberedTip kOwnNumbers[] = {
    {"food-inhouse-btn", TextKey{0x292B}}, {"food-speciality-btn", TextKey{0x292C}},
    {"markup+_btn", TextKey{0x2929}},      {"markup-_btn", TextKey{0x292A}},
    {"kitchen_btn", TextKey{0x2904}},      {"shop_btn", TextKey{0x292E}},
    {"upgradeshop-btn", TextKey{0x292F}},  {"processed-btn", TextKey{0x2930}},
    {"inhouse-btn", TextKey{0x2931}},      {"speciality-btn", TextKey{0x2932}},
    {"condinments-btn", TextKey{0x2933}},  {"prepackaged-btn", TextKey{0x2934}},
    {"checkout-btn", TextKey{0x2935}},     {"addToCart-btn", TextKey{0x2936}},
    {"clothing-btn", TextKey{0x2937}},     {"swimsuits-btn", TextKey{0x2938}},
    {"shoes-btn", TextKey{0x2939}},        {"accesories-btn", TextKey{0x293A}},
    {"advertising-btn", TextKey{0x2920}},  {"accounts-btn", TextKey{0x2923}}};

// The text of place 0 in kNumberedInTurn. The 41 names there run up to 0x2928, and the lowest
// number not shared with them in kOwnNumbers is 0x2929, so a name added at the end of the first
// list would take the text of "markup+_btn".
constexpr TextKey kFirstTip{0x2900};

}  // namespace

void MenuPage::InitButtonTips() {
    std::map<std::string, TextKey>& tips = Tips();
    // Emptied first, so a repeated call leaves only what the two tables hold.
    tips.clear();
    int32_t turn = 0;
    // The place in the list is the number: "close-btn" at place 13 gets 0x290D. A name put in or
    // taken out in the middle shifts the text of each name after it.
    for (const char* name : kNumberedInTurn) tips[name] = kFirstTip + turn++;
    // Runs second, so a name in both tables would end with its own number. At present no name is
    // in both.
    for (const NumberedTip& tip : kOwnNumbers) tips[tip.name] = tip.text;
}

// Names must match exactly, case and separator included: "kitchen-btn" and "kitchen_btn" are two
// entries. An unknown name answers a default TextKey and adds nothing to the map, so the count is
// unchanged by lookups.
TextKey MenuPage::GetButtonTip(const std::string& name) {
    const std::map<std::string, TextKey>& tips = Tips();
    const auto found = tips.find(name);
    return found == tips.end() ? TextKey{} : found->second;
}

// After InitButtonTips this is 61: 41 names numbered in turn and 20 with their own numbers. A name
// repeated within or across the tables would count once.
size_t MenuPage::ButtonTipCount() { return Tips().size(); }
