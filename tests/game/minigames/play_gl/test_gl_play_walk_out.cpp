// The girl who quits walking out, played through the host in a real shop
// view on the sample data and drawn by OpenGL: a frame while the camera
// follows her shows the shop under the letterbox. It has no how-to. Kept
// as "play_walk_out_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/staff_walk_out.h"
#include "game/shop/message_receiver.h"
#include "game/shop/shop_process.h"
#include "tests/game/minigames/host/host_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

class GlPlayWalkOutTest : public GlPlay<host_test::HostTest> {
protected:
    // A frame of the program: the shop's view ticks, the screens update and
    // the game draws.
    void ProgramFrame() override {
        app->frameTime = kFrame;
        app->totalTime += kFrame;
        view->Tick(kFrame);
        Frame(kFrame);
        if (host->Game()) host->Render();
    }
};

TEST_F(GlPlayWalkOutTest, AFrameWhileSheWalksOutShowsTheShop) {
    Zinnet* girl = PostGirl(0, 0);
    ASSERT_NE(girl, nullptr);
    const ActorMessage leaving = ActorMessage::Number(MsgStaffWalksOut, girl->RecordId());
    ASSERT_TRUE(view->OnMessage(&leaving));
    auto* game = dynamic_cast<StaffWalkOut*>(host->Game());
    ASSERT_NE(game, nullptr);
    Tick();
    Frames(2 * kHalfSecond);
    ASSERT_EQ(host->Game(), game);
    ASSERT_EQ(game->CurrentState(), StaffWalkOut::State::kFollow);
    ExpectAFullPicture(NextFrame(view->Cameras().Current(), "play_walk_out_gl.png"));
}

}  // namespace
}  // namespace play_gl_test
