/*
 * Describes the food wholesaler's entry, browsing and checkout pages and lists their texts. Each
 * builder fills a PdaPageSpec with buttons at fixed places, which have to agree with the areas
 * where the page itself tests the pointer or draws its lines. Captions go on after the buttons
 * because they are matched by name. Mkdata_FoodPage keeps the finished pages and returns the one
 * asked for, or null so that a caller can try other descriptions.
 */
#include "tools/mkdata/pda_food_pages.h"

#include "game/screens/organiser/pda_page_ids.h"

namespace {

using Colour = std::array<float, 4>;

constexpr Colour kBlue = {40, 80, 200, 255};
constexpr Colour kGreen = {40, 160, 60, 255};
constexpr Colour kRed = {200, 50, 40, 255};
constexpr Colour kSand = {170, 140, 80, 255};

constexpr auto FoodButton = PdaPage_Button;

PdaPageSpec EntryPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::FoodEnter);
    page.colour = {50, 60, 40, 255};
    // Inside the rows the page tests (x 240..567, y 139 + 68 i .. 205 + 68 i).
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        // Shop 4 runs from 145 + 204 = 349 to 403, inside its tested row of 343 to 409, which
        // leaves 6 pixels above and below. A button reaching past its row would show a part that
        // the page's test does not count.
        page.buttons.push_back(FoodButton("shop" + number, 250, 145 + 68.0f * float(n - 1), 300, 54,
                                          kSand, "enterFoodShop" + number,
                                          "rEnterFoodShop" + number));
        // This reaches the button just added, so it has to follow the push_back directly.
        page.buttons.back().caption = "Shop " + number;
    }
    return page;
}

PdaPageSpec BrowsePage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::FoodWholesale);
    page.colour = {40, 56, 44, 255};
    // The label serves as the button's name as well. The roll-over is a column of its own because
    // it cannot be formed from the label: it is capitalised, and the last group spells the word
    // differently in the two.
    const struct {
        const char* label;
        const char* rollOver;
        const char* caption;
    } groups[] = {{"prepackaged", "rPrepackaged", "Packaged"},
                  {"processed", "rProcessed", "Processed"},
                  {"inhouse", "rInhouse", "In-house"},
                  {"speciality", "rSpeciality", "Speciality"},
                  {"condinments", "rCondiments", "Condiments"}};
    float x = 20;
    for (const auto& group : groups) {
        page.buttons.push_back(
            FoodButton(group.label, x, 30, 140, 40, kSand, group.label, group.rollOver));
        page.buttons.back().caption = group.caption;
        // A 140-pixel button and a gap of 10: the five start at 20, 170, 320, 470 and 620, and the
        // last ends at 760 of the 800.
        x += 150;
    }
    page.buttons.push_back(
        FoodButton("amountUp", 330, 420, 40, 30, kGreen, "amountUp", "rAmountUp"));
    page.buttons.push_back(
        FoodButton("amountDown", 330, 455, 40, 30, kRed, "amountDown", "rAmountDown"));
    page.buttons.push_back(
        FoodButton("addToCart", 380, 440, 120, 40, kBlue, "addToCart", "rAddToCart"));
    // The three order buttons have an empty roll-over. The checkout page repeats them with the
    // same names and labels at other places, so a renamed label has to change in both builders.
    page.buttons.push_back(FoodButton("saveOrder", 600, 415, 150, 30, kSand, "saveOrder", ""));
    page.buttons.push_back(FoodButton("loadOrder", 600, 450, 150, 30, kSand, "loadOrder", ""));
    page.buttons.push_back(FoodButton("clearOrder", 600, 485, 150, 30, kSand, "clearOrder", ""));
    page.buttons.push_back(
        FoodButton("checkout", 600, 525, 150, 50, kGreen, "checkout", "rCheckout"));
    PdaPage_SetCaptions(page, {{"amountUp-btn", "+"},
                               {"amountDown-btn", "-"},
                               {"addToCart-btn", "Add to cart"},
                               {"saveOrder-btn", "Save order"},
                               {"loadOrder-btn", "Load order"},
                               {"clearOrder-btn", "Clear order"},
                               {"checkout-btn", "Checkout"}});
    return page;
}

