#pragma once
// The city view's questions about store sites: the refusal box of a
// purchase, the sale box and the site it asks about, whether a free site's
// purchase prompt is open, and the last rival store taken out of the city.

#include <cstdint>

#include "engine/core/matrix.h"
#include "framework/app/text_key.h"
#include "framework/ui/popup_box.h"

class StoreSitePrompts {
public:
    PopupBox& InfoBox() { return infoBox_; }
    PopupBox& SellBox() { return sellBox_; }
    void ShowInfo(TextKey text, int buttonSet);

    // The sale box asks about the site (-1 none).
    void AskSale(int site, TextKey text);
    int32_t SaleSite() const { return saleSite_; }
    // The asked site, forgotten.
    int32_t TakeSaleSite();

    bool PurchasePending() const { return purchasePending_; }
    void HoldPurchasePromptOpen(bool open) { purchasePending_ = open; }

    void NoteRemovedSite(int32_t site) { removedSite_ = site; }
    void NoteRemovedStorePlace(const RwXformMatrix& place) { removedStoreMatrix_ = place; }
    int32_t RemovedSite() const { return removedSite_; }
    const RwXformMatrix& RemovedStorePlace() const { return removedStoreMatrix_; }

private:
    PopupBox infoBox_;
    PopupBox sellBox_;
    bool purchasePending_ = false;
    int32_t removedSite_ = -1;
    RwXformMatrix removedStoreMatrix_{};
    int32_t saleSite_ = -1;
};
