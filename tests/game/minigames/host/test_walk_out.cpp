// The staff walk-out in a real shop: started by the girl's own message, she
// walks the way in backwards under the letterbox, the picture fades, the
// camera comes back and the shop lets her go.

#include "tests/game/minigames/host/host_fixture.h"

#include <functional>

#include "engine/core/xform.h"
#include "framework/app/main_framework.h"
#include "game/minigames/staff_walk_out.h"
#include "game/shop/message_receiver.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_process.h"

namespace host_test {
namespace {

constexpr int kGirl = 0;

class WalkOutTest : public HostTest {
protected:
    // She quits as her mood would make her: the scene is told.
    StaffWalkOut* Quit(Zinnet* girl) {
        const ActorMessage leaving = ActorMessage::Number(MsgStaffWalksOut, girl->RecordId());
        EXPECT_TRUE(view->OnMessage(&leaving));
        EXPECT_EQ(GetShopProcess().runningHost, host);
        return static_cast<StaffWalkOut*>(host->Game());
    }
    // Frames of the shop and the game until the condition holds.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            if (done()) return true;
            view->Tick(kStep);
            Frame();
        }
        return done();
    }
    RwXformMatrix CameraMatrix() const {
        return *RwXform_GetWorldMatrix(view->Cameras().Current()->object.xform);
    }
};

TEST_F(WalkOutTest, SheWalksTheWayInBackwardsAndTheShopLetsHerGo) {
    Zinnet* girl = PostGirl(kGirl, 0);
    ASSERT_NE(girl, nullptr);
    ServePoint* post = girl->AssignedServePoint();
    ASSERT_NE(post, nullptr);
    const RwXformMatrix before = CameraMatrix();
    StaffWalkOut* game = Quit(girl);
    ASSERT_NE(game, nullptr);
    // No cross: she cannot be kept.
    EXPECT_EQ(game->Box().buttonSet, 1);
    EXPECT_TRUE(host->OnKey(nullptr, 0x01, true));
    EXPECT_TRUE(host->OnMouse(nullptr, 0, 0, 0, 1, 0));
    Frame();
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kIntro);

    Tick();
    Frame();
    EXPECT_FALSE(GetApplication()->cursorVisible);
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kSetOff);
    Frame();
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kFollow);
    const Entrance& entry = view->Grids().Entrances().front();
    EXPECT_EQ(girl->FinalDestination().x, entry.position.x);
    EXPECT_EQ(girl->FinalDestination().z, entry.position.z);
    EXPECT_EQ(girl->State(), WorkerState::WalkTask);
    EXPECT_EQ(girl->Queue().States(), (std::vector<WorkerState>{WorkerState::WalkedOut}));
    EXPECT_EQ(girl->AssignedServePoint(), nullptr);
    EXPECT_EQ(post->Girl(), nullptr);
    EXPECT_FALSE(post->IsTaken());
    EXPECT_EQ(game->Camera(), view->Cameras().Current());

    ASSERT_TRUE(
        RunUntil([game] { return game->CurrentState() == StaffWalkOut::State::kFade; }, 60.0f));
    EXPECT_EQ(girl->State(), WorkerState::WalkedOut);
    // While the game runs she stays; three seconds of fading end it.
    GetApplication()->frameTime = 1.0f;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host->Render());
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kFinished);
    const RwXformMatrix after = CameraMatrix();
    EXPECT_NEAR(after.pos.x, before.pos.x, 1e-3f);
    EXPECT_NEAR(after.pos.z, before.pos.z, 1e-3f);
    EXPECT_NEAR(after.at.x, before.at.x, 1e-3f);
    EXPECT_NEAR(after.at.y, before.at.y, 1e-3f);
    EXPECT_EQ(view->FindWorker(kGirl), girl);

    // The shop's next tick (here the one its view runs on coming back)
    // takes the ended flag, empties its slot and re-arms its events.
    GetShopProcess().eventTimer = -1.0f;
    Frame();
    view->Tick(kStep);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_EQ(Mode(), GameMode::Shop);
    EXPECT_FALSE(host->HasEnded());
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    EXPECT_GT(GetShopProcess().eventTimer, 0.0f);
    EXPECT_EQ(view->FindWorker(kGirl), nullptr);
}

class KitchenWalkOutTest : public WalkOutTest {
protected:
    int ShopLevel() const override { return 3; }
};

TEST_F(KitchenWalkOutTest, AKitchenGirlComesToTheCounterFirst) {
    Zinnet* girl = PostGirl(kGirl, int(WorkerDuty::Grill));
    ASSERT_NE(girl, nullptr);
    ASSERT_EQ(girl->GetWorld(), view->KitchenWorld());
    StaffWalkOut* game = Quit(girl);
    ASSERT_NE(game, nullptr);
    Tick();
    Frame();
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kToFloor);
    EXPECT_EQ(girl->State(), WorkerState::WalkTask);
    ASSERT_TRUE(
        RunUntil([game] { return game->CurrentState() >= StaffWalkOut::State::kFollow; }, 60.0f));
    EXPECT_EQ(girl->GetWorld(), view->World());
    RwVec3 counter{};
    ASSERT_TRUE(view->GetLocator("serve00", &counter, nullptr));
    EXPECT_EQ(girl->Queue().States(), (std::vector<WorkerState>{WorkerState::WalkedOut}));
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// A way to the counter that cannot be planned would leave the scene waiting
// for ever with every key swallowed: she is put at the counter instead.
TEST_F(KitchenWalkOutTest, WithoutAWayToTheCounterSheIsPutThere) {
    Zinnet* girl = PostGirl(kGirl, int(WorkerDuty::Grill));
    ASSERT_NE(girl, nullptr);
    StaffWalkOut* game = Quit(girl);
    ASSERT_NE(game, nullptr);
    girl->SetWalkGrid(nullptr);
    Tick();
    Frame();
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kSetOff);
    EXPECT_EQ(girl->GetWorld(), view->World());
    RwVec3 counter{};
    ASSERT_TRUE(view->GetLocator("serve00", &counter, nullptr));
    EXPECT_NEAR(girl->Position().x, counter.x, 2.0f * shop_test::C);
    EXPECT_NEAR(girl->Position().z, counter.z, 2.0f * shop_test::C);
    Frame();
    EXPECT_EQ(game->CurrentState(), StaffWalkOut::State::kFollow);
}

}  // namespace
}  // namespace host_test
