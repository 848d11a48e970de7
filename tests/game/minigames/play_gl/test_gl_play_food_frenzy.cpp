// The food frenzy played through the host on the sample data and drawn by
// OpenGL, four customers inside and every product stocked: its how-to
// shows the word of its continue button, and a frame of its play shows the
// counter and the console, the customers in the frame's middle with the
// bubbles of their wishes; D moves the console's selector, and a click
// throws the product; the console's products tell apart at a glance;
// customers served are replaced in line; and a player at a person's pace
// wins on the recording device. Kept as
// "play_food_frenzy_howto_gl.png", "play_food_frenzy_gl.png",
// "play_food_frenzy_start_gl.png", "play_food_frenzy_wishes_gl.png" and
// "play_food_frenzy_wishes_moved_gl.png", "play_food_frenzy_pick_gl.png" and
// "play_food_frenzy_throw_gl.png" with their "_held" and answered frames,
// "play_food_frenzy_console_gl.png", "play_food_frenzy_line_gl.png" and
// "play_food_frenzy_replaced_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/minigames/food_frenzy.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/play_gl/paced_frenzy_player.h"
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
// A throw aimed at a customer's body, this far below its bubble; the next
// throw so many frames later.
constexpr int32_t kBelowTheBubble = 60;
constexpr int kBetweenThrows = 5;
// Colours apart by this much in a channel are told apart at a glance.
constexpr int32_t kTellApart = 0x40;
// Long enough for new customers to walk from the doors to the spots.
constexpr int kWalkIn = 6 * 2 * kHalfSecond;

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

// Where a player sees slot `slot`'s product on the console: the middle of
// the slot's square across, a quarter of it down, clear of the stock figure.
void SlotIconPoint(int32_t slot, int32_t height, int32_t* x, int32_t* y) {
    int32_t left = FrenzyConsole::kWidth, right = 0, top = height, bottom = 0;
    for (int32_t py = height - FrenzyConsole::kHeight; py < height; ++py) {
        for (int32_t px = 0; px < FrenzyConsole::kWidth; ++px) {
            if (FrenzyConsole::SlotAt(px, py, height) != slot) continue;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    *x = (left + right) / 2;
    *y = (3 * top + bottom) / 4;
}

// The largest difference of one channel between two colours.
int32_t Apart(uint32_t a, uint32_t b) {
    int32_t most = 0;
    for (int shift : {16, 8, 0})
        most =
            std::max(most, std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)));
    return most;
}

