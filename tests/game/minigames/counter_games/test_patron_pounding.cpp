// The fist fight through the real host in the generated shop: a noted
// customer who is gone, the hits that knock out, the guard's draws and the
// blocks, the head-butt's stun under the robins, what winning and losing
// do to the girl, the company and the shop, and the beaten patron's fade.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/patron_pounding.h"
#include "game/model/event_payments.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/device_draws.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/fighter_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/patron_pounding_test_seam.h"
#include "tests/support/shop/actor_test_seam.h"

namespace games_test {
namespace {

// The clock starts well away from zero because a strike start of 0 means that no strike is
// running.
constexpr float kStart = 100.0f;

// Tests reach the two fighters through the game the host holds, and put them into single moves
// with the seams instead of playing a whole fight up to that point.
class PatronPoundingTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        app->totalTime = kStart;
        // Gains and losses at their face value.
        company().ChooseForNewGame(NewGameChoice::Personality, 1);
        model_kit::ReachReputation(*scene->GetShop(), 100.0f);
    }

    PatronPounding* Pounding() const { return dynamic_cast<PatronPounding*>(host->Game()); }
    // EXPECT, as a function with a return value can't use ASSERT. On failure the result may be
    // null.
    Patron* NewCustomer() {
        Patron* made = nullptr;
        EXPECT_TRUE(scene->RequestCustomer(0, nullptr, &made, nullptr));
        return made;
    }
    // Launched on that customer (with a bystander), set up, both fighting.
    PatronPounding* Fighting(Patron* noted, bool bystander = true) {
        if (bystander) NewCustomer();
        // Both sides are noted before the launch: the customer under the participant's number, the
        // girl as the pounder. The game looks them up when it sets itself up.
        scene->Customers().NoteForGame(noted, scene->Customers().ParticipantId());
        scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
        EXPECT_TRUE(host->Launch(MiniGameHost::kPatronPounding, scene.get()));
        // The sides exist only after the first frame. A game that ended itself there gives null
        // here instead of a crash.
        Frame(0.1f);
        PatronPounding* game = Pounding();
        if (!game || !game->HisSide() || !game->HerSide()) return nullptr;
        // Both fighters and the game are switched to fighting by hand, which skips the intro.
        // Leaving one out would have the game and its fighters in different stages.
        game->HisSide()->StartFighting();
        game->HerSide()->StartFighting();
        PatronPoundingTestSeam::StartTheFight(*game);
        return game;
    }
    // Strikes are timed by the application's total clock, so it has to move on together with the
    // frame.
    void Advance(float dt) {
        app->totalTime += dt;
        app->frameTime = dt;
        Frame(dt);
    }
    // Counts exact names over the whole record. Tests that care about one stretch clear the record
    // first.
    int Played(const std::string& name) const {
        return int(std::count(sound.played.begin(), sound.played.end(), name));
    }
};

TEST_F(PatronPoundingTest, ANotedCustomerNoLongerHandedOverEndsTheGameWithNothingChanged) {
    Patron* gone = NewCustomer();
    ASSERT_NE(gone, nullptr);
    // Noted, then taken away before the game starts.
    scene->Customers().Release(gone);
    // Noting comes after the release, so the note points to a patron who is alive but no longer
    // among the shop's customers. The first frame has to notice that and end the game.
    scene->Customers().NoteForGame(gone, scene->Customers().ParticipantId());
    scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
    const float morale = GetGirlDef(kGirl)->morale;
    const int32_t cash = company().GetBookedCash();
    ASSERT_TRUE(host->Launch(MiniGameHost::kPatronPounding, scene.get()));
    Frame(0.1f);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(host->HasEnded());
    EXPECT_EQ(GetGirlDef(kGirl)->morale, morale);
    EXPECT_EQ(company().GetBookedCash(), cash);
    EXPECT_EQ(scene->GetShop()->GetReputation(), 100.0f);
    // Once released the patron belongs to the test. He has to come out of the world before he is
    // deleted, or the world would keep a pointer to him.
    ShopScene::TakeOutOfWorld(gone);
    delete gone;
}

