#pragma once
// The icon overlay's world: the shop tests' application on the recording
// device over the generated data (a company in Seattle), a screen manager
// holding the real overlay (screen 5, active) and, when a test asks, a city
// view (screen 8); the input manager's mouse, the sounds played, the
// recording services and the generated texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "game/city/black_book.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "tests/support/shop/shop_fixture.h"

namespace icons_test {

inline constexpr char kShick[] = "Druvo/Button Events/Area Selection/Shick";
inline constexpr char kMouseClick[] = "Druvo/Button Events/Main Menu/Mouse Click";
inline constexpr char kSwallowed[] = "ContextMenu Open 8 0 0 0";

// The icon's picture: its texture's name after the folder.
inline std::string PictureOf(const CityIcon* icon) {
    const std::string name = icon && icon->texture ? icon->texture->name : "";
    return name.substr(name.rfind('/') + 1);
}

class IconSounds : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    std::vector<std::string> played;
};

class IconsTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        app->screens = new ScreenManager();
        app->input = new InputManager(&window);
        mouse = app->input->GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->SetClampRect(-10000, -10000, 10000, 10000);
        icons = new CityIconsScreen();
        icons->active = true;
        app->screens->AddChild(icons);
        savedSounds = gSoundInterface;
        gSoundInterface = &sounds;
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    void TearDown() override {
        city.reset();
        gSoundInterface = savedSounds;
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    // Builds the bars and lays them out.
    void Build() {
        ASSERT_TRUE(icons->Init());
        icons->Update(0.0f);
    }
    // A city view among the screens, not loaded (Seattle when load is set).
    void AddCity(bool load) {
        city = std::make_unique<SKCity>();
        app->screens->AddChild(city.get());
        if (load) {
            ASSERT_TRUE(city->Load(0));
        }
    }
    static RivalShop* Rival(int site) {
        return GetGame().company->GetCity()->GetSites().at(size_t(site))->GetRival();
    }
    CityIconGroup& Group(int id) { return *icons->GetGroup(id); }
    // The window pixel at the middle of the group's icon.
    void PointAt(int group, size_t index) {
        const CityIconGroup& g = Group(group);
        const CityIcon& icon = *g.Icon(index);
        mouse->SetX(int(g.Left() + icon.x + icon.width / 2));
        mouse->SetY(int(g.Top() + icon.y + icon.height / 2));
    }
    bool Press() { return icons->OnMouse(mouse, 0, 0, 0, 1, 0); }
    bool Click(int group, size_t index) {
        PointAt(group, index);
        return Press();
    }
    int Played(const std::string& name) const {
        return int(std::count(sounds.played.begin(), sounds.played.end(), name));
    }
    static int Logged(const std::string& line) {
        const auto& lines = FakeLog_Lines();
        return int(std::count(lines.begin(), lines.end(), line));
    }

    CityIconsScreen* icons = nullptr;  // the screen manager's
    MouseDevice* mouse = nullptr;
    std::unique_ptr<SKCity> city;
    IconSounds sounds;
    SoundInterface* savedSounds = nullptr;
};

}  // namespace icons_test
