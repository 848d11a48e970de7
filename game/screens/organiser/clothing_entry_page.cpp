/*
 * One button on this page leads into the clothing shop: its handler moves the organiser to the
 * wholesale page and then writes the shop number into the shared carts.
 */
#include "game/screens/organiser/clothing_entry_page.h"

#include "framework/ui/pda_navigation.h"
#include "framework/ui/ui_application.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/wholesale_carts.h"

int ClothingEntryPage::GetID() { return PdaPageId::ClothingEnter; }

bool ClothingEntryPage::OnActivate(bool activating) {
    // A failed load returns before the active flag or the layout is touched; deactivation skips
    // the load.
    if (activating && !LoadOnce(PdaPage_Animation(PdaPageId::ClothingEnter))) return false;
    this->active = activating;
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return MenuPage::OnActivate(activating);
}

void ClothingEntryPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("enterClothingShop", &ClothingEntryPage::EnterClothingShop);
    BindLabel("rEnterClothingShop", &ClothingEntryPage::RollOverSound);
}

void ClothingEntryPage::EnterClothingShop(Rt2dMessage*) {
    // Organiser and carts are tested separately, so the beep sounds even when either is missing.
    if (PdaScreen* organiser = GetOrganiser())
        organiser->GoToPage(PdaPageId::ClothingWholesale, PdaPageId::ClothingEnter);
    if (WholesaleCarts* carts = Wholesale_Carts()) carts->SetClothingShopNumber(1);
    PdaPlaySelectedBeep();
}
