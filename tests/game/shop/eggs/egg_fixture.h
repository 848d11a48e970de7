/*
 * Opens a shop view whose eggs can be clicked, picked and faded under a clock the test controls.
 * SetUp prepares the layers, the session, the clock and the sound recorder, after which a test
 * calls Open before using the helpers that read the view. PickNow makes the click and the pick in
 * one go, and Advance moves the clock and updates the eggs. TearDown destroys the views first,
 * while the things SetUp made still exist.
 */
#pragma once
// A real view of the generated level-1 shop with its two eggs ("egg_cash0"
// smaller than the glass sphere, "egg_dress2" larger), the application's
// total time as the clock, and a sound interface recording what it plays.

#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_projection.h"
#include "game/model/game_session.h"
#include "game/shop/shop_eggs.h"
#include "tests/game/shop/shop_view_fixture.h"

namespace shop_test {

class PlayedSounds : public NullSoundManager {
public:
    // Returning null means the caller gets no sound to control; the name is what the tests check.
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    std::vector<std::string> played;
};

class EggTest : public ShopViewTest {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;
    // Not 0, because the eggs report a pick time of 0 when no egg is fading.
    static constexpr float kStart = 10.0f;
    static constexpr int kMember = 200;

    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        CreateGameSession();
        app->totalTime = kStart;
        savedInterface = gSoundInterface;
        gSoundInterface = &sounds;
    }
    void TearDown() override {
        views.clear();
        gSoundInterface = savedInterface;
        DestroyGameSession();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
    }

    ShopView* Open() {
        view = MakeView(0, 1, true);
        return view;
    }
    // The pointer leads into the eggs' list, and a picked egg leaves that list, so look it up
    // again after a pick.
    const ShopEggs::Egg* Egg(const std::string& name) const {
        for (const ShopEggs::Egg& egg : view->Eggs()->List())
            if (egg.name == name) return &egg;
        ADD_FAILURE() << "no egg " << name;
        return nullptr;
    }
    std::vector<std::string> EggNames() const {
        std::vector<std::string> names;
        // The view has no eggs object when their set-up failed, and the result is then empty.
        if (view->Eggs())
            for (const ShopEggs::Egg& egg : view->Eggs()->List()) names.push_back(egg.name);
        return names;
    }
    // The names of the world's clumps, in the world's order.
    static std::vector<std::string> ClumpNames(RpWorld* world) {
        std::vector<std::string> names;
        RpWorld_ForAllClumps(
            world,
            [](RpClump* clump, void* data) {
                static_cast<std::vector<std::string>*>(data)->emplace_back(
                    GetClumpNameOrEmpty(clump));
                return clump;
            },
            &names);
        return names;
    }
    static RwVec3 PositionOf(RpClump* clump) {
        // World matrices are brought up to date first, so a clump moved just before is read at its
        // present place.
        RwXform_SyncDirty();
        return RwXform_GetWorldMatrix(clump->xform)->pos;
    }
    RwVec3 OnScreen(const RwVec3& point) const {
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, view->Cameras().Current(), nullptr);
        return pixel;
    }
    // The egg clicked with a collector named and picked at once, at the
    // current time.
    void PickNow(const std::string& name, Actor* collector) {
        view->Eggs()->SetCollector(collector);
        int32_t column = 0, row = 0;
        // This call is what remembers the clicked egg. PickEgg takes no name and relies on it, and
        // the click needs the collector set before.
        ASSERT_TRUE(
            view->Eggs()->FindEggCell(&column, &row, Egg(name)->sphere, &view->Grids().Floor()));
        ASSERT_TRUE(view->PickEgg());
    }
    void Advance(float seconds) {
        // The clock goes first because the fade is worked out from the total time, not from the
        // seconds passed to Update.
        app->totalTime += seconds;
        view->Eggs()->Update(seconds);
    }

    ShopView* view = nullptr;
    PlayedSounds sounds;
    SoundInterface* savedInterface = nullptr;
};

}  // namespace shop_test
