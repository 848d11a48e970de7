#pragma once

// The city tests' world: the shop tests' application on the recording
// device over the generated data, a screen manager holding the icon
// overlay (screen 5) and a city view (screen 8), the recording fakes
// of the services and of the city's later parts, the fake log on.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/black_book.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "platform/dinput/dinput.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/shop/shop_fixture.h"

namespace city_test {

class CityTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        app->screens = new ScreenManager();
        icons = new CityIconsScreen();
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
        ShopTest::TearDown();
    }

    // City 0 loaded, the log cleared after.
    void LoadSeattle() {
        ASSERT_TRUE(city->Load(0));
        FakeLog_Clear();
    }
    RwXformMatrix CameraPose() const {
        return *RwXform_GetWorldMatrix(city->Camera()->object.xform);
    }
    static bool Logged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The logged lines starting with the prefix.
    static std::vector<std::string> LinesOf(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    static int CountLogged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    CityIconsScreen* icons = nullptr;  // the screen manager's
    std::unique_ptr<SKCity> city;
};

// Seattle loaded, with the real input devices fed SDL events.
class CityInputTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        keyboard = input.GetKeyboard();
        ASSERT_TRUE(mouse && keyboard);
        app->input = &input;
        BeforeLoad();
        LoadSeattle();
    }
    void TearDown() override {
        app->input = nullptr;
        app->SetCursorTexture(nullptr);
        CityTest::TearDown();
    }
    // What a test needs in place before Seattle loads.
    virtual void BeforeLoad() {}
    void Deliver(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) dinput::DirectInput_Deliver(event);
        input.Update(0.016f);
    }
    // The camera placed at the eye looking at the target.
    void PlaceCamera(const RwVec3& eye, const RwVec3& target) {
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        XformLookAt(city->Camera()->object.xform, &eye, &target, &up);
    }

    InputManager input{&window};
    MouseDevice* mouse = nullptr;
    KeyboardDevice* keyboard = nullptr;
};

}  // namespace city_test
