// The girl who quits walking out, played through the host in a real shop
// view on the sample data and drawn by OpenGL: her notice, the one box the
// player answers, is ticked with the return key, and a frame while the
// camera follows her shows the shop under the letterbox, which the frame
// of her notice lacks. It has no how-to. Kept as
// "play_walk_out_notice_gl.png" and "play_walk_out_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/staff_walk_out.h"
#include "game/shop/message_receiver.h"
#include "game/shop/shop_process.h"
#include "tests/game/minigames/host/host_fixture.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

namespace play_gl_test {
namespace {

// Rows of each letterbox bar a second after she sets off, of the 108 it
// grows to in two.
constexpr int32_t kBarRows = 40;

// The frame's pixels in both bars' rows that are black.
int32_t LetterboxPixels(const Shot& shot) {
    return PixelsOf(shot, 0, 0, shot.width, kBarRows, kBlack) +
           PixelsOf(shot, 0, shot.height - kBarRows, shot.width, kBarRows, kBlack);
}

class GlPlayWalkOutTest : public GlPlay<host_test::HostTest> {
protected:
    // The fixture's queue on top of the screens, as the program has it, so
    // that its box takes the player's keys before the game, which swallows
    // them all; out again before the fixture deletes it.
    void SetUp() override {
        GlPlay::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(app->screens->AddChild(queue.get()));
    }
    void TearDown() override {
        if (app && app->screens && queue) app->screens->RemoveChild(queue.get());
        GlPlay::TearDown();
    }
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

TEST_F(GlPlayWalkOutTest, TheReturnKeyTicksHerNoticeAndTheLetterboxFollowsHer) {
    Zinnet* girl = PostGirl(0, 0);
    ASSERT_NE(girl, nullptr);
    const ActorMessage leaving = ActorMessage::Number(MsgStaffWalksOut, girl->RecordId());
    ASSERT_TRUE(view->OnMessage(&leaving));
    auto* game = dynamic_cast<StaffWalkOut*>(host->Game());
    ASSERT_NE(game, nullptr);
    const int32_t bars = 2 * kBarRows * video->GetWidth();
    EXPECT_LT(LetterboxPixels(NextFrame(view->Cameras().Current(), "play_walk_out_notice_gl.png")),
              bars / 2);
    player->Press(SDL_SCANCODE_RETURN);
    player->Release(SDL_SCANCODE_RETURN);
    Frames(2 * kHalfSecond);
    ASSERT_EQ(host->Game(), game);
    ASSERT_EQ(game->CurrentState(), StaffWalkOut::State::kFollow);
    const Shot shot = NextFrame(view->Cameras().Current(), "play_walk_out_gl.png");
    ExpectAFullPicture(shot);
    EXPECT_EQ(LetterboxPixels(shot), bars);
}

}  // namespace
}  // namespace play_gl_test
