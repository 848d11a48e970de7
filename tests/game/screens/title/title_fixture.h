#pragma once

// The title screen and its credits as the program runs them: the real
// in-game menu and popup queue among the screens of a screen manager that
// receives the input, at 800 x 600, over the model kit's game on the
// recording device and the generated data; sounds are recorded (each one the
// screen loads kept, with what it was told), music opens nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/screens/in_game_menu.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace title_test {

// A loaded sound that plays nothing and keeps what it was told.
class KeptSound : public SoundInstance {
public:
    KeptSound(const char* name, bool threeD) : SoundInstance(nullptr, name), is3D(threeD) {}
    SoundInstance* Duplicate() override { return nullptr; }
    void Play() override { playing = true, plays += 1; }
    void PlayLooped() override { playing = looped = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    void SetVolume(float value) override { volume = value; }
    float GetVolume() override { return volume; }
    int32_t GetFrequency() override { return frequency; }
    void SetFrequency(int32_t value) override { frequency = value; }
    void SetPosition(const RwVec3*) override {}
    void SetVelocity(const RwVec3*) override {}
    void SetMinDistance(float) override {}
    void SetMaxDistance(float) override {}

    bool is3D;
    bool playing = false;
    bool looped = false;
    int plays = 0;
    float volume = 1.0f;
    int32_t frequency = 22050;

protected:
    bool Reload() override { return true; }
};

// Every sound loaded stays here for the test to read.
class KeptSounds : public test::RecordingSound {
public:
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        loaded.push_back(std::make_unique<KeptSound>(name, is3D));
        return loaded.back().get();
    }
    // The last sound loaded under the name, null when none.
    KeptSound* Last(const std::string& name) const {
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            if ((*it)->GetName() == name) return it->get();
        return nullptr;
    }
    // Sounds whose reference the loader still holds, or that still loop.
    int Held() const {
        int held = 0;
        for (const auto& sound : loaded)
            held += sound->referenceCount > 0 || (sound->playing && sound->looped);
        return held;
    }
    std::vector<std::unique_ptr<KeptSound>> loaded;
};

class TitleTest : public model_kit::GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        ASSERT_TRUE(video->Resize(800, 600));
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
        CreateGameSession();
        gSoundInterface = &sound;
        gMusicManager = &music;
        app->input = new InputManager(&window);
        ASSERT_TRUE(app->input->SetEnabled(true));
        driver = std::make_unique<test::PageDriver>(app->input);
        GameServices_Setup() = {};
        GameServices services{};
        FakeGame_FillGameServices(services);
        InGameMenu_FillGameServices(services);
        SetGameServices(&services);
        app->screens = new ScreenManager();
        queue = new PopupQueue();
        app->screens->AddChild(queue);
        menu = new InGameMenu();
        ASSERT_TRUE(menu->Init());
        app->screens->AddChild(menu);
        app->input->SetReceiver(app->screens);
        FakeLog_Clear();
    }
    void TearDown() override {
        driver.reset();
        gSoundInterface = nullptr;
        gMusicManager = nullptr;
        SetGameServices(nullptr);
        DestroyGameSession();
        GameModelTest::TearDown();
        UiContext_Reset();
    }

    void WriteCredits(const std::string& text) {
        std::ofstream(DataPath("Misc/credits.txt"), std::ios::binary) << text;
    }

    InGameMenu* menu = nullptr;  // the screen manager's
    PopupQueue* queue = nullptr;
    KeptSounds sound;
    test::RecordingMusic music;
    std::unique_ptr<test::PageDriver> driver;
};

}  // namespace title_test
