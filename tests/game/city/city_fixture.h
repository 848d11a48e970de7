#pragma once

// The city tests' world: the shop tests' application on the recording
// device over the generated data, a screen manager holding the recording
// icon overlay (screen 5) and a city view (screen 8), the recording fakes
// of the services and of the city's later parts, the fake log on.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/screen_manager.h"
#include "game/city/city_view.h"
#include "game/fakes/city_parts.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "tests/support/shop/shop_fixture.h"

namespace city_test {

class CityTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        FakeGame_InstallCityParts();
        app->screens = new ScreenManager();
        icons = new FakeCityIcons();
        app->screens->AddChild(icons);
        city = std::make_unique<SKCity>();
        app->screens->AddChild(city.get());
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    void TearDown() override {
        city.reset();
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameServices(nullptr);
        SetCityParts(nullptr);
        ShopTest::TearDown();
    }

    // City 0 loaded, the log cleared after.
    void LoadSeattle() {
        ASSERT_TRUE(city->Load(0));
        FakeLog_Clear();
    }
    RwXformMatrix CameraPose() const { return *RwXform_GetWorldMatrix(city->camera->object.xform); }
    static bool Logged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static int CountLogged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    FakeCityIcons* icons = nullptr;  // the screen manager's
    std::unique_ptr<SKCity> city;
};

}  // namespace city_test
