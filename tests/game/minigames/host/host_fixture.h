#pragma once
// The mini-game host as the program runs it: the real host and shop view
// among the screens of a screen manager in the shop mode, the popup queue,
// a game session, girls placed by the view from their records, the launch
// texts, the recording music and a music track that keeps its pauses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/ui/recording_sound.h"

namespace host_test {

// The current music track: its pauses and resumes, in order.
class RecordingTrack : public OggInterface {
public:
    const char* GetName() override { return "track"; }
    bool Play(bool) override {
        calls.push_back("play");
        return true;
    }
    bool Pause() override {
        calls.push_back("pause");
        return true;
    }
    bool Stop() override { return true; }
    bool Close() override { return true; }
    bool Rewind() override { return true; }
    bool IsLooping() override { return true; }
    int GetState() override { return 0; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void SetFinishedCallback(FinishedCallback, void*) override {}

    std::vector<std::string> calls;
};

class HostTest : public shop_test::ShopViewTest {
protected:
    static constexpr float kStep = 0.1f;
    static constexpr int kViewId = 0x2000;

    explicit HostTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopViewTest(backend) {}

    void SetUp() override {
        ShopViewTest::SetUp();
        FakeLog_Clear();
        CreateGameSession();
        FakeGame_Setup().cityShopViews = {kViewId};
        FakeGame_Setup().currentShopView = kViewId;
        app->screens = new ScreenManager();
        host = new MiniGameScreen();
        app->screens->AddChild(host);
        queue = std::make_unique<PopupQueue>();
        gMusicManager = &music;
        app->currentTrack = &track;
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        LoadLaunchTexts();
        view = MakeView(0, ShopLevel(), true);
        ASSERT_NE(view, nullptr);
        app->screens->AddChild(view);
        view->GetShop()->SetClosed(false);
        app->screens->SetMode(GameMode::Shop);
    }
    void TearDown() override {
        // A game still running gives its shop back before the shop goes.
        if (host) host->CleanupGame();
        app->currentTrack = nullptr;
        gMusicManager = nullptr;
        views.clear();
        queue.reset();
        DestroyGameSession();
        FakeLog_Clear();
        ShopViewTest::TearDown();
    }

    // Two serve points from level 2, the kitchen from level 3.
    virtual int ShopLevel() const { return 2; }

    static Company& company() { return *GetGame().company; }
    static GameSession& session() { return *GetGame().session; }

    // Girl id's record given to the view's shop at that duty, then placed
    // by the view; null (and a failure) when she cannot be.
    Zinnet* PostGirl(int id, int duty) {
        GirlDef* record = GetGirlDef(id);
        EXPECT_NE(record, nullptr) << id;
        if (!record) return nullptr;
        // Every girl wears the first one's model, the one the data has.
        record->rwsFileName = GetGirlDef(0)->rwsFileName;
        record->SetShop(view->GetShop());
        record->duty = duty;
        EXPECT_TRUE(view->AddFranchiseStaff(id)) << id;
        return static_cast<Zinnet*>(view->FindWorker(id));
    }
    static void LoadLaunchTexts() {
        const std::pair<int, const char*> texts[] = {
            {256, "rats"},    {257, "strong"}, {258, "frenzy"}, {259, "virus"},
            {260, "chopper"}, {261, "weak"},   {262, "bye %s"}};
        std::u16string table;
        for (const auto& [id, text] : texts) {
            const std::string line = std::to_string(id / 256) + " " + std::to_string(id % 256) +
                                     " t" + std::to_string(id) + " " + text + "\r\n";
            table += std::u16string(line.begin(), line.end());
        }
        Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    }
    // The host's frame: the queue first, as the screen manager orders them.
    void Frame(float dt = kStep) {
        queue->Update(dt);
        host->Update(dt);
    }
    // The first box the queue shows is answered with the tick.
    void Tick() {
        PopupBox* box = queue->First();
        ASSERT_NE(box, nullptr);
        box->OnTick(0);
    }
    int Mode() const { return app->screens->GetMode(); }

    ShopView* view = nullptr;        // the fixture's
    MiniGameScreen* host = nullptr;  // the screen manager's
    std::unique_ptr<PopupQueue> queue;
    test::RecordingMusic music;
    RecordingTrack track;
};

}  // namespace host_test
