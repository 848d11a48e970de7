#pragma once

// The shop's mini-games as the program runs them: the generated level-1
// shop's scene with a real girl posted from her record, the real mini-game
// host and popup queue among the screens of a screen manager in the shop
// mode, a game session, the generated texts, sounds recorded, music tracks
// that open only when their file is in the data directory, and the games'
// draws scripted through the mini-games' random seam.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/scripted_draws.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/ui/recording_sound.h"

namespace games_test {

// A track that keeps what it was asked to do.
class RecordingTrack : public OggInterface {
public:
    explicit RecordingTrack(std::string title) : name(std::move(title)) {}
    const char* GetName() override { return name.c_str(); }
    bool Play(bool loop) override {
        looping = loop;
        state = 3;
        return true;
    }
    bool Pause() override { return true; }
    bool Stop() override {
        state = 1;
        return true;
    }
    bool Close() override { return true; }
    bool Rewind() override { return true; }
    bool IsLooping() override { return looping; }
    int GetState() override { return state; }
    void SetVolume(float value) override { volumes.push_back(value); }
    float GetVolume() override { return volumes.empty() ? 1.0f : volumes.back(); }
    void SetFinishedCallback(FinishedCallback, void*) override {}

    std::string name;
    bool looping = false;
    int state = 1;
    std::vector<float> volumes;
};

// Opens a track only when "Sound/<name>.ogg" exists, as the music manager
// does; keeps every track it opened.
class FileMusic : public test::RecordingMusic {
public:
    OggInterface* OpenStream(const char* name) override {
        opened.emplace_back(name);
        if (!std::filesystem::exists("Sound/" + std::string(name) + ".ogg")) return nullptr;
        tracks.push_back(std::make_unique<RecordingTrack>(name));
        return tracks.back().get();
    }
    RecordingTrack* Track(const std::string& name) const {
        for (const auto& track : tracks)
            if (track->name == name) return track.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<RecordingTrack>> tracks;
};

// The recording sound interface and the music from the data directory in
// the program's place until RestoreSounds.
class SoundStandIns {
protected:
    void PlaceSoundStandIns() {
        savedSound = gSoundInterface;
        savedMusic = gMusicManager;
        gSoundInterface = &sound;
        gMusicManager = &music;
    }
    void RestoreSounds() {
        gSoundInterface = savedSound;
        gMusicManager = savedMusic;
    }

    test::RecordingSound sound;
    FileMusic music;

private:
    SoundInterface* savedSound = nullptr;
    MusicInterface* savedMusic = nullptr;
};

class MiniGameTest : public shop_test::ShopTest,
                     protected minigames_test::ScriptedDraws,
                     protected SoundStandIns {
protected:
    static constexpr int kGirl = 0;

    explicit MiniGameTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopTest(backend) {}

    void SetUp() override {
        ShopTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
        CreateGameSession();
        PlaceSoundStandIns();
        ScriptDraws();
        app->screens = new ScreenManager();
        queue = new PopupQueue();
        app->screens->AddChild(queue);
        host = new MiniGameScreen();
        app->screens->AddChild(host);
        app->screens->SetMode(GameMode::Shop);
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        scene->GetShop()->SetClosed(false);
        girl = PostGirl(0);
        ASSERT_NE(girl, nullptr);
    }
    void TearDown() override {
        if (host) host->CleanupGame();
        scene.reset();
        StopScriptedDraws();
        RestoreSounds();
        DestroyGameSession();
        ShopTest::TearDown();
        UiContext_Reset();
    }

    // The girl posted from her record at that duty.
    Zinnet* PostGirl(int duty) {
        GirlDef* record = GetGirlDef(kGirl);
        if (!record) return nullptr;
        record->SetShop(scene->GetShop());
        record->duty = duty;
        if (!scene->AddFranchiseStaff(kGirl)) return nullptr;
        return static_cast<Zinnet*>(scene->FindWorker(kGirl));
    }

    // One frame of the screens the host runs with: the queue, then the host.
    void Frame(float dt) {
        queue->Update(dt);
        host->Update(dt);
    }
    // The running game's box answered as its buttons would.
    void Answer(bool tick) {
        MiniGameFrame* game = host->Game();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->Box().active);
        if (tick) {
            game->Box().OnTick(0);
        } else {
            game->Box().OnCross(0);
        }
    }
    // The game's box is open, first in the queue, on that text (the texts
    // differ in their first words; the box keeps its line breaks its own way).
    bool BoxShows(TextKey text) const {
        MiniGameFrame* game = host->Game();
        const PopupBox* box = queue->First();
        if (!game || box != &game->Box() || !box->textList || box->textList->rows.empty())
            return false;
        constexpr size_t kWords = 12;
        const std::u16string& row = box->textList->rows.front();
        return row.size() >= kWords &&
               Unicode::GetText(text).compare(0, kWords, row, 0, kWords) == 0;
    }
    static Company& company() { return *GetGame().company; }
    // After a game: a customer sent to her counter is served within a game
    // minute of the shop's frames.
    ::testing::AssertionResult HerCounterSellsWithinAMinute() {
        constexpr float kShopFrame = 0.1f;
        constexpr int kFramesInAMinute = 600;
        Patron* customer = nullptr;
        if (!scene->RequestCustomer(0, girl->AssignedServePoint(), &customer, nullptr))
            return ::testing::AssertionFailure() << "the shop turned the customer away";
        const int32_t takings = company().GetTodayTakings();
        for (int n = 0; n < kFramesInAMinute && company().GetTodayTakings() == takings; ++n)
            scene->Tick(kShopFrame);
        if (company().GetTodayTakings() > takings) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing sold within a minute";
    }

    PopupQueue* queue = nullptr;
    MiniGameScreen* host = nullptr;
    std::unique_ptr<shop_test::TestShopScene> scene;
    Zinnet* girl = nullptr;
};

}  // namespace games_test