PdaPageSpec CheckoutPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::FoodCheckout);
    page.colour = {44, 48, 64, 255};
    // The panes lie over the five lines (row tops 168 + 68 k).
    for (int n = 1; n <= 5; ++n) {
        const std::string number = std::to_string(n);
        // Each pane starts 2 pixels below its row's top and is 60 high, so 6 pixels of the 68 stay
        // free beneath it. Pane 5 runs from 168 + 272 + 2 = 442 to 502.
        page.buttons.push_back(FoodButton("pane" + number, 26, 168 + 68.0f * float(n - 1) + 2, 371,
                                          60, {60, 64, 84, 255}, "pane" + number,
                                          "rPane" + number));
    }
    page.buttons.push_back(
        FoodButton("scrollUp", 410, 170, 40, 30, kBlue, "scrollUp", "rScrollUp"));
    page.buttons.push_back(
        FoodButton("scrollDown", 410, 470, 40, 30, kBlue, "scrollDown", "rScrollDown"));
    page.buttons.push_back(FoodButton("remove", 470, 330, 90, 40, kRed, "remove", "rRemove"));
    // The four shops form a block of two by two, read row by row: shop 3 takes index 2 and sits at
    // 569, 286, right under shop 1. The loop counts from 1 for the names, hence the n - 1 in the
    // lookups.
    const float shopX[4] = {569, 662, 569, 662}, shopY[4] = {243, 243, 286, 286};
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        page.buttons.push_back(FoodButton("shop" + number, shopX[n - 1], shopY[n - 1], 82, 35,
                                          kSand, "shop" + number, "rShop" + number));
    }
    page.buttons.push_back(FoodButton("saveOrder", 590, 340, 150, 30, kSand, "saveOrder", ""));
    page.buttons.push_back(FoodButton("loadOrder", 590, 375, 150, 30, kSand, "loadOrder", ""));
    page.buttons.push_back(FoodButton("clearOrder", 590, 410, 150, 30, kSand, "clearOrder", ""));
    page.buttons.push_back(
        FoodButton("purchaseExit", 590, 470, 150, 45, kGreen, "purchaseExit", "rPurchaseExit"));
    page.buttons.push_back(FoodButton("back", kPdaRowBackX, 545, 90, 40, kBlue, "back", "rBack"));
    page.buttons.push_back(FoodButton("exit", kPdaRowExitX, 545, 90, 40, kRed, "exit", "rExit"));
    // The panes stay bare: the page writes the order's lines over them.
    PdaPage_SetCaptions(page, {{"scrollUp-btn", "Up"},
                               {"scrollDown-btn", "Dn"},
                               {"remove-btn", "Remove"},
                               {"shop1-btn", "Shop 1"},
                               {"shop2-btn", "Shop 2"},
                               {"shop3-btn", "Shop 3"},
                               {"shop4-btn", "Shop 4"},
                               {"saveOrder-btn", "Save order"},
                               {"loadOrder-btn", "Load order"},
                               {"clearOrder-btn", "Clear order"},
                               {"purchaseExit-btn", "Buy and leave"},
                               {"back-btn", "Back"},
                               {"exit-btn", "Exit"}});
    return page;
}

}  // namespace

const PdaPageSpec* Mkdata_FoodPage(int pageId) {
    // The first call builds all three pages, and they are kept until the program ends, so the
    // returned pointer stays good and is not the caller's to free.
    static const PdaPageSpec entry = EntryPage();
    static const PdaPageSpec browse = BrowsePage();
    static const PdaPageSpec checkout = CheckoutPage();
    if (pageId == PdaPageId::FoodEnter) return &entry;
    if (pageId == PdaPageId::FoodWholesale) return &browse;
    if (pageId == PdaPageId::FoodCheckout) return &checkout;
    return nullptr;
}

std::vector<std::string> Mkdata_FoodPageTexts() {
    // Groups 16, 42 and 69 start at the keys 4096, 10752 and 17664, a group being 256 entries
    // wide. The line of group 69 is about clothing but is listed here; Mkdata_ClothingPageTexts
    // covers groups 47 and 48 only. Both order lines take an int and then a floating-point amount.
    return {"16 0 FoodGroupEmpty The wholesaler has nothing of this kind for your shop.",
            "16 1 FoodOrderLoadClear Change the shop's standing order?",
            "16 2 FoodOrderSave Make this cart the shop's standing order?",
            "16 3 FoodHeadingAbout About",
            "16 4 FoodHeadingAllows Allows",
            "16 5 FoodHeadingPrice Price",
            "42 0 FoodLineOne %d item at $%.2f",
            "42 1 FoodLineMany %d items at $%.2f",
            "42 2 FoodNoCash You do not have enough cash for this order.",
            "69 0 ClothingTakeOff Take off"};
}
