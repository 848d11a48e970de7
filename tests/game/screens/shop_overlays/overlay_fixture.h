#pragma once
// The heads-up display's and the radial menu's tests: the city tests'
// application (screen manager, a city view not yet loaded, the recording
// services and log) at 1024 x 768 with the real input devices, the render
// layers and a recording sound; the real display and menu over the
// generated data; and, when asked, a player shop at site 0 as the current
// shop, its view a screen whose scene is a test scene with recording girls.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_characters.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "game/screens/heads_up_display.h"
#include "game/screens/radial_menu.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace overlay_test {

// A quad the layers drew: its picture (null untextured) and corners.
struct Drawn {
    const RwSurface* raster;
    std::vector<RwDxIm2DVertex> vertices;
};

class OverlayTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
        ASSERT_TRUE(LayerManager::Init());
        gSoundInterface = &sound;
        ASSERT_TRUE(input.SetEnabled(true));
        app->input = &input;
        input.SetReceiver(app->screens);
        app->cursorVisible = true;
        app->OnResize(1024, 768);
        hud = new HeadsUpDisplay();
        ASSERT_TRUE(hud->Init());
        app->screens->AddChild(hud);
        radial = new RadialMenu();
        ASSERT_TRUE(radial->Init());
        app->screens->AddChild(radial);
    }
    void TearDown() override {
        if (view) {
            app->screens->RemoveChild(view.get());
            shop->SetView(nullptr);
            GetGame().company->SetCurrentShop(nullptr);
            view.reset();
        }
        gSoundInterface = nullptr;
        app->input = nullptr;
        CityTest::TearDown();
        LayerManager::Shutdown();
        UiContext_Reset();
    }

    // A player shop at site 0 of that level, the current shop, its view
    // visible and active among the screens.
    shop_test::TestShopScene& OpenShop(int level = 3) {
        shop = &ShopAt(level, 0);
        view = std::make_unique<shop_test::TestSceneView>();
        EXPECT_TRUE(view->scene.Init(shop));
        shop->SetView(view.get());
        GetGame().company->SetCurrentShop(shop);
        app->screens->AddChild(view.get());
        view->active = view->visible = true;
        return view->scene;
    }
    // A girl of the table working in the scene with that duty.
    Zinnet* AddGirl(int id, int duty) {
        auto* girl = new FakeZinnet(GetGirlDef(id));
        WorkerTestSeam::GiveRecordId(*girl, id);
        girl->AssignDuty(WorkerDuty(duty));
        view->scene.Staff().Add(girl);
        return girl;
    }

    // One render of the screen; the quads the layers drew, in order, each
    // with the picture set before it.
    static std::vector<Drawn> Rendered(Screen& screen) {
        test::EngineCallLog log;
        EXPECT_TRUE(screen.Render());
        std::vector<Drawn> drawn;
        const RwSurface* raster = nullptr;
        for (const test::EngineCall& call : log.Calls()) {
            if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
                raster = reinterpret_cast<const RwSurface*>(call.value);
            else if (call.kind != test::EngineCall::State)
                drawn.push_back({raster, call.vertices});
        }
        return drawn;
    }
    // The drawn quads of that picture.
    static std::vector<Drawn> Of(const std::vector<Drawn>& drawn, const RwTex* texture) {
        std::vector<Drawn> of;
        for (const Drawn& d : drawn)
            if (texture && d.raster == texture->surface) of.push_back(d);
        return of;
    }
    // The smallest corner of a run of vertices (their top-left).
    static std::pair<float, float> TopLeft(const std::vector<RwDxIm2DVertex>& vertices) {
        float x = 1e9f, y = 1e9f;
        for (const RwDxIm2DVertex& v : vertices) {
            x = std::min(x, v.x);
            y = std::min(y, v.y);
        }
        return {x, y};
    }
    static bool Logged(const std::string& line) { return CityTest::Logged(line); }
    int Played(const std::string& name) const {
        return static_cast<int>(std::count(sound.played.begin(), sound.played.end(), name));
    }

    InputManager input{&window};
    test::PageDriver driver{&input};
    test::RecordingSound sound;
    HeadsUpDisplay* hud = nullptr;  // the screen manager's
    RadialMenu* radial = nullptr;   // the screen manager's
    Shop* shop = nullptr;
    std::unique_ptr<shop_test::TestSceneView> view;
};

}  // namespace overlay_test
