#pragma once

// The ambient life's tests: the city tests' world with a game session and
// the layers, Seattle loaded; the real ambient life is the city view's.

#include <string>

#include "engine/world/world.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/ambient_life.h"
#include "tests/game/city/city_fixture.h"

namespace life_test {

class LifeTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        CreateGameSession();
        ASSERT_TRUE(LayerManager::Init());
    }
    void TearDown() override {
        city->Unload();
        DestroyGameSession();
        CityTest::TearDown();
    }
    SKCar& Life() const { return city->AmbientLife(); }
    GameSession& Session() const { return *GetGame().session; }
    // The city camera at the eye looking at the target.
    void Look(const RwVec3& eye, const RwVec3& target) {
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        XformLookAt(city->Camera()->object.xform, &eye, &target, &up);
    }
    // Reloads Seattle with the cached city file's spline of that name taken out.
    void ReloadWithout(const std::string& spline) {
        city->Unload();
        RWSfile* file = RWSfile::Load("Cities/Models/wld_city_seattle.rws", 0);
        ASSERT_NE(file, nullptr);
        file->curveMap.erase(spline);
        ASSERT_TRUE(city->Load(0));
        file->Release();
    }
    int WorldLights() const {
        int count = 0;
        RpWorld_ForAllLights(
            city->World(),
            [](RpLight* light, void* n) {
                ++*static_cast<int*>(n);
                return light;
            },
            &count);
        return count;
    }
    int WorldClumps() const {
        int count = 0;
        RpWorld_ForAllClumps(
            city->World(),
            [](RpClump* clump, void* n) {
                ++*static_cast<int*>(n);
                return clump;
            },
            &count);
        return count;
    }
};

}  // namespace life_test
