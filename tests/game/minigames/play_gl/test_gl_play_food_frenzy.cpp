// The food frenzy played through the host on the sample data and drawn by
// OpenGL, four customers inside and every product stocked: its how-to
// shows the word of its continue button, and a frame of its play shows the
// counter and the console, the customers in the frame's middle with the
// bubbles of their wishes; D moves the console's selector, and a click
// throws the product. Kept as "play_food_frenzy_howto_gl.png",
// "play_food_frenzy_gl.png", "play_food_frenzy_start_gl.png",
// "play_food_frenzy_wishes_gl.png" and "play_food_frenzy_wishes_moved_gl.png",
// and "play_food_frenzy_pick_gl.png" and "play_food_frenzy_throw_gl.png"
// with their "_held" and answered frames.

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/food_frenzy.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/shop_files.h"

namespace play_gl_test {
namespace {

constexpr int32_t kStockEach = 20;
// Frames left alone, and as many after a key or a click: a third of a
// second, as long as a thrown product is half way.
constexpr int kAnswerFrames = 10;
// The bubble a waiting customer's wish shows in.
constexpr int kWishBubble = 13;
// A hand's small move of the pointer, over a few frames.
constexpr int32_t kNudgeX = 24;
constexpr int32_t kNudgeY = 12;
constexpr int kNudgeFrames = 3;

// Every customer in line shows its wish's bubble whole, clear of the frame's
// edges, its middle in the frame's middle third of rows: level with where
// the aim starts, so the player reads what each wants before throwing.
void ExpectEveryWishInTheAim(const Shot& shot) {
    int32_t whole = 0;
    std::string seen;
    for (const Patch& p : PatchesOf(shot, Mkdata_ThoughtBubbleColour(kWishBubble))) {
        const bool clear =
            p.left > 0 && p.top > 0 && p.right < shot.width - 1 && p.bottom < shot.height - 1;
        const int32_t middle = (p.top + p.bottom) / 2;
        const bool level = middle >= shot.height / 3 && middle < shot.height * 2 / 3;
        whole += clear && level && p.pixels >= kSeen ? 1 : 0;
        seen += " (" + std::to_string(p.left) + "," + std::to_string(p.top) + ")-(" +
                std::to_string(p.right) + "," + std::to_string(p.bottom) + ")";
    }
    EXPECT_EQ(whole, FoodFrenzy::kSpots) << "bubbles:" << seen;
}

class GlPlayFoodFrenzyTest : public GlShopGameTest {
protected:
    void SetUp() override {
        GlShopGameTest::SetUp();
        if (HasFatalFailure()) return;
        model_kit::StockEveryIngredient(*scene->GetShop(), kStockEach);
        scene->drawsThoughts = true;
        for (int i = 0; i < FoodFrenzy::kSpots; ++i) {
            Patron* made = nullptr;
            ASSERT_TRUE(scene->RequestCustomer(0, nullptr, &made, nullptr));
        }
    }
    void TearDown() override {
        if (host) host->CleanupGame();
        GlShopGameTest::TearDown();
    }
    FoodFrenzy* Frenzy() const { return dynamic_cast<FoodFrenzy*>(host->Game()); }
    // Accepted, its intro run, the how-to continued from with the pointer
    // and half a second of play. Null when play is not reached.
    FoodFrenzy* Playing() {
        if (!host->Launch(MiniGameHost::kFoodFrenzy, scene.get())) return nullptr;
        Answer(true);
        FoodFrenzy* frenzy = Frenzy();
        if (!frenzy ||
            !FramesUntil([&] { return frenzy->CurrentState() == FoodFrenzy::State::kHowTo; },
                         600) ||
            !frenzy->HowTo())
            return nullptr;
        ContinueIntoPlay("play_food_frenzy_howto_gl.png");
        return frenzy->CurrentState() == FoodFrenzy::State::kPlay ? frenzy : nullptr;
    }
};

TEST_F(GlPlayFoodFrenzyTest, TheHowToSaysContinueAndAPlayFrameShowsTheCounter) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    ExpectAFullPicture(NextFrame(scene->Cameras().Current(), "play_food_frenzy_gl.png"));
}

// Over the counter from her eyes the waiting customers fill a good part of
// the frame's middle, where the reticle starts.
TEST_F(GlPlayFoodFrenzyTest, PlayStartsWithTheCustomersWhereTheReticleIs) {
    ASSERT_NE(Playing(), nullptr);
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_food_frenzy_start_gl.png");
    EXPECT_GT(PixelsInTheMiddle(shot, CustomerBodies()), shot.width * shot.height / 9 / 4);
}

TEST_F(GlPlayFoodFrenzyTest, EveryWishShowsWhereTheAimStartsAndStaysAfterANudge) {
    ASSERT_NE(Playing(), nullptr);
    RwCamera* camera = scene->Cameras().Current();
    ExpectEveryWishInTheAim(NextFrame(camera, "play_food_frenzy_wishes_gl.png"));
    for (int frame = 0; frame < kNudgeFrames; ++frame) {
        player->MoveBy(kNudgeX / kNudgeFrames, kNudgeY / kNudgeFrames);
        ProgramFrame();
    }
    Frames(kHalfSecond);
    ExpectEveryWishInTheAim(NextFrame(camera, "play_food_frenzy_wishes_moved_gl.png"));
}

TEST_F(GlPlayFoodFrenzyTest, DPicksTheNextProductAndAClickThrowsIt) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    RwCamera* camera = scene->Cameras().Current();
    ExpectAnAnswer(
        HeldThenAnswered(camera, "play_food_frenzy_pick", "picked", kAnswerFrames, [&](int frame) {
            if (frame != 0) return;
            player->Press(SDL_SCANCODE_D);
            player->Release(SDL_SCANCODE_D);
        }));
    EXPECT_EQ(frenzy->Console().SelectedIndex(), 1);
    ExpectAnAnswer(
        HeldThenAnswered(camera, "play_food_frenzy_throw", "thrown", kAnswerFrames, [&](int frame) {
            if (frame == 0) player->Click(video->GetWidth() / 2, video->GetHeight() / 2);
        }));
}

}  // namespace
}  // namespace play_gl_test
