/*
 * Sets up a game session and a loaded shop scene over the company's current city, and takes both
 * down again. A step that fails ends the constructor early with loaded_ still false, so Scene()
 * answers null, yet the destructor closes the session all the same.
 */
#include "played_shop.h"

#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_site.h"

namespace fuzz {

namespace {

constexpr int kGirl = 0;
constexpr int kCounterDuty = 0;

}  // namespace

PlayedShop::PlayedShop(int level) {
    CreateGameSession();
    FakeGame_Setup().sessionSpeed = 1;
    Company* company = GetGame().company.get();
    if (!company || !company->GetCity() || company->GetCity()->GetSites().empty() ||
        !ShopScene::PrepareCustomerModels())
        return;
    ShopSite& site = *company->GetCity()->GetSites()[0];
    // A shop already on the site is reused; its level and open state are set anew either way.
    if (!site.GetShop()) site.PlaceShop(std::make_unique<Shop>(site.GetIndex(), u"Fuzz Shop", 250));
    Shop& shop = *site.GetShop();
    shop.SetLevel(level);
    shop.SetClosed(false);
    scene_ = std::make_unique<shop_test::TestShopScene>();
    loaded_ = scene_->Init(&shop) && scene_->Load(level, false);
    if (!loaded_) return;
    if (GirlDef* record = GetGirlDef(kGirl)) {
        record->SetShop(&shop);
        record->duty = kCounterDuty;
        scene_->AddFranchiseStaff(kGirl);
    }
}

PlayedShop::~PlayedShop() {
    // The scene goes first, while the session it was built in still exists.
    scene_.reset();
    DestroyGameSession();
}

}  // namespace fuzz