TEST_F(PatronPoundingTest, SetUpTakesTheNotedCustomerAndSendsTheOthersOut) {
    Patron* noted = NewCustomer();
    PatronPounding* game = Fighting(noted);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->HisSide()->GetActor(), noted);
    EXPECT_EQ(game->HerSide()->GetActor(), girl);
    // The single actor is the bystander on the way out. The noted customer is held by his side of
    // the fight and isn't listed.
    ASSERT_EQ(game->Actors().size(), 1u);
    EXPECT_EQ(dynamic_cast<Customer*>(game->Actors().front().get())->State(), CustomerState::Leave);
    EXPECT_TRUE(scene->Customers().All().empty());
    EXPECT_EQ(game->HerSide()->Handedness(), 1);
    EXPECT_NE(music.Track("Music/Druvo/Mini Games/Patron Pounding"), nullptr);
}

// The intro opens on her eyes from close by: 7.62 ahead along her eye bone.
TEST_F(PatronPoundingTest, TheIntroOpensCloseInFrontOfHerEyes) {
    scene->Customers().NoteForGame(NewCustomer(), scene->Customers().ParticipantId());
    scene->Customers().NoteForGame(scene->Customers().Pounder(), kGirl);
    ASSERT_TRUE(host->Launch(MiniGameHost::kPatronPounding, scene.get()));
    Frame(0.1f);
    PatronPounding* game = Pounding();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->CurrentPhase(), PatronPounding::Phase::kCloseUp);
    const RwXformMatrix* eyes = girl->GetBoneMatrix(1);
    ASSERT_NE(eyes, nullptr);
    // Camera and bone are both read after the same frame, so they are compared in the same pose.
    // The bone's at axis is the way her eyes face.
    const RwVec3 expected = RwVec3_Add(eyes->pos, RwVec3_Scale(eyes->at, Inches(3)));
    const RwVec3 eye = RwXform_GetWorldMatrix(game->Camera()->object.xform)->pos;
    EXPECT_NEAR(eye.x, expected.x, 1e-3f);
    EXPECT_NEAR(eye.y, expected.y, 1e-3f);
    EXPECT_NEAR(eye.z, expected.z, 1e-3f);
}

TEST_F(PatronPoundingTest, SevenHitsKnockOutAndTheEighthDoesNothing) {
    // A fighter without an actor is enough here: hits and health work without anyone to animate.
    Fighter fighter;
    fighter.Reset();
    for (int hit = 1; hit <= 8; ++hit) {
        SCOPED_TRACE(hit);
        // True means still standing, so the hits 1 to 6 return true and the seventh returns false.
        // The health stops at 0 instead of going negative on the eighth.
        EXPECT_EQ(fighter.TakeHit(), hit < 7);
        EXPECT_EQ(fighter.Health(), std::max(7 - hit, 0));
        EXPECT_EQ(fighter.KnockedOut(), hit >= 7);
    }
    EXPECT_EQ(fighter.CurrentMove(), Fighter::Move::kKnockedOut);
    // One sound for eight hits, so the eighth doesn't knock him out a second time.
    EXPECT_EQ(Played("misc/pile_of_clothes"), 1);
}