class GlPlayFoodFrenzyTest : public GlShopGameTest {
protected:
    explicit GlPlayFoodFrenzyTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlShopGameTest(backend) {}
    void SetUp() override {
        GlShopGameTest::SetUp();
        if (HasFatalFailure()) return;
        scene->drawsThoughts = true;
        LineUp();
    }
    void TearDown() override {
        if (host) host->CleanupGame();
        GlShopGameTest::TearDown();
    }
    // Four customers inside and every product stocked.
    void LineUp() {
        model_kit::StockEveryIngredient(*scene->GetShop(), kStockEach);
        for (int i = 0; i < FoodFrenzy::kSpots; ++i) {
            Patron* made = nullptr;
            ASSERT_TRUE(scene->RequestCustomer(0, nullptr, &made, nullptr));
        }
    }
    FoodFrenzy* Frenzy() const { return dynamic_cast<FoodFrenzy*>(host->Game()); }
    // Accepted and its intro run: the how-to is open. Null when it is not.
    FoodFrenzy* AtHowTo() {
        if (!host->Launch(MiniGameHost::kFoodFrenzy, scene.get())) return nullptr;
        Answer(true);
        FoodFrenzy* frenzy = Frenzy();
        if (!frenzy ||
            !FramesUntil([&] { return frenzy->CurrentState() == FoodFrenzy::State::kHowTo; },
                         600) ||
            !frenzy->HowTo())
            return nullptr;
        return frenzy;
    }
    // The how-to continued from with the pointer and half a second of play.
    // Null when play is not reached.
    FoodFrenzy* Playing() {
        FoodFrenzy* frenzy = AtHowTo();
        if (!frenzy) return nullptr;
        ContinueIntoPlay("play_food_frenzy_howto_gl.png");
        return frenzy->CurrentState() == FoodFrenzy::State::kPlay ? frenzy : nullptr;
    }
    static int32_t Judged(const FoodFrenzy& frenzy) {
        return frenzy.CountOf(FoodFrenzy::kAngry) + frenzy.CountOf(FoodFrenzy::kNeutral) +
               frenzy.CountOf(FoodFrenzy::kHappy);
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

// The console's products, which the bubbles show the same way, tell apart
// at a glance: no two slots' icons within a quarter of a channel's range in
// every channel.
TEST_F(GlPlayFoodFrenzyTest, TheConsolesProductsTellApartAtAGlance) {
    ASSERT_NE(Playing(), nullptr);
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_food_frenzy_console_gl.png");
    uint32_t icons[FrenzyConsole::kSlots] = {};
    for (int32_t slot = 0; slot < FrenzyConsole::kSlots; ++slot) {
        int32_t x = 0, y = 0;
        SlotIconPoint(slot, shot.height, &x, &y);
        icons[slot] = shot.At(x, y);
    }
    for (int32_t a = 0; a < FrenzyConsole::kSlots; ++a)
        for (int32_t b = a + 1; b < FrenzyConsole::kSlots; ++b)
            EXPECT_GE(Apart(icons[a], icons[b]), kTellApart)
                << std::hex << icons[a] << " " << icons[b];
}

// A throw at each customer, below its bubble, sends it away; new customers
// walk in to the four spots, and once they stand every bubble is whole in
// the row level with the aim again, and a throw at one of them is judged.
TEST_F(GlPlayFoodFrenzyTest, ServedCustomersAreReplacedInLineWhereEveryWishShows) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    RwCamera* camera = scene->Cameras().Current();
    const auto throwAtEach = [&](const Shot& shot) {
        for (const Patch& p : PatchesOf(shot, Mkdata_ThoughtBubbleColour(kWishBubble))) {
            player->Click((p.left + p.right) / 2, p.bottom + kBelowTheBubble);
            Frames(kBetweenThrows);
        }
        Frames(kHalfSecond);
    };
    throwAtEach(NextFrame(camera, "play_food_frenzy_line_gl.png"));
    ASSERT_EQ(Judged(*frenzy), FoodFrenzy::kSpots);
    Frames(kWalkIn);
    const Shot replaced = NextFrame(camera, "play_food_frenzy_replaced_gl.png");
    ExpectEveryWishInTheAim(replaced);
    throwAtEach(replaced);
    EXPECT_EQ(Judged(*frenzy), 2 * FoodFrenzy::kSpots);
}

class RecordedFoodFrenzyTest : public GlPlayFoodFrenzyTest {
protected:
    RecordedFoodFrenzyTest() : GlPlayFoodFrenzyTest(test::ShellBackend::Recording) {}
};

// She sees the customers and the console a quarter of a second late and her
// hands change what they do at most every 150 ms: the reputation she wins
// (2 x happy + neutral - angry) is above nothing on most seeds (seed:
// happy/neutral/angry and throws, on failure).
TEST_F(RecordedFoodFrenzyTest, APlayerAtAPersonsPaceWinsMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        if (seed > 1) LineUp();
        DrawFromSeed(seed);
        FoodFrenzy* frenzy = AtHowTo();
        ASSERT_NE(frenzy, nullptr) << seed;
        ProgramFrame();
        ClickContinue();
        ProgramFrame();
        ASSERT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kPlay) << seed;
        PacedFrenzyPlayer frenzyPlayer(*player, *frenzy);
        float now = 0.0f;
        while (frenzy->CurrentState() == FoodFrenzy::State::kPlay) {
            frenzyPlayer.Act(now);
            ProgramFrame();
            now += kFrame;
        }
        const int32_t happy = frenzy->CountOf(FoodFrenzy::kHappy);
        const int32_t neutral = frenzy->CountOf(FoodFrenzy::kNeutral);
        const int32_t angry = frenzy->CountOf(FoodFrenzy::kAngry);
        wins += 2 * happy + neutral - angry > 0 ? 1 : 0;
        outcomes += " " + std::to_string(seed) + ":" + std::to_string(happy) + "/" +
                    std::to_string(neutral) + "/" + std::to_string(angry) + "/" +
                    std::to_string(frenzyPlayer.Throws());
        ASSERT_TRUE(FramesUntil([&] { return frenzy->Box().active; }, 30)) << seed;
        Answer(true);
        ProgramFrame();
        ASSERT_EQ(host->Game(), nullptr) << seed;
        host->AcknowledgeEnd();
    }
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("outcomes", outcomes);
}

}  // namespace
}  // namespace play_gl_test
