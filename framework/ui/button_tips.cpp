// The hover tips of named buttons: a button name to a text of group 41.

#include <map>
#include <string>

#include "framework/ui/menu_page.h"
#include "framework/ui/ui_context_internal.h"

namespace {

std::map<std::string, int>& Tips() { return GetUiContext().buttonTips; }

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

struct NumberedTip {
    const char* name;
    int text;
};

// 0x292D is left out: no button uses it.
constexpr NumberedTip kOwnNumbers[] = {
    {"food-inhouse-btn", 0x292B}, {"food-speciality-btn", 0x292C}, {"markup+_btn", 0x2929},
    {"markup-_btn", 0x292A},      {"kitchen_btn", 0x2904},         {"shop_btn", 0x292E},
    {"upgradeshop-btn", 0x292F},  {"processed-btn", 0x2930},       {"inhouse-btn", 0x2931},
    {"speciality-btn", 0x2932},   {"condinments-btn", 0x2933},     {"prepackaged-btn", 0x2934},
    {"checkout-btn", 0x2935},     {"addToCart-btn", 0x2936},       {"clothing-btn", 0x2937},
    {"swimsuits-btn", 0x2938},    {"shoes-btn", 0x2939},           {"accesories-btn", 0x293A},
    {"advertising-btn", 0x2920},  {"accounts-btn", 0x2923}};

constexpr int kFirstTip = 0x2900;

}  // namespace

void MenuPage::InitButtonTips() {
    std::map<std::string, int>& tips = Tips();
    tips.clear();
    int text = kFirstTip;
    for (const char* name : kNumberedInTurn) tips[name] = text++;
    for (const NumberedTip& tip : kOwnNumbers) tips[tip.name] = tip.text;
}

int MenuPage::GetButtonTip(const std::string& name) {
    const std::map<std::string, int>& tips = Tips();
    const auto found = tips.find(name);
    return found == tips.end() ? 0 : found->second;
}

size_t MenuPage::ButtonTipCount() { return Tips().size(); }