TEST_F(PatronPoundingTest, HerJabsMeetTheGuardDrawn) {
    // A left jab takes the draw modulo her guard, here 3: 3 gives 0 and a block, 4 gives 1 and a
    // dodge, 5 gives 2 and gets through. A right jab takes it modulo 10, so 21 gives 1. Getting
    // through raises her guard to 4. A stunned patron answers nothing, although 6 modulo 3 would
    // be a block, and her guard stays at 3.
    const struct {
        const char* what;
        bool left;
        uint32_t draw;
        Fighter::Move patronBefore;
        Fighter::Move patronAfter;
        uint32_t guardAfter;
    } cases[] = {
        {"left, 0 of 3: blocked", true, 3, Fighter::Move::kStance, Fighter::Move::kBlockLeft, 3},
        {"left, 1 of 3: dodged", true, 4, Fighter::Move::kStance, Fighter::Move::kLeanBack, 3},
        {"left, 2 of 3: unanswered", true, 5, Fighter::Move::kStance, Fighter::Move::kStance, 4},
        {"left on a stunned head", true, 6, Fighter::Move::kStunned, Fighter::Move::kStunned, 3},
        {"right, 0 of 10: blocked", false, 10, Fighter::Move::kStance, Fighter::Move::kBlockRight,
         3},
        {"right, 1 of 10: dodged", false, 21, Fighter::Move::kStance, Fighter::Move::kLeanBack, 3},
        {"right, 7 of 10: unanswered", false, 7, Fighter::Move::kStance, Fighter::Move::kStance, 4},
    };
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fighters and the guard are put back before each row, since the last jab changed all
        // three.
        FighterTestSeam::CaughtMidMove(*game->HerSide(), Fighter::Move::kStance);
        FighterTestSeam::WithGuardRaisedTo(*game->HerSide(), StaffFighter::kLeastGuard);
        FighterTestSeam::CaughtMidMove(*game->HisSide(), c.patronBefore);
        draws() = {c.draw};
        game->OnMouse(nullptr, 0, 0, 0, c.left ? 1 : 2, 0);
        EXPECT_EQ(game->HerSide()->CurrentMove(),
                  c.left ? Fighter::Move::kLeftJab : Fighter::Move::kRightJab);
        // The strike is stamped with the current time even when it was blocked or dodged.
        EXPECT_EQ(game->HerSide()->StrikeStart(), app->totalTime);
        EXPECT_EQ(game->HisSide()->CurrentMove(), c.patronAfter);
        EXPECT_EQ(game->HerSide()->Guard(), c.guardAfter);
    }
}

// A blow plays once, so that the stance under it shows again.
TEST_F(PatronPoundingTest, ABlowPlaysOnce) {
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    // The stance loops underneath, so it must still be active after the jab on top of it has run
    // out.
    game->HerSide()->PlayMove("fightidle", true, Fighter::Move::kStance);
    game->OnMouse(nullptr, 0, 0, 0, 1, 0);
    ASSERT_NE(girl->FindActiveAnim("leftjab"), nullptr);
    // The loop goes a tenth of a second beyond this length, and it updates only the model part of
    // her, so no fight logic can start another move meanwhile.
    const float jab = girl->GetAnimDuration("leftjab");
    // Her animations alone, as the shop's tick moves them on.
    for (float t = 0.0f; t < jab + 0.1f; t += 0.05f) girl->SceneModel::Update(0.05f);
    EXPECT_EQ(girl->FindActiveAnim("leftjab"), nullptr);
    EXPECT_NE(girl->FindActiveAnim("fightidle"), nullptr);
}

TEST_F(PatronPoundingTest, AHitSheTakesLowersHerGuardOnceSheRecovers) {
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    PatronFighter& patron = *game->HisSide();
    StaffFighter& staff = *game->HerSide();
    FighterTestSeam::WithGuardRaisedTo(staff, 5);
    // One jab, then his pause.
    FighterTestSeam::OnTheLastJabOfHisBurst(patron);
    // With the burst on its last jab he strikes just once, which is why exactly one point of
    // health and one of each sound are expected.
    patron.StartStrike("rightjab", Fighter::Move::kRightJab);
    sound.played.clear();
    // Up to 100 steps of 0.05 s, or 5 s, for the jab to land. The check after it tells whether it
    // did.
    for (int frame = 0; frame < 100 && staff.CurrentMove() != Fighter::Move::kReeling; ++frame)
        Advance(0.05f);
    ASSERT_EQ(staff.CurrentMove(), Fighter::Move::kReeling);
    EXPECT_EQ(staff.Health(), Fighter::kHealth - 1);
    EXPECT_EQ(Played("Impact/ZinnetImpact3"), 1);
    EXPECT_EQ(Played("characters/female_ahhh"), 1);
    // The guard is still 5 while she reels. It drops to 4 only when she is back in her stance, so
    // it must be read at both moments.
    EXPECT_EQ(staff.Guard(), 5u);
    for (int frame = 0; frame < 100 && staff.CurrentMove() == Fighter::Move::kReeling; ++frame)
        Advance(0.05f);
    EXPECT_EQ(staff.CurrentMove(), Fighter::Move::kStance);
    EXPECT_EQ(staff.Guard(), 4u);
}

