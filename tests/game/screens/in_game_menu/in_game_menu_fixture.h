#pragma once

// The in-game menu as the program runs it: the real menu and popup queue
// among the screens of a screen manager that receives the input, the game
// of the model kit (a session, city 0) with the recording fakes of the game
// services and the menu's own entries over them, the sounds' volumes kept,
// the settings file and save slots of the shell's temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/services/settings.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "game/fakes/fake_services.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/save_game.h"
#include "game/screens/in_game_menu.h"
#include "platform/win32/path.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace in_game_menu_test {

class InGameMenuTest : public model_kit::GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
        CreateGameSession();
        gSoundInterface = &sound;
        gMusicManager = &music;
        app->input = new InputManager(&window);
        ASSERT_TRUE(app->input->SetEnabled(true));
        driver = new test::PageDriver(app->input);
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
        menu->active = true;
        menu->OnActivate(true);
        app->input->SetReceiver(app->screens);
        FakeLog_Clear();
    }
    void TearDown() override {
        delete driver;
        gSoundInterface = nullptr;
        gMusicManager = nullptr;
        SetGameServices(nullptr);
        DestroyGameSession();
        GameModelTest::TearDown();
        UiContext_Reset();
    }

    // One frame of the menu and the queue.
    void Frame() {
        const float dt = 1.0f / 60.0f;
        queue->Update(dt);
        menu->Update(dt);
    }
    bool Escape() { return menu->OnKey(app->input->GetKeyboard(), 1, true); }
    // The text of the menu's box while the queue shows it first, empty
    // otherwise (the texts here fit one line).
    std::u16string BoxText() const {
        const PopupBox* box = queue->First();
        if (box != &menu->Box() || !box->textList || box->textList->rows.empty()) return {};
        return box->textList->rows.front();
    }
    static std::u16string Text(TextKey id) { return Unicode::GetText(id); }
    bool Answer(bool tick) {
        const bool answered = driver->AnswerPopup(tick);
        Frame();
        return answered;
    }
    static std::string SlotFile(int slot) { return win32::ResolvePath(SaveSlotPath(slot).c_str()); }
    static void WriteSlot(int slot, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(SlotFile(slot)).parent_path());
        std::ofstream(SlotFile(slot), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> SlotBytes(int slot) {
        std::ifstream file(SlotFile(slot), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static int Setting(const char* section, const char* key) {
        return ReadSettingInt(section, key, -1);
    }
    static void RemoveSettings() { std::filesystem::remove(GetSettingsPath()); }
    static bool SettingsExist() { return std::filesystem::exists(GetSettingsPath()); }
    int Mode() const { return app->screens->GetMode(); }

    InGameMenu* menu = nullptr;  // the screen manager's
    PopupQueue* queue = nullptr;
    test::RecordingSound sound;
    test::RecordingMusic music;
    test::PageDriver* driver = nullptr;
};

}  // namespace in_game_menu_test
