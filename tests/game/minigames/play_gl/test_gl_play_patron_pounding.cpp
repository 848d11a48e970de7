// The fist fight with a furious customer played through the host on the
// sample data and drawn by OpenGL: its how-to shows the word of its
// continue button, and a frame of the fight shows the shop; started at the
// counter, its first frame shows his face and both fists from her eyes;
// between his bursts the view from her eyes holds, and the left button's
// jab moves it; a scripted player with the mouse alone knocks him out, and
// so does one at a person's pace on the recording device, whose first
// answer comes before his first jab lands. Kept as
// "play_patron_pounding_howto_gl.png", "play_patron_pounding_gl.png",
// "play_patron_pounding_counter_howto_gl.png" and
// "play_patron_pounding_counter_gl.png", and
// "play_patron_pounding_jab_gl.png", "..._jab_held_gl.png" and
// "..._jab_jabbed_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/minigames/fighter.h"
#include "game/minigames/patron_pounding.h"
#include "game/shop/customer.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "tests/game/minigames/person_pace.h"
#include "tests/game/minigames/play_gl/paced_fight_player.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/players/fight_player.h"
#include "tools/mkdata/counter_games_data.h"
#include "tools/mkdata/palette.h"

namespace play_gl_test {
namespace {

using Move = Fighter::Move;

// The largest patch of that colour: none has no pixels.
Patch LargestPatchOf(const Shot& shot, uint32_t colour) {
    const std::vector<Patch> patches = PatchesOf(shot, colour);
    const auto largest =
        std::max_element(patches.begin(), patches.end(),
                         [](const Patch& a, const Patch& b) { return a.pixels < b.pixels; });
    return largest == patches.end() ? Patch{} : *largest;
}

// Seen, and clear of the frame's edges.
void ExpectWhole(const Shot& shot, const Patch& patch, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_GE(patch.pixels, kSeen);
    EXPECT_GT(patch.left, 0);
    EXPECT_GT(patch.top, 0);
    EXPECT_LT(patch.right, shot.width - 1);
    EXPECT_LT(patch.bottom, shot.height - 1);
}

// The two largest patches of his fists' colour, the one further left first.
std::pair<Patch, Patch> FistsOf(const Shot& shot) {
    std::vector<Patch> fists = PatchesOf(shot, mkdata::palette::kCustomerFists);
    std::sort(fists.begin(), fists.end(),
              [](const Patch& a, const Patch& b) { return a.pixels > b.pixels; });
    fists.resize(2);
    if (fists[1].left < fists[0].left) std::swap(fists[0], fists[1]);
    return {fists[0], fists[1]};
}

// Pixels by which the fist that comes moves in further than the other.
constexpr int32_t kFistCameIn = 40;

bool Jabbing(Move move) { return move == Move::kLeftJab || move == Move::kRightJab; }

class GlPlayPatronPoundingTest : public GlShopGameTest {
protected:
    explicit GlPlayPatronPoundingTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlShopGameTest(backend) {}
    PatronPounding* Pounding() const { return dynamic_cast<PatronPounding*>(host->Game()); }
    // A customer noted as furious with her (once he stands at the counter
    // when asked, as a badly served one does), the fight launched and its
    // cut-scene run: the how-to is open. Null when it is not reached.
    PatronPounding* AtHowTo(bool atTheCounter = false) {
        Patron* furious = nullptr;
        ServePoint* counter = atTheCounter ? scene->Grids().Points().front().get() : nullptr;
        if (!scene->RequestCustomer(0, counter, &furious, nullptr)) return nullptr;
        if (atTheCounter && !FramesUntil([&] { return AtTheCounter(*furious); }, 1800))
            return nullptr;
        scene->Customers().NoteForGame(furious, scene->Customers().ParticipantId());
        scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
        if (!host->Launch(MiniGameHost::kPatronPounding, scene.get())) return nullptr;
        PatronPounding* game = Pounding();
        const bool shown = FramesUntil(
            [&] {
                return Pounding() != game || game->CurrentPhase() == PatronPounding::Phase::kHowTo;
            },
            1200);
        return shown && Pounding() == game && game->HowTo() ? game : nullptr;
    }
    static bool AtTheCounter(const Customer& customer) {
        const CustomerState state = customer.State();
        return state == CustomerState::AtCounter || state == CustomerState::Order ||
               state == CustomerState::AwaitOrder;
    }
};

TEST_F(GlPlayPatronPoundingTest, TheHowToSaysContinueAndAFightFrameShowsTheShop) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png");
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_patron_pounding_gl.png");
    ASSERT_EQ(game->CurrentState(), PatronPounding::State::kFight);
    ExpectAFullPicture(shot);
}

// Started at the counter, as a badly served customer starts it, the fight's
// first frame is seen from her eyes: his head shows whole in the frame's
// middle, and a fist whole on each side of it, so that which one comes can
// be read; a quarter of a second into his first jab, the fist that comes
// comes in towards his face's middle, the other stays beside it.
TEST_F(GlPlayPatronPoundingTest, FromTheCounterHerEyesSeeHisHeadAndWhichFistComes) {
    PatronPounding* game = AtHowTo(true);
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_counter_howto_gl.png", 0);
    const Shot shot = NextFrame(scene->Cameras().Current(), "play_patron_pounding_counter_gl.png");
    ASSERT_EQ(game->CurrentState(), PatronPounding::State::kFight);
    const Patch head = LargestPatchOf(shot, mkdata::palette::kCustomerHead);
    ExpectWhole(shot, head, "his head");
    const int32_t middle = (head.left + head.right) / 2;
    EXPECT_GT(middle, shot.width / 3);
    EXPECT_LT(middle, 2 * shot.width / 3);
    const auto [left, right] = FistsOf(shot);
    ExpectWhole(shot, left, "the fist on the frame's left");
    ExpectWhole(shot, right, "the fist on the frame's right");
    EXPECT_LT(left.right, middle);
    EXPECT_GT(right.left, middle);

    ASSERT_TRUE(FramesUntil([&] { return Jabbing(game->HisSide()->CurrentMove()); }, kHalfSecond));
    const Move jab = game->HisSide()->CurrentMove();
    Frames(int(minigames_test::kReactionSeconds / kFrame) - 1);
    const Shot coming = NextFrame(scene->Cameras().Current(), "play_patron_pounding_coming_gl.png");
    ASSERT_EQ(game->HisSide()->CurrentMove(), jab);
    const auto [leftComing, rightComing] = FistsOf(coming);
    // How far each fist's inner edge came in towards his face's middle.
    const int32_t leftIn = leftComing.right - left.right;
    const int32_t rightIn = right.left - rightComing.left;
    // His right fist shows on her right.
    const bool rightCame = rightIn > leftIn + kFistCameIn;
    const bool leftCame = leftIn > rightIn + kFistCameIn;
    EXPECT_TRUE(jab == Move::kRightJab ? rightCame : leftCame)
        << "left fist in by " << leftIn << ", right by " << rightIn << ", jab " << int(jab);
}

TEST_F(GlPlayPatronPoundingTest, BetweenHisBurstsTheLeftButtonJabs) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png", 0);
    // His pause between bursts, her hit taken: neither moves. Every draw is
    // 0, so he blocks her jab and only the jab itself can show.
    ASSERT_TRUE(FramesUntil(
        [&] {
            return game->HisSide()->CurrentMove() == Move::kPause &&
                   game->HerSide()->CurrentMove() == Move::kStance;
        },
        600));
    ExpectAnAnswer(HeldThenAnswered(scene->Cameras().Current(), "play_patron_pounding_jab",
                                    "jabbed", 6, [&](int frame) {
                                        if (frame != 0) return;
                                        player->Button(SDL_BUTTON_LEFT, true);
                                        player->Button(SDL_BUTTON_LEFT, false);
                                    }));
    EXPECT_EQ(game->HerSide()->CurrentMove(), Move::kLeftJab);
    EXPECT_EQ(game->HisSide()->CurrentMove(), Move::kBlockLeft);
}