TEST_F(PatronPoundingTest, TheGirlWhoUsesHerRightBlocksRightJabsWithIt) {
    for (const int handedness : {1, 0}) {
        SCOPED_TRACE(handedness);
        PatronPounding* game = Fighting(NewCustomer());
        ASSERT_NE(game, nullptr);
        game->HerSide()->UseHerRightForBothBlocks(handedness == 0);
        // The move is named after the jab it answers and the animation after the arm. With
        // handedness 1 a right jab is met with the left arm, otherwise with the right.
        const std::string block = handedness == 1 ? "leftblock" : "rightblock";
        // His block against her right jab.
        FighterTestSeam::CaughtMidMove(*game->HerSide(), Fighter::Move::kStance);
        FighterTestSeam::CaughtMidMove(*game->HisSide(), Fighter::Move::kStance);
        // 0 is a block whatever it is divided by.
        draws() = {0};
        game->OnMouse(nullptr, 0, 0, 0, 2, 0);
        EXPECT_EQ(game->HisSide()->CurrentMove(), Fighter::Move::kBlockRight);
        EXPECT_EQ(game->HisSide()->GetActor()->PlayingAnimation(), block);
        // Hers against his right jab, on a quick movement.
        FighterTestSeam::CaughtMidMove(*game->HerSide(), Fighter::Move::kStance);
        FighterTestSeam::CaughtMidMove(*game->HisSide(), Fighter::Move::kRightJab);
        // No button at all: the movement of -11 alone makes her block, and his jab in progress
        // decides which block it is.
        game->OnMouse(nullptr, 0, -11, 0, 0, 0);
        EXPECT_EQ(game->HerSide()->CurrentMove(), Fighter::Move::kBlockRight);
        EXPECT_EQ(game->HerSide()->GetActor()->PlayingAnimation(), block);
        // The host must be free before the next round can launch a game of its own.
        host->CleanupGame();
    }
}

TEST_F(PatronPoundingTest, AHeldBlockSoundsEveryFrameUntilItEndsAndNothingLands) {
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    PatronFighter& patron = *game->HisSide();
    StaffFighter& staff = *game->HerSide();
    patron.StartStrike("leftjab", Fighter::Move::kLeftJab);
    // His jab outlasts her block.
    FighterTestSeam::OutlastAnyBlock(patron);
    staff.PlayMove("rightblock", false, Fighter::Move::kBlockLeft);
    const float block = staff.ActionLeft();
    ASSERT_GT(block, 0.0f);
    sound.played.clear();
    // Past the strike's half, within the block.
    Advance(patron.HitDelay() + 0.05f);
    int frames = 1;
    for (; staff.CurrentMove() == Fighter::Move::kBlockLeft && frames < 100; ++frames) {
        EXPECT_EQ(Played("Impact/Block1"), frames);
        Advance(0.05f);
    }
    EXPECT_EQ(staff.CurrentMove(), Fighter::Move::kStance);
    // The jab is used up by the block. If it were still running it would hit her as soon as she
    // dropped her arms.
    EXPECT_EQ(patron.StrikeStart(), 0.0f);
    EXPECT_EQ(staff.Health(), Fighter::kHealth);
    EXPECT_EQ(Played("Impact/ZinnetImpact2"), 0);
}

