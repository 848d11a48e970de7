#pragma once
// The generated level-1 shop loaded into a test scene, ticking under the
// recording game services, a screen manager in the shop mode and the
// recording mini-game host; characters are the recording stand-ins.

#include <memory>
#include <string>

#include "framework/app/screen_manager.h"
#include "framework/app/sound_instance.h"
#include "game/fakes/fake_characters.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/mini_game_host.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/shop/shop_process.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {

// A sound that keeps what it was last given and plays nothing.
class RecordingSound : public SoundInstance {
public:
    RecordingSound() : SoundInstance(nullptr, "recording") {}
    SoundInstance* Duplicate() override { return nullptr; }
    void Play() override {}
    void PlayLooped() override {}
    void Stop() override {}
    bool IsPlaying() override { return false; }
    void SetVolume(float value) override { volume = value; }
    void SetPosition(const RwVec3* value) override { position = *value; }
    void SetVelocity(const RwVec3*) override {}
    void SetMinDistance(float value) override { nearDistance = value; }
    void SetMaxDistance(float value) override { farDistance = value; }

    float volume = -1.0f;
    RwVec3 position{};
    float nearDistance = -1.0f;
    float farDistance = -1.0f;

protected:
    bool Reload() override { return true; }
};

class ShopTickTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        GameServices_Setup() = {};
        FakeGame_InstallGameServices();
        FakeLog_Clear();
        FakeLog_SetRecording(true);
        app->screens = new ScreenManager();
        host = new FakeMiniGameHost();
        app->screens->AddChild(host);
        app->screens->SetMode(GameMode::Shop);
        model_kit::ReachCash(company(), 0);
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        scene->GetShop()->SetClosed(false);
        company().SetCurrentShop(scene->GetShop());
    }
    void TearDown() override {
        scene.reset();
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameServices(nullptr);
        ShopTest::TearDown();
    }

    static Company& company() { return *GetGame().company; }
    static ShopProcess& process() { return GetShopProcess(); }

    // A customer owned by the scene, standing in that state.
    FakePatron* AddCustomer(int state) {
        auto* customer = new FakePatron();
        ActorTestSeam::PutInState(*customer, state);
        ActorTestSeam::InScene(*customer, scene.get());
        scene->Customers().Add(customer);
        return customer;
    }
    FakeZinnet* AddGirl(int id, int duty) {
        auto* girl = new FakeZinnet();
        WorkerTestSeam::GiveRecordId(*girl, id);
        girl->AssignDuty(WorkerDuty(duty));
        scene->Staff().Add(girl);
        return girl;
    }
    GeneralStaff* AddStaff(int id, int duty) {
        auto* member = new GeneralStaff();
        WorkerTestSeam::GiveRecordId(*member, id);
        member->AssignDuty(WorkerDuty(duty));
        scene->Staff().Add(member);
        return member;
    }
    // The customer last in line at the scene's first serve point, staffed
    // by the girl when given.
    FakePatron* QueueAtCounter(FakeZinnet* girl) {
        ServePoint* point = scene->Grids().Points().at(0).get();
        point->Take();
        point->Post(girl);
        FakePatron* customer = AddCustomer(2);
        customer->SetServePoint(point);
        point->Join(customer);
        ActorTestSeam::StandLastInLine(*customer);
        return customer;
    }
    // A customer's context menu is open about that character.
    static void MenuAbout(Actor* actor) {
        GameServices_Setup().contextMenuKind = 1;
        GameServices_Setup().contextMenuRequest.actor = actor;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : FakeLog_Lines())
            if (l == line) return true;
        return false;
    }

    FakeMiniGameHost* host = nullptr;  // the screen manager's
    std::unique_ptr<TestShopScene> scene;
};

}  // namespace shop_test
