// The food frenzy played through the host on the sample data and drawn by
// OpenGL, four customers inside and every product stocked: its how-to
// shows the word of its continue button, and a frame of its play shows the
// counter and the console. Kept as "play_food_frenzy_howto_gl.png" and
// "play_food_frenzy_gl.png".

#include <gtest/gtest.h>

#include "game/minigames/food_frenzy.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace play_gl_test {
namespace {

constexpr int32_t kStockEach = 20;

class GlPlayFoodFrenzyTest : public GlShopGameTest {
protected:
    void SetUp() override {
        GlShopGameTest::SetUp();
        if (HasFatalFailure()) return;
        model_kit::StockEveryIngredient(*scene->GetShop(), kStockEach);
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
};

TEST_F(GlPlayFoodFrenzyTest, TheHowToSaysContinueAndAPlayFrameShowsTheCounter) {
    ASSERT_TRUE(host->Launch(MiniGameHost::kFoodFrenzy, scene.get()));
    Answer(true);
    FoodFrenzy* frenzy = Frenzy();
    ASSERT_NE(frenzy, nullptr);
    ASSERT_TRUE(
        FramesUntil([&] { return frenzy->CurrentState() == FoodFrenzy::State::kHowTo; }, 600));
    ASSERT_NE(frenzy->HowTo(), nullptr);
    ContinueIntoPlay("play_food_frenzy_howto_gl.png");
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_food_frenzy_gl.png");
    ASSERT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kPlay);
    ExpectAFullPicture(shot);
}

}  // namespace
}  // namespace play_gl_test