TEST_F(PatronPoundingTest, AHeadButtStunsHimUnderTheRobinsUntilHeFallsAndTheWinIsPaid) {
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    PatronFighter& patron = *game->HisSide();
    StaffFighter& staff = *game->HerSide();
    // He pauses between bursts while she grabs; the grab holds on any draw
    // but 0.
    FighterTestSeam::PauseBetweenBursts(patron, app->totalTime);
    draws() = {1};
    // Turning the wheel starts the grab, with 120 as the turn and no button pressed.
    game->OnMouse(nullptr, 0, 0, 120, 0, 0);
    EXPECT_EQ(staff.CurrentMove(), Fighter::Move::kGrab);
    for (int frame = 0; frame < 200 && patron.CurrentMove() != Fighter::Move::kStunned; ++frame)
        Advance(0.05f);
    ASSERT_EQ(patron.CurrentMove(), Fighter::Move::kStunned);
    EXPECT_EQ(patron.Health(), Fighter::kHealth - 1);
    for (const auto& robin : patron.Robins()) {
        // The robins are loaded beforehand and are only put into the world for the stun. Once he
        // is down they have to be out of it again.
        ASSERT_NE(robin, nullptr);
        EXPECT_NE(RpClump_GetWorld(robin->clump), nullptr);
    }
    // Jab after jab: he stays stunned, no block or dodge, until he falls.
    while (patron.Health() > 0) {
        // She is put back in her stance so that the next jab can start. The draw of 0 would be a
        // block for a patron on his guard, so it shows that the stun prevents one.
        FighterTestSeam::CaughtMidMove(staff, Fighter::Move::kStance);
        draws() = {0};
        game->OnMouse(nullptr, 0, 0, 0, 1, 0);
        EXPECT_EQ(patron.CurrentMove(),
                  patron.Health() > 0 ? Fighter::Move::kStunned : Fighter::Move::kKnockedOut);
        // Waits until this jab is settled, up to 40 steps, before another begins. The head-butt
        // left him 6 points, so six jabs bring him down.
        for (int frame = 0; frame < 40 && staff.StrikeStart() != 0.0f; ++frame) Advance(0.05f);
        EXPECT_TRUE(patron.CurrentMove() == Fighter::Move::kStunned || patron.KnockedOut());
    }
    Advance(0.05f);
    for (const auto& robin : patron.Robins()) EXPECT_EQ(RpClump_GetWorld(robin->clump), nullptr);
    // Down: she picks up the tray, the win box comes, its tick ends the game.
    const int32_t cash = company().GetBookedCash();
    const float morale = GetGirlDef(kGirl)->morale;
    for (int frame = 0; frame < 400 && staff.CurrentMove() != Fighter::Move::kGirlWon; ++frame)
        Advance(0.05f);
    ASSERT_EQ(staff.CurrentMove(), Fighter::Move::kGirlWon);
    EXPECT_EQ(game->CurrentState(), PatronPounding::State::kAftermath);
    ASSERT_TRUE(staff.ResultBox().active);
    // The box's tick is called by hand in place of the interface's, and it is what lets the
    // aftermath finish.
    staff.ResultBox().OnTick(0);
    for (int frame = 0; frame < 400 && host->Game(); ++frame) Advance(0.05f);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_EQ(company().GetBookedCash(), cash + FightPay::kKnockOutCash);
    // Morale goes up by 30 but never above 300: from 290 it would stop at 300.
    EXPECT_FLOAT_EQ(GetGirlDef(kGirl)->morale, std::min(morale + 30.0f, 300.0f));
}

TEST_F(PatronPoundingTest, WithoutTheRobinsFileTheStunGoesOnWithoutThem) {
    // Hidden before the launch, because the robins are loaded when the fight is set up. The list
    // keeps its entries, but they are null.
    HideData(OnDisk("MiniGames/Models/chr_mini_robin.rws"));
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    PatronFighter& patron = *game->HisSide();
    for (const auto& robin : patron.Robins()) EXPECT_EQ(robin, nullptr);
    FighterTestSeam::PauseBetweenBursts(patron, app->totalTime);
    draws() = {1};
    game->OnMouse(nullptr, 0, 0, 120, 0, 0);
    for (int frame = 0; frame < 200 && patron.CurrentMove() != Fighter::Move::kStunned; ++frame)
        Advance(0.05f);
    EXPECT_EQ(patron.CurrentMove(), Fighter::Move::kStunned);
    // One more frame inside the stun, since that is where the missing robins would be moved.
    Advance(0.05f);
    EXPECT_EQ(patron.CurrentMove(), Fighter::Move::kStunned);
}

TEST_F(PatronPoundingTest, WinningAndLosingSettleMoraleCashAndReputation) {
    const struct {
        bool won;
        float morale;
        // Winning brings 30 morale and the cash, losing takes 30 and leaves the cash alone. The
        // reputation falls from 100 to 90 either way.
        int32_t cash;
    } cases[] = {{true, 30.0f, 30000}, {false, -30.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won);
        // The last round's end has to be acknowledged before the host takes another game.
        // Reputation and morale are reset too, with 150 leaving room for the 30 up or down.
        host->AcknowledgeEnd();
        model_kit::ReachReputation(*scene->GetShop(), 100.0f);
        GetGirlDef(kGirl)->morale = 150.0f;
        const int32_t cash = company().GetBookedCash();
        // No bystander: his verdict on the shop as he leaves is his own.
        PatronPounding* game = Fighting(NewCustomer(), false);
        ASSERT_NE(game, nullptr);
        PatronPoundingTestSeam::EndTheFight(*game);
        FighterTestSeam::BothFinished(*game->HisSide(), *game->HerSide(), c.won);
        Frame(0.1f);
        EXPECT_EQ(host->Game(), nullptr);
        EXPECT_FLOAT_EQ(GetGirlDef(kGirl)->morale, 150.0f + c.morale);
        EXPECT_EQ(company().GetBookedCash(), cash + c.cash);
        EXPECT_FLOAT_EQ(scene->GetShop()->GetReputation(), 90.0f);
    }
}

