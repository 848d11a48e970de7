#pragma once

// The helicopter, its missiles and the cash bubbles over the generated
// Seattle (its buildings, its circle of 400 round "locator_citycenter" at
// the origin) in a real city view, the mini-games' draws scripted.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/chopper_missiles.h"
#include "game/minigames/chopper_ufos.h"
#include "tests/game/city/city_fixture.h"
#include "tests/game/minigames/scripted_draws.h"

namespace chopper_test {

class FlyTest : public city_test::CityTest, protected minigames_test::ScriptedDraws {
protected:
    void SetUp() override {
        CityTest::SetUp();
        ScriptDraws();
        LoadSeattle();
        ASSERT_NE(city->World(), nullptr);
    }
    void TearDown() override {
        missiles.Release();
        ufos.clear();
        for (RWSfile* file : files) file->Release();
        StopScriptedDraws();
        CityTest::TearDown();
    }

    // Held until the test ends; null when it does not load.
    RWSfile* Keep(const char* name) {
        RWSfile* file = RWSfile::Load(name, 0);
        if (file) files.push_back(file);
        return file;
    }
    // The missile prototype, the effects and the sounds from the generated
    // files, and the saucer's file.
    void LoadWeapons() {
        ASSERT_TRUE(missiles.LoadMissile(Keep("MiniGames/Models/obj_mini_heli.rws")));
        ASSERT_TRUE(missiles.LoadEffects(Keep("MiniGames/Models/obj_part_explosion.rws"),
                                         Keep("MiniGames/Models/obj_part_exglow.rws"),
                                         city->World()));
        missiles.LoadSounds();
        ufoFile = Keep("MiniGames/Models/obj_mini_ufo.rws");
        ASSERT_NE(ufoFile, nullptr);
    }
    // A saucer hovering at the point, in the city's world.
    TargetUfo* AddUfo(const RwVec3& at) {
        auto ufo = std::make_unique<TargetUfo>();
        if (!ufo->Init(ufoFile->FindClump("ufo"), nullptr, city->World())) return nullptr;
        RwXform_Translate(ufo->clump->xform, &at, RW_COMBINE_REPLACE);
        ufos.push_back(std::move(ufo));
        return ufos.back().get();
    }
    // Level, facing along the direction, at the point.
    static RwXformMatrix Facing(const RwVec3& at, const RwVec3& direction) {
        RwXformMatrix m{};
        const RwVec3 ahead = RwVec3_Add(at, direction);
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        BuildLookAtMatrix(&m, &at, &ahead, &up);
        return m;
    }

public:
    // The game's side of a hit, as the game answers it: the saucer breaks
    // and the effects move to it; calls and bubbles are noted.
    struct GameHooks : ChopperMissiles::Hooks {
        explicit GameHooks(FlyTest& owner) : test(owner) {}
        TargetUfo* UfoOfClump(const RpClump* clump) override {
            for (const auto& ufo : test.ufos)
                if (ufo->clump == clump) return ufo.get();
            return nullptr;
        }
        bool DestroyUfo(TargetUfo* ufo, Missile* missile) override {
            const RwXformMatrix at = *RwXform_GetWorldMatrix(ufo->clump->xform);
            if (!ufo->Break(test.ufoFile->FindClump("ufodead"), test.city->World())) return false;
            ufo->HitBy(missile);
            missile->PlaceEffects(at);
            destroyed.push_back(ufo);
            return true;
        }
        void SpawnCashBubble(const RwXformMatrix& m) override { bubbles.push_back(m); }

        FlyTest& test;
        std::vector<TargetUfo*> destroyed;
        std::vector<RwXformMatrix> bubbles;
    };

protected:
    ChopperMissiles missiles;
    TargetUfos ufos;
    RWSfile* ufoFile = nullptr;
    std::vector<RWSfile*> files;
};

}  // namespace chopper_test