TEST_F(GlPlayPatronPoundingTest, AScriptedPlayerKnocksHimOutWithTheMouse) {
    PatronPounding* game = AtHowTo();
    ASSERT_NE(game, nullptr);
    ContinueIntoPlay("play_patron_pounding_howto_gl.png", 0);
    StopScriptedDraws();
    const int64_t cash = company().GetBookedCash();
    players::FightPlayer fightPlayer(*player, *game);
    int frames = 0;
    for (; frames < 1800 && game->CurrentState() <= PatronPounding::State::kFight; ++frames) {
        fightPlayer.Act();
        ProgramFrame();
    }
    ASSERT_NE(game->HisSide(), nullptr);
    EXPECT_TRUE(game->HisSide()->KnockedOut())
        << frames << " frames, her health " << game->HerSide()->Health() << ", his "
        << game->HisSide()->Health();
    // The win's box ticked with the return key pays him off.
    ASSERT_TRUE(FramesUntil([&] { return game->HerSide()->ResultBox().active; }, 600));
    player->Press(SDL_SCANCODE_RETURN);
    player->Release(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(FramesUntil([&] { return !Pounding(); }, 300));
    EXPECT_EQ(company().GetBookedCash(), cash + 30000);
}

// Two minutes of frames: longer than any fight lasts.
constexpr int kLongestFight = 240 * kHalfSecond;

// The fight played many times over on the recording device: what the
// players see needs no picture.
class RecordedPatronPoundingTest : public GlPlayPatronPoundingTest {
protected:
    RecordedPatronPoundingTest() : GlPlayPatronPoundingTest(test::ShellBackend::Recording) {}
    // The how-to continued from: the fight's first frame has run.
    PatronPounding* Fighting(uint32_t seed) {
        PatronPounding* game = AtHowTo(true);
        if (!game) return nullptr;
        DrawFromSeed(seed);
        ProgramFrame();
        ClickContinue();
        ProgramFrame();
        return game->CurrentState() == PatronPounding::State::kFight ? game : nullptr;
    }
    // A frame of the program but for the fight's picture: what the players
    // see needs none, and the picture (the beaten patron's fade most) is
    // slow to draw on this device.
    void UndrawnFrame() {
        app->frameTime = kFrame;
        app->totalTime += kFrame;
        scene->Tick(kFrame);
        Frame(kFrame);
    }
    template <class Reached>
    bool UndrawnFramesUntil(Reached reached, int most) {
        for (int frame = 0; frame < most && !reached(); ++frame) UndrawnFrame();
        return reached();
    }
};

// His first jab comes as the fight starts: her bar stays full until a person
// can have seen it and moved, and that move blocks it.
TEST_F(RecordedPatronPoundingTest, HisFirstJabLandsOnlyAfterAPersonCanBlockIt) {
    PatronPounding* game = Fighting(1);
    ASSERT_NE(game, nullptr);
    const float answer = minigames_test::kReactionSeconds + minigames_test::kKeyChangeSeconds;
    float now = 0.0f;
    for (; now < answer; now += kFrame) {
        ASSERT_EQ(game->HerSide()->Health(), Fighter::kHealth) << now << " s";
        ProgramFrame();
    }
    ASSERT_TRUE(Jabbing(game->HisSide()->CurrentMove()));
    player->MoveBy(20, 0);
    for (; now < kMkdataFightMoveSeconds + kFrame; now += kFrame) ProgramFrame();
    EXPECT_EQ(game->HerSide()->Health(), Fighter::kHealth);
}

// She sees his fists a quarter of a second late and her hands change what
// they do at most every 150 ms: she knocks him out on most seeds (her
// health left, or his, and her blocks and jabs per seed on failure).
TEST_F(RecordedPatronPoundingTest, APlayerAtAPersonsPaceKnocksHimOutOnMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        PatronPounding* game = Fighting(seed);
        if (!game) {
            // A girl beaten before may not take on the next one.
            outcomes += " " + std::to_string(seed) + ": no fight";
            break;
        }
        PacedFightPlayer fightPlayer(*player, *game);
        float now = 0.0f;
        for (int frame = 0;
             frame < kLongestFight && game->CurrentState() == PatronPounding::State::kFight;
             ++frame) {
            fightPlayer.Act(now);
            UndrawnFrame();
            now += kFrame;
        }
        const bool won = game->HisSide()->KnockedOut();
        wins += won ? 1 : 0;
        outcomes += " " + std::to_string(seed) + ":" + (won ? "won " : "lost ") +
                    std::to_string(game->HerSide()->Health()) + "-" +
                    std::to_string(game->HisSide()->Health()) + " in " + std::to_string(int(now)) +
                    " s, " + std::to_string(fightPlayer.Blocks()) + "/" +
                    std::to_string(fightPlayer.Jabs());
        ASSERT_TRUE(UndrawnFramesUntil([&] { return game->HerSide()->ResultBox().active; }, 600))
            << seed;
        player->Press(SDL_SCANCODE_RETURN);
        player->Release(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(UndrawnFramesUntil([&] { return !Pounding(); }, 300)) << seed;
        host->AcknowledgeEnd();
    }
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("fights", outcomes);
}

}  // namespace
}  // namespace play_gl_test
