/*
 * Brings the loaded company and city to the state a ModelSpec describes, and gives own shops
 * recording views. The views list owns each view, while its shop and the screen manager hold plain
 * pointers to it, so teardown unhooks both before the views are freed.
 */
#include "tests/support/model/game_model_fixture.h"

#include "framework/app/screen_manager.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/rival_shop.h"
#include "game/model/shop_site.h"
#include "tests/support/model/shop_situations.h"

namespace model_kit {

void GameModelTest::TearDown() {
    if (Company* company = GetGame().company.get(); company && company->GetCity())
        for (const auto& site : company->GetCity()->GetSites())
            if (site->GetShop()) site->GetShop()->SetView(nullptr);
    for (const auto& view : views)
        if (app && app->screens) app->screens->RemoveChild(view.get());
    views.clear();
    // Last, because the loops above still reach the company and the application's screens.
    ShopTest::TearDown();
}

void GameModelTest::BuildModel(const ModelSpec& spec) {
    Company& company = *GetGame().company;
    // Cash comes first, so whatever TakeLoan lends is added on top of spec.cash. A refused loan
    // ends the build, with no shops, rivals or staff placed.
    model_kit::ReachCash(company, spec.cash);
    for (int32_t kind : spec.loanKinds) ASSERT_TRUE(company.TakeLoan(kind)) << "loan " << kind;
    for (const OwnShopSpec& shop : spec.shops) OwnShop(shop);
    for (const RivalSpec& rival : spec.rivals) PlaceRival(rival);
    for (int32_t id : spec.hired) Hire(id);
}

Shop& GameModelTest::OwnShop(const OwnShopSpec& spec) {
    Shop& shop = ShopAt(spec.level, spec.site);
    // A shop that already has a view keeps it, whatever slot is asked for, so repeating a site
    // adds no second screen.
    if (spec.viewSlot >= 0 && !shop.GetView()) {
        views.push_back(std::make_unique<FakeShopScreen>(spec.viewSlot));
        shop.SetView(views.back().get());
        if (app && app->screens) app->screens->AddChild(shop.GetView());
    }
    return shop;
}

RivalShop& GameModelTest::PlaceRival(const RivalSpec& spec) {
    ShopSite& site = *GetGame().company->GetCity()->GetSites().at(size_t(spec.site));
    // The name's letter counts from A, so chain 2 becomes Rival C.
    site.PlaceRival(std::make_unique<RivalShop>(spec.chain,
                                                u"Rival " + std::u16string(1, u'A' + spec.chain),
                                                "icon", spec.level, spec.reputation, 0, spec.site));
    return *site.GetRival();
}

void GameModelTest::Hire(int32_t id) { ASSERT_TRUE(GetGame().company->Hire(id)) << "hire " << id; }

ShopScreen* GameModelTest::View(int slot) const {
    for (const auto& view : views)
        if (view->GetID() == kShopViewBit + slot) return view.get();
    return nullptr;
}

}  // namespace model_kit
