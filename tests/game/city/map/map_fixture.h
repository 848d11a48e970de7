#pragma once

// A new game's world: the shop views' fixture (generated data, its texts, the tables,
// a company in Seattle, the recording services with the shop's own view
// factory), a game session, the recording city parts, a screen manager
// holding the city view (8) and the country map (6), the main camera the
// loading screen draws through, a sound interface
// recording what it plays, and the pointer. Shops made by a test are taken
// down with their views before the company goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/camera_frame.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "tests/game/shop/shop_view_fixture.h"

namespace map_test {

class PlayedSounds : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    int Count(const std::string& name) const {
        return int(std::count(played.begin(), played.end(), name));
    }
    std::vector<std::string> played;
};

class NewGameTest : public shop_test::ShopViewTest {
protected:
    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        CreateGameSession();
        // Entering a city shows the loading screen through the main camera.
        app->mainCamera = CreateCameraOnFrame();
        ASSERT_NE(app->mainCamera, nullptr);
        app->mainCamera->frameBuffer = video->GetFrameRaster();
        app->mainCamera->depthBuffer = video->GetDepthRaster();
        app->screens = new ScreenManager();
        city = std::make_unique<SKCity>();
        app->screens->AddChild(city.get());
        map = std::make_unique<CountryMapScreen>();
        app->screens->AddChild(map.get());
        savedSound = gSoundInterface;
        gSoundInterface = &sounds;
        ASSERT_TRUE(input.SetEnabled(true));
        mouse = input.GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->SetClampRect(-10000, -10000, 10000, 10000);
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    void TearDown() override {
        if (Company* company = GetGame().company.get())
            if (company->GetCity())
                for (const auto& site : company->GetCity()->GetSites()) DeleteSiteShop(*site);
        map.reset();
        city.reset();
        gSoundInterface = savedSound;
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        DestroyGameSession();
        ShopViewTest::TearDown();
    }

    static Company& TheCompany() { return *GetGame().company; }
    static const GameSettings& Settings() { return TheCompany().GetSettings(); }
    static ShopSite& Site(int index) {
        return *TheCompany().GetCity()->GetSites().at(size_t(index));
    }
    static std::vector<std::string> Logged(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // A new game of that kind, as the title leaves it.
    static void Choose(int32_t type, int32_t number, int32_t difficulty, int32_t personality) {
        Company& company = TheCompany();
        company.ClearGameSetup();
        company.ChooseForNewGame(NewGameChoice::GameType, type);
        company.ChooseForNewGame(
            type == GameType::Campaign ? NewGameChoice::CampaignLength : NewGameChoice::Scenario,
            number);
        company.ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
        company.ChooseForNewGame(NewGameChoice::Personality, personality);
    }

    std::unique_ptr<SKCity> city;
    std::unique_ptr<CountryMapScreen> map;
    PlayedSounds sounds;
    SoundInterface* savedSound = nullptr;
    InputManager input{&window};
    MouseDevice* mouse = nullptr;
};

}  // namespace map_test
