#pragma once

// The organiser among the screens of an application over the model kit's
// game: its pages are the recording stubs, the page-turn hooks and game
// services reach it as the program's do, a recording tutorial screen (10)
// and help screen (11) stand by, and the effects' sounds are kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/stub_pda_page.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/model/game_model_fixture.h"

namespace organiser_test {

class SoundLog : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    std::vector<std::string> played;
};

inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";

class OrganiserTest : public model_kit::GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        GameServices_Setup() = {};
        GameServices services{};
        FakeGame_FillGameServices(services);
        Organiser_FillGameServices(services);
        SetGameServices(&services);
        hooks = FakeGame_Hooks();
        hooks.organiserGoToPage = [](int id, bool deactivate) {
            return GetGameServices().organiserGoToPage(id, deactivate);
        };
        hooks.organiserGoBack = [](int id) { GetGameServices().organiserGoBack(id); };
        hooks.organiserTopPageId = [] { return GetGameServices().organiserTopPageId(); };
        SetGameHooks(&hooks);
        app->screens = new ScreenManager();
        app->input = new InputManager(&window);
        app->input->SetEnabled(true);
        organiser = new PdaScreen(FakeGame_MakePdaPage);
        app->screens->AddChild(organiser);
        tutorial = new FakeScreen(ScreenId::Tutorial);
        app->screens->AddChild(tutorial);
        help = new FakeScreen(ScreenId::Help);
        app->screens->AddChild(help);
        ASSERT_TRUE(organiser->Init());
        savedSounds = gSoundInterface;
        gSoundInterface = &sounds;
        FakeLog_Clear();
        FakeLog_SetRecording(true);
    }
    void TearDown() override {
        gSoundInterface = savedSounds;
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameHooks(nullptr);
        SetGameServices(nullptr);
        FakeGame_Setup() = {};
        GameModelTest::TearDown();
    }

    // The organiser opened from the city, as the radial menu does.
    void Open() {
        app->screens->SetMode(GameMode::City);
        app->screens->SetMode(GameMode::Organiser);
    }
    bool Key(int key, bool down = true) {
        return organiser->OnKey(app->input->GetKeyboard(), key, down);
    }
    StubPdaPage& Page(int id) { return *static_cast<StubPdaPage*>(organiser->FindPage(id)); }
    // The log lines of one page ("32772 OnKey 25 1"), less updates and renders.
    static std::vector<std::string> LinesOf(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    static bool Logged(const std::string& line) {
        for (const std::string& l : FakeLog_Lines())
            if (l == line) return true;
        return false;
    }

    GameHooks hooks{};
    PdaScreen* organiser = nullptr;  // the screen manager's
    FakeScreen* tutorial = nullptr;
    FakeScreen* help = nullptr;
    SoundLog sounds;
    SoundInterface* savedSounds = nullptr;
};

}  // namespace organiser_test