// A quad the game's picture shows in the 2D layer: the raster it shows and
// the alpha of its corners.
struct ShownQuad {
    RwSurface* raster;
    uint32_t alpha;
};

// Goes through the calls in order and remembers the last texture set, so each draw is paired with
// the raster active at that moment. The alpha is the top byte of the first vertex's colour:
// 0x7FFFFFFF gives 127. Draws without recorded vertices are left out.
std::vector<ShownQuad> ShownQuads(const test::EngineCallLog& log) {
    std::vector<ShownQuad> quads;
    intptr_t raster = 0;
    for (const test::EngineCall& call : log.Calls()) {
        if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
            raster = call.value;
        else if (call.kind != test::EngineCall::State && !call.vertices.empty())
            quads.push_back({reinterpret_cast<RwSurface*>(raster), call.vertices[0].colour >> 24});
    }
    return quads;
}

// Beaten, he fades out over 2 s: out of the world, drawn alone into a copy
// of the window and shown through it ever fainter, then gone.
TEST_F(PatronPoundingTest, TheBeatenPatronFadesOutOverTwoSeconds) {
    ASSERT_TRUE(LayerManager::Init());  // the application's shutdown ends them
    PatronPounding* game = Fighting(NewCustomer());
    ASSERT_NE(game, nullptr);
    PatronFighter& patron = *game->HisSide();
    // Hits him until TakeHit returns false, which is the knock-out.
    while (patron.TakeHit()) {
    }
    for (int frame = 0; frame < 400 && patron.CurrentMove() != Fighter::Move::kPatronFadingOut;
         ++frame)
        Advance(0.05f);
    ASSERT_EQ(patron.CurrentMove(), Fighter::Move::kPatronFadingOut);
    EXPECT_EQ(patron.GetActor()->GetWorld(), nullptr);
    // Clears what the fight has drawn so far, so that the later count of draws into the copy
    // covers the fade alone.
    d3d9::Recording().log.Clear();
    const float fadeStart = patron.FadeStart();
    RwSurface* copy = nullptr;
    for (const float elapsed : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(elapsed);
        // Steps by whatever is missing to that moment, so the small steps before can't add an
        // error.
        Advance(fadeStart + elapsed - app->totalTime);
        // Begun after the step, so it holds the calls of this one picture.
        test::EngineCallLog log;
        host->Render();
        const std::vector<ShownQuad> quads = ShownQuads(log);
        ASSERT_EQ(quads.size(), 1u);
        copy = quads[0].raster;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->width, 1024);
        EXPECT_EQ(copy->height, 768);
        // Alpha falls in a straight line over the 2 s: about 191 after 0.5 s, 127.5 after 1 s and
        // 64 after 1.5 s, with one step allowed for rounding.
        EXPECT_NEAR(float(quads[0].alpha), (1.0f - elapsed / 2.0f) * 255.0f, 1.0f);
    }
    // A quad alone could show an empty copy, so something must really have been drawn into it.
    EXPECT_GE(minigames_test::DrawsUnder(copy), 1) << minigames_test::BindingOf(copy);
    // Just past the 2 s. The fade must be over, with no quad left and the patron not put back into
    // the world.
    Advance(fadeStart + 2.05f - app->totalTime);
    EXPECT_EQ(patron.CurrentMove(), Fighter::Move::kFinished);
    test::EngineCallLog log;
    host->Render();
    EXPECT_TRUE(ShownQuads(log).empty());
    EXPECT_EQ(patron.GetActor()->GetWorld(), nullptr);
}

}  // namespace
}  // namespace games_test
