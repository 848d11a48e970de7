#pragma once
// Real shop views over the shop fixture: the recording fakes of the game
// services with the shop library's own view factory, and on request the
// sound manager on a device mixed by hand; general staff placed by a view
// from their records, and shops stocked to make every product of a level.

#include <memory>
#include <vector>

#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_services.h"
#include "game/shop/shop_view.h"
#include "platform/dsound/dsound_test.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {

class ShopViewTest : public ShopTest {
protected:
    explicit ShopViewTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopTest(backend) {}
    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_FillGameServices(services);
        Shop_FillGameServices(services);
        SetGameServices(&services);
    }
    void TearDown() override {
        views.clear();
        SetGameServices(nullptr);
        if (sound) {
            gSoundInterface = savedSound;
            sound.reset();
            dsound::DirectSound_SetTestSetup(nullptr);
        }
        ShopTest::TearDown();
    }

    // A view of the shop of that site, initialised and, when asked, loaded.
    ShopView* MakeView(int site, int level, bool load) {
        Shop& shop = ShopAt(level, site);
        auto* view = static_cast<ShopView*>(services.makeShopView(&shop, site));
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        shop.SetView(view);
        views.emplace_back(view);
        EXPECT_TRUE(view->Init());
        if (load) {
            EXPECT_TRUE(view->Load(level, false));
        }
        return view;
    }
    // The staff member's record given to the view's shop with that duty,
    // then placed by the view; null when the placement fails.
    static GeneralStaff* PlaceStaff(ShopView* view, int id, int duty) {
        StaffDef* record = FindStaffDef(id);
        EXPECT_NE(record, nullptr) << id;
        if (!record) return nullptr;
        record->duty = duty;
        record->shop = view->GetShop();
        EXPECT_TRUE(view->AddGeneralStaff(id)) << id;
        return dynamic_cast<GeneralStaff*>(view->FindWorker(id));
    }
    // Every product up to the level can be made: its appliances stand, its
    // ingredients are in stock.
    static void StockUpToLevel(Shop& shop, int level) {
        for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || product->level > level) continue;
            for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
                if (const int32_t type = product->GetRequiredFacility(i); type >= 0)
                    shop.InstallSlot(type);
            for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
                if (const int32_t stock = product->GetIngredient(i); stock >= 0)
                    shop.AddStock(stock, 100);
        }
    }

    void StartSound() {
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        sound = std::make_unique<SoundManager>();
        ASSERT_TRUE(sound->Open(nullptr));
        sound->SetPaused(false);
        savedSound = gSoundInterface;
        gSoundInterface = sound.get();
    }

    GameServices services{};
    std::vector<std::unique_ptr<ShopView>> views;
    std::unique_ptr<SoundManager> sound;
    SoundInterface* savedSound = nullptr;
};

}  // namespace shop_test
