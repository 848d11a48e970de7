#pragma once
// Real shop views over the shop fixture: the recording fakes of the game
// services with the shop library's own view factory, and on request the
// sound manager on a device mixed by hand.

#include <memory>
#include <vector>

#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_services.h"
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
        shop.view = view;
        views.emplace_back(view);
        EXPECT_TRUE(view->Init());
        if (load) EXPECT_TRUE(view->Load(level, false));
        return view;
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
