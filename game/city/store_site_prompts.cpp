/*
 * Shows the messages about store sites and remembers which site a sale question concerns.
 */
#include "game/city/store_site_prompts.h"

#include <utility>

#include "framework/app/text_table.h"

void StoreSitePrompts::ShowInfo(TextKey text, int buttonSet) {
    infoBox_.Show(Unicode::GetText(text).c_str(), buttonSet, true, nullptr, nullptr);
}

void StoreSitePrompts::AskSale(int site, TextKey text) {
    saleSite_ = site;
    sellBox_.Show(Unicode::GetText(text).c_str(), 2, true, nullptr, nullptr);
}

// Reading also clears the site, so a second call gives -1 until AskSale sets another.
int32_t StoreSitePrompts::TakeSaleSite() { return std::exchange(saleSite_, -1); }
