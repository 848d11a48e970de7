// The food frenzy through the real host in the generated shop: the paused
// intro and its refusal, the line-up at the four spots, the console's keys
// and presses, throws that miss and land, patience running out, and the
// result with what it does to the shop.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/scene/inches.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/minigames/food_frenzy.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/shop/patron.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/food_frenzy_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"

namespace games_test {
namespace {

// Key under which the music recorder files the frenzy's track. Two tests look it up and assert on
// the result, since it is null when the track was never opened.
constexpr char kFrenzyTrack[] = "Music/Druvo/Mini Games/Zare Food Frenzy";
constexpr int32_t kStockEach = 20;
// Launching with kSpots customers fills every spot. One more gives a customer who has to be sent
// away, and 0 gives a play with nobody waiting.
constexpr int32_t kSpots = FoodFrenzy::kSpots;

// The game is reached only through the host, so a test holds a FoodFrenzy pointer just as long as
// the host keeps that game. Accepted and Playing walk it to a known state and return null if it
// isn't there, which every test asserts on before going further.
class FoodFrenzyTest : public MiniGameTest {
protected:
    // The base comes first because the scene, the app and the window are its. The reputation is
    // set to a round 100 so that a result reads directly as 100 plus or minus the score.
    void SetUp() override {
        MiniGameTest::SetUp();
        // Every product the shop can make without an appliance, stocked.
        model_kit::StockEveryIngredient(*scene->GetShop(), kStockEach);
        model_kit::ReachReputation(*scene->GetShop(), 100.0f);
        ASSERT_TRUE(input.SetEnabled(true));
        app->input = &input;
    }
    // The game is cleaned up first, while the input and the scene it was launched on still exist.
    // Only then is the app's pointer to this fixture's input manager cleared, so it can't outlive
    // the member.
    void TearDown() override {
        if (host) host->CleanupGame();
        app->input = nullptr;
        MiniGameTest::TearDown();
    }

    // Null when the host has no game, and also when it runs some other one.
    FoodFrenzy* Frenzy() const { return dynamic_cast<FoodFrenzy*>(host->Game()); }

    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test still
    // runs on, with fewer customers.
    void AddCustomers(int count) {
        for (int i = 0; i < count; ++i) {
            Patron* made = nullptr;
            ASSERT_TRUE(scene->RequestCustomer(0, nullptr, &made, nullptr));
            ASSERT_NE(made, nullptr);
        }
    }
    // The clock moves with the frame, as the application's does.
    void Advance(float dt) {
        // Both clocks are set before the frame runs, so the game gets the same step whether it
        // reads the total time, the frame time or the argument. Tests that measure durations use
        // this; a plain Frame only lets a change of state take place.
        app->totalTime += dt;
        app->frameTime = dt;
        Frame(dt);
    }
    // Launched with that many customers inside and accepted.
    FoodFrenzy* Accepted(int customers) {
        // The customers have to be inside before the launch, since accepting takes over those
        // already in the shop.
        AddCustomers(customers);
        // As the shop's tick does with the last game's word.
        host->AcknowledgeEnd();
        // EXPECT rather than ASSERT: a function that returns a value can't use ASSERT. A failed
        // launch shows up as the null returned below.
        EXPECT_TRUE(host->Launch(MiniGameHost::kFoodFrenzy, scene.get()));
        Answer(true);
        Frame(0.1f);
        FoodFrenzy* frenzy = Frenzy();
        return frenzy && frenzy->CurrentState() == FoodFrenzy::State::kOrbit ? frenzy : nullptr;
    }
    // Accepted, past the intro (its fade needs the picture) and the how-to.
    FoodFrenzy* Playing(int customers = kSpots) {
        // Goes through the states in order: orbit, how-to, play. Each is checked before the next
        // step, so a game stuck on the way gives null instead of a test running in the wrong
        // state.
        FoodFrenzy* frenzy = Accepted(customers);
        if (!frenzy) return nullptr;
        FoodFrenzyTestSeam::SkipTheIntro(*frenzy);
        Frame(0.1f);
        if (frenzy->CurrentState() != FoodFrenzy::State::kHowTo || !frenzy->HowTo()) return nullptr;
        frenzy->CloseInstructions(0);
        Frame(0.1f);
        return frenzy->CurrentState() == FoodFrenzy::State::kPlay ? frenzy : nullptr;
    }
    // The order of the actors matters to the callers: indices 0 to 3 are the customers at the
    // spots, and whoever is sent away or arrives later comes after them. at() throws on an index
    // past the end, and the cast gives null for an actor who is no Customer. The game keeps
    // ownership.
    static Customer* CustomerAt(FoodFrenzy* frenzy, size_t i) {
        return dynamic_cast<Customer*>(frenzy->Actors().at(i).get());
    }
    // A customer at a spot has exactly one favourite. With none or several the answer is -2, which
    // is neither a product nor the -1 of an empty console slot, so it can't match either by
    // accident.
    static int32_t WishOf(const Customer* customer) {
        const auto& wishes = customer->VisitProfile()->favourites;
        return wishes.size() == 1 ? wishes.front() : -2;
    }
    // One and a half times the base price, cut to a whole number, then taken up to the next ten. A
    // base price of 25 gives 37.5, then 37, then 37 - 7 + 10 = 40. An exact ten still goes up: 20
    // gives 30 and then 40.
    static int32_t Paid(int32_t product) {
        const auto t = static_cast<int32_t>(float(GetProductDef(product)->GetBasePrice()) * 1.5f);
        return t - t % 10 + 10;
    }
    InputManager input{&window};

    // The presses are sent with zero movement, so where they land comes from the mouse device
    // alone. It has to be set before each press.
    void PointAt(int x, int y) {
        MouseDevice* mouse = Ui_GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->SetX(x);
        mouse->SetY(y);
    }
};

// Cash, reputation and customers are compared with their values from before the launch. The
// customers must still be on the scene's list, because only accepting moves them into the game.
TEST_F(FoodFrenzyTest, DecliningEndsTheGameUnpausedWithNothingChanged) {
    AddCustomers(kSpots);
    const int32_t cash = company().GetBookedCash();
    ASSERT_TRUE(host->Launch(MiniGameHost::kFoodFrenzy, scene.get()));
    // The intro waits paused: the game gets no time until it is answered.
    EXPECT_TRUE(app->menuOpen);
    Frame(0.1f);
    EXPECT_TRUE(BoxShows(MiniGameScreen::kFoodFrenzyIntroText));
    Answer(false);
    Frame(0.1f);
    EXPECT_FALSE(app->menuOpen);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(host->HasEnded());
    EXPECT_EQ(company().GetBookedCash(), cash);
    EXPECT_EQ(scene->GetShop()->GetReputation(), 100.0f);
    EXPECT_EQ(scene->Customers().All().size(), size_t(kSpots));
    // Opened is the whole record of tracks, so declining must not even have opened the frenzy's
    // music.
    EXPECT_TRUE(music.opened.empty());
}

// Five customers for four spots: the first four are placed and given wishes, the fifth leaves.
TEST_F(FoodFrenzyTest, AcceptingLinesUpFourCustomersWithOneWishEachAndSendsTheRestAway) {
    FoodFrenzy* frenzy = Accepted(kSpots + 1);
    ASSERT_NE(frenzy, nullptr);
    EXPECT_FALSE(app->menuOpen);
    // The one who leaves still counts among the game's actors, while the scene's own list is
    // empty: all five have changed hands.
    ASSERT_EQ(frenzy->Actors().size(), size_t(kSpots + 1));
    EXPECT_TRUE(scene->Customers().All().empty());
    std::vector<int32_t> wishes;
    for (int i = 0; i < kSpots; ++i) {
        SCOPED_TRACE(i);
        const Customer* customer = CustomerAt(frenzy, size_t(i));
        RwVec3 spot{};
        // The spots are the locators fff0 to fff3, matched to the actors by index. Only x and z
        // are compared, the place on the floor.
        ASSERT_TRUE(scene->GetLocator(("fff" + std::to_string(i)).c_str(), &spot, nullptr));
        EXPECT_NEAR(customer->Position().x, spot.x, 0.01f);
        EXPECT_NEAR(customer->Position().z, spot.z, 0.01f);
        EXPECT_EQ(customer->State(), CustomerState::Idle);
        const int32_t wish = WishOf(customer);
        // A wish the shop can't make could never be served, so each must be makeable at least
        // once.
        EXPECT_GT(scene->GetShop()->CountMakeable(wish, false), 0);
        // Counted before the wish is added, so 0 means that no earlier customer wants the same
        // product. Other tests rely on this to find a product that is surely wrong for someone.
        EXPECT_EQ(std::count(wishes.begin(), wishes.end(), wish), 0);
        wishes.push_back(wish);
    }
    const Customer* extra = CustomerAt(frenzy, kSpots);
    EXPECT_EQ(extra->State(), CustomerState::Leave);
    EXPECT_TRUE(extra->VisitProfile()->favourites.empty());
    // The console: three of the wishes with what the shop can make of them.
    for (const FrenzySlot& slot : frenzy->Console().Slots()) {
        // A count of 1 also rules out an empty slot, as its -1 is nobody's wish. With four wishes
        // and three slots, one wish is always off the console.
        EXPECT_EQ(std::count(wishes.begin(), wishes.end(), slot.product), 1);
        EXPECT_EQ(slot.stock, scene->GetShop()->CountMakeable(slot.product, false));
    }
    EXPECT_EQ(frenzy->SelectedProduct(), frenzy->Console().Slots()[0].product);
    RecordingTrack* track = music.Track(kFrenzyTrack);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->looping);
}

TEST_F(FoodFrenzyTest, TheIntroCirclesTheCounterForFourSecondsAndTheHowToLeadsIntoPlay) {
    FoodFrenzy* frenzy = Accepted(kSpots);
    ASSERT_NE(frenzy, nullptr);
    RwVec3 girlSpot{};
    RwVec3 customers{};
    ASSERT_TRUE(scene->GetLocator("robZn", &girlSpot, nullptr));
    ASSERT_TRUE(scene->GetLocator("queue00", &customers, nullptr));
    // The centre is halfway between her spot and the head of the queue: x values of 100 and 200
    // would give 150.
    EXPECT_FLOAT_EQ(frenzy->OrbitCentre().x, (girlSpot.x + customers.x) / 2.0f);
    EXPECT_FLOAT_EQ(frenzy->OrbitCentre().z, (girlSpot.z + customers.z) / 2.0f);
    // Steps the clock adds up exactly.
    for (int frame = 0; frame < 31; ++frame) Advance(0.125f);
    // 31 steps of 0.125 make 3.875 s, still short of four. The single step further down brings it
    // to 4.0, where the fade must begin. An eighth is exact in binary, so no rounding can shift
    // the change by a frame.
    EXPECT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kOrbit);
    // Circling level with the centre, 76.2 away.
    const RwVec3 eye = RwXform_GetWorldMatrix(frenzy->GameCamera()->object.xform)->pos;
    EXPECT_NEAR(eye.y, frenzy->OrbitCentre().y, 0.01f);
    // hypot over x and z leaves the height out, which the check above covers. Thirty inches at
    // 2.54 each are the 76.2.
    EXPECT_NEAR(std::hypot(eye.x - frenzy->OrbitCentre().x, eye.z - frenzy->OrbitCentre().z),
                Inches(30), 0.05f);
    Advance(0.125f);
    EXPECT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kFade);
    // The fade is drawn; once it is opaque the how-to opens.
    FoodFrenzyTestSeam::SkipTheIntro(*frenzy);
    // Nothing is drawn in this test, so the fade would never become opaque by itself. The seam is
    // used from the fade here and from the orbit in Playing, and either way the next frame opens
    // the how-to.
    Frame(0.1f);
    ASSERT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kHowTo);
    ASSERT_NE(frenzy->ContinueButton(), nullptr);
    EXPECT_TRUE(frenzy->ContinueButton()->visible);
    // More than four seconds have gone by since the line-up, and nobody may have given up during
    // the intro.
    for (size_t i = 0; i < kSpots; ++i)
        EXPECT_EQ(CustomerAt(frenzy, i)->State(), CustomerState::Idle);
    frenzy->CloseInstructions(0);
    Frame(0.1f);
    EXPECT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kPlay);
    Frame(0.1f);
    RecordingTrack* track = music.Track(kFrenzyTrack);
    ASSERT_NE(track, nullptr);
    // The list is every volume set since the track was opened, so a needless third setting fails
    // as surely as a wrong value.
    EXPECT_EQ(track->volumes, (std::vector<float>{0.6f, 1.0f}));
}

// The rows run in order on one console, each starting from the selection the last one left. From
// slot 0, key 30 steps left to 2 by wrapping and then to 1; key 32 steps right to 2 and wraps to
// 0.
TEST_F(FoodFrenzyTest, KeysSelectWrappingAndAreIgnoredWhileTheConsoleShuffles) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    const struct {
        int key;
        bool down;
        bool consumed;
        int32_t selected;
    } cases[] = {
        {30, true, true, 2},
        {30, true, true, 1},
        {32, true, true, 2},
        {32, true, true, 0},
        {32, false, false, 0},
        {16, true, false, 0},
        {57, true, true, 0},
        // Shuffling: nothing selects.
        {32, true, false, 0},
        {30, true, false, 0},
        {57, true, false, 0},
    };
    for (const auto& c : cases) {
        // The return value tells whether the key was used up. A release and an unknown key are
        // passed on, and so is every key during a shuffle, including the 57 that started it.
        EXPECT_EQ(frenzy->OnKey(nullptr, c.key, c.down), c.consumed) << c.key;
        EXPECT_EQ(frenzy->Console().SelectedIndex(), c.selected) << c.key;
    }
    // No time has passed since the shuffle began, so all of it is left. The two half seconds that
    // follow place its length between 0.5 and 1 s: still running after the first, below zero after
    // the second.
    EXPECT_FLOAT_EQ(frenzy->ShuffleTimeLeft(), FoodFrenzy::kShuffleTime);
    Advance(0.5f);
    EXPECT_GT(frenzy->ShuffleTimeLeft(), 0.0f);
    EXPECT_FALSE(frenzy->OnKey(nullptr, 32, true));
    Advance(0.5f);
    EXPECT_LT(frenzy->ShuffleTimeLeft(), 0.0f);
    // The deal has changed the products, so the game's own selected product must follow the slot
    // that is selected now.
    EXPECT_EQ(frenzy->SelectedProduct(), frenzy->Console().Selected().product);
    EXPECT_TRUE(frenzy->OnKey(nullptr, 32, true));
    // The shuffle leaves the selected index at 0, so one step right gives 1.
    EXPECT_EQ(frenzy->Console().SelectedIndex(), 1);
}

// The console is fixed to the bottom of the screen, hence the y values counted up from its height.
// The x values fall inside the second and third squares, in the gap at 95 and above the squares.
// The press outside the console leaves the selection at 2 and arms a throw.
TEST_F(FoodFrenzyTest, PressesSelectASlotAreSwallowedOnTheConsoleOrArmAThrow) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    const int height = Ui_ScreenHeight();
    const struct {
        const char* what;
        int x, y;
        bool consumed;
        int32_t selected;
        bool armed;
    } cases[] = {
        {"second slot", 120, height - 50, true, 1, false},
        {"third slot", 200, height - 50, true, 2, false},
        {"console between slots", 95, height - 50, true, 2, false},
        {"console above the slots", 60, height - 100, true, 2, false},
        {"the shop", 600, 300, false, 2, true},
    };
    for (const auto& c : cases) {
        PointAt(c.x, c.y);
        // Disarmed before each press, so that the armed flag tells about this press and not an
        // earlier one.
        FoodFrenzyTestSeam::DisarmTheThrow(*frenzy);
        // A 1 in the fifth place is the left button going down, in the sixth place its release.
        EXPECT_EQ(frenzy->OnMouse(nullptr, 0, 0, 0, 1, 0), c.consumed) << c.what;
        EXPECT_EQ(frenzy->Console().SelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(frenzy->SelectedProduct(), frenzy->Console().Slots()[size_t(c.selected)].product)
            << c.what;
        EXPECT_EQ(frenzy->ThrowArmed(), c.armed) << c.what;
    }
    // The release throws what was armed, once.
    EXPECT_TRUE(frenzy->OnMouse(nullptr, 0, 0, 0, 0, 1));
    EXPECT_FALSE(frenzy->ThrowArmed());
    EXPECT_EQ(frenzy->Projectiles().size(), 1u);
    EXPECT_FALSE(frenzy->OnMouse(nullptr, 0, 0, 0, 0, 1));
    EXPECT_EQ(frenzy->Projectiles().size(), 1u);
}

TEST_F(FoodFrenzyTest, AThrowAtNothingStillUsesAUnitAndFliesFlatForItsTime) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    // A copy, not a reference, because the throw changes the slot's stock and the old number is
    // needed to compare with.
    const FrenzySlot before = frenzy->Console().Selected();
    const ProductDef* product = GetProductDef(before.product);
    ASSERT_NE(product, nullptr);
    const int32_t ingredient = product->GetIngredient(0);
    const int32_t held = scene->GetShop()->GetStock(ingredient);
    const int32_t cash = company().GetBookedCash();
    sound.played.clear();
    // Straight up from the top edge: above every customer.
    frenzy->ThrowProduct(Ui_ScreenWidth() / 2, 0);
    ASSERT_EQ(frenzy->Projectiles().size(), 1u);
    // This reference is good only until the projectiles are updated, as the last update takes the
    // entry out. Everything about the throw is therefore checked before that.
    const FoodFrenzy::Projectile& p = frenzy->Projectiles().front();
    EXPECT_EQ(p.target, nullptr);
    // The fixed lift of a throw without a target; a throw at a customer gets one of two others.
    // The speed across the floor is at most 90, with a hundredth for rounding.
    EXPECT_FLOAT_EQ(p.velocity.y, 5.1f);
    EXPECT_LE(std::hypot(p.velocity.x, p.velocity.z), 90.0f + 0.01f);
    EXPECT_GT(std::hypot(p.velocity.x, p.velocity.z), 0.0f);
    EXPECT_EQ(frenzy->Console().Selected().stock, before.stock - 1);
    EXPECT_EQ(scene->GetShop()->GetStock(ingredient), held - 1);
    // The unit, the ingredient and the sale are booked at the throw, not at the landing. The cash
    // is different: it comes with a hit, so at the end of this test it is unchanged.
    EXPECT_EQ(scene->GetShop()->GetSales().at(before.product), 1);
    EXPECT_EQ(sound.played, std::vector<std::string>{"misc/pile_of_clothes"});
    // Still flying after 0.3 s and gone after 0.6 s, so the flight time lies between the two.
    frenzy->UpdateProjectiles(0.3f);
    EXPECT_EQ(frenzy->Projectiles().size(), 1u);
    frenzy->UpdateProjectiles(0.3f);
    EXPECT_TRUE(frenzy->Projectiles().empty());
    EXPECT_EQ(frenzy->CountOf(FoodFrenzy::kAngry) + frenzy->CountOf(FoodFrenzy::kNeutral) +
                  frenzy->CountOf(FoodFrenzy::kHappy),
              0);
    EXPECT_EQ(company().GetBookedCash(), cash);
}

TEST_F(FoodFrenzyTest, AThrowAtACustomerArcsToItsUpperOrLowerPart) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    // The throw goes through the middle pixel, and the test builds the same ray from the game's
    // camera to know where a customer must stand to be hit.
    const RwVec2 centre{float(Ui_ScreenWidth() / 2), float(Ui_ScreenHeight() / 2)};
    RwLine ray{};
    ASSERT_NE(RwCamera_GetPixelRay(frenzy->GameCamera(), &ray, &centre), nullptr);
    RwVec3 d{};
    const RwVec3 span = RwVec3_Sub(ray.end, ray.start);
    RwVec3_Normalise(&d, &span);
    // The part of the unit direction that runs across the floor. It is a divisor below, so a
    // camera looking nearly straight down has to be ruled out first.
    const float across = std::hypot(d.x, d.z);
    ASSERT_GT(across, 0.5f);
    const RwVec3 eye = RwXform_GetWorldMatrix(frenzy->GameCamera()->object.xform)->pos;
    constexpr float kAhead = 80.0f;
    // Where the ray is kAhead away across the floor.
    const RwVec3 aim = RwVec3_Add(ray.start, RwVec3_Scale(d, kAhead / across));
    const struct {
        const char* what;
        float heightAt;  // of the raised box, where the ray meets the customer
        bool upper;
        float lift;
    } cases[] = {{"upper part", 0.8f, true, 30.0f}, {"lower part", 0.15f, false, 10.08f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first customer waits, standing across the ray.
        for (size_t i = 1; i < frenzy->Actors().size(); ++i)
            ActorTestSeam::PutInState(*CustomerAt(frenzy, i), CustomerState::Leave);
        // The others have just been put in Leave so that the ray can't pick them. This one is set
        // back to Idle in each round.
        Customer* target = CustomerAt(frenzy, 0);
        ActorTestSeam::PutInState(*target, CustomerState::Idle);
        RwBounds3 box{};
        target->GetBoundingBox(&box);
        // The throw tests against a box raised by 5 at the top, so the height has to include that.
        // A box from 0 to 65 counts as 70 high.
        const float height = box.maximum.y + 5.0f - box.minimum.y;
        const float below = target->Position().y - box.minimum.y;
        // Puts the bottom of the box heightAt x height below the aim. With a height of 70, a share
        // of 0.8 sets it 56 lower, so the ray meets the upper part; 0.15 sets it 10.5 lower and
        // the ray meets the lower part. Adding below turns the box's bottom into the actor's own
        // position.
        const RwVec3 place{aim.x, aim.y - c.heightAt * height + below, aim.z};
        target->TeleportTo(&place, &eye);
        target->Update(0.0f);
        // The last round's projectile must go, as the checks read the front one, and the slot
        // needs stock for another throw.
        FoodFrenzyTestSeam::ClearTheProjectiles(*frenzy);
        FoodFrenzyTestSeam::StockTheSelected(*frenzy, 5);
        frenzy->ThrowProduct(int(centre.x), int(centre.y));
        ASSERT_EQ(frenzy->Projectiles().size(), 1u);
        const FoodFrenzy::Projectile& p = frenzy->Projectiles().front();
        EXPECT_EQ(p.target, target);
        EXPECT_EQ(p.upper, c.upper);
        EXPECT_FLOAT_EQ(p.velocity.y, c.lift);
        // h = 1.66 x the hit's distance across the floor - 30, the hit on
        // the box's near side.
        const float h = std::hypot(p.velocity.x, p.velocity.z) / across;
        const float far = std::hypot(aim.x - eye.x, aim.z - eye.z);
        // Far is the distance to the customer's middle, so a hit there is the upper limit: at 80
        // it is 1.66 x 80 - 30 = 102.8, plus half a unit of slack. The lower limit takes the hit
        // up to two radii nearer.
        EXPECT_LE(h, 1.66f * far - 30.0f + 0.5f);
        EXPECT_GE(h, 1.66f * (far - 2.0f * Actor::kRadius) - 30.0f);
    }
}

TEST_F(FoodFrenzyTest, ALandedProductIsJudgedByWishAndPatienceAndAlwaysPaid) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    // A patience of 5.0 is already late and 5.5 still in time. The wrong product angers even a
    // customer with 9 s left, so the wish is judged before the patience.
    const struct {
        const char* what;
        bool wished;
        float patience;
        FoodFrenzy::Count count;
        int32_t reaction;
    } cases[] = {
        {"wished, in time", true, 5.5f, FoodFrenzy::kHappy, 4},
        {"wished, late", true, 5.0f, FoodFrenzy::kNeutral, 10},
        {"wrong", false, 9.0f, FoodFrenzy::kAngry, 3},
    };
    size_t next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new customer for each row, because the served one leaves and loses the wish.
        Customer* customer = CustomerAt(frenzy, next++);
        customer->GiveSpotPatience(c.patience);
        const int32_t wish = WishOf(customer);
        // Customer 3 is never served here and so keeps a wish. As no two wishes are alike, that
        // product is wrong for the customer being served.
        const int32_t product = c.wished ? wish : WishOf(CustomerAt(frenzy, 3));
        // All three counts are kept, so the loop below proves that the right one went up by one
        // and the other two stayed put.
        const int32_t before[FoodFrenzy::kCounts] = {frenzy->CountOf(FoodFrenzy::Count(0)),
                                                     frenzy->CountOf(FoodFrenzy::Count(1)),
                                                     frenzy->CountOf(FoodFrenzy::Count(2))};
        const int32_t cash = company().GetBookedCash();
        // Built by hand with just the product and the target, which leaves the aim out of the
        // test. One update of the full flight time lands it at once.
        FoodFrenzy::Projectile p;
        p.product = product;
        p.target = customer;
        FoodFrenzyTestSeam::Throw(*frenzy, p);
        frenzy->UpdateProjectiles(FoodFrenzy::kFlightTime);
        for (int k = 0; k < FoodFrenzy::kCounts; ++k)
            EXPECT_EQ(frenzy->CountOf(FoodFrenzy::Count(k)), before[k] + (k == c.count ? 1 : 0))
                << k;
        EXPECT_EQ(customer->ForcedThought(), c.reaction);
        EXPECT_EQ(customer->State(), CustomerState::Leave);
        EXPECT_TRUE(customer->VisitProfile()->favourites.empty());
        EXPECT_EQ(company().GetBookedCash(), cash + Paid(product));
        // Only the projectiles were updated and no frame has run, so the customer is still
        // standing on the spot that was just given back.
        ASSERT_FALSE(frenzy->FreeSpots().empty());
        EXPECT_FLOAT_EQ(frenzy->FreeSpots().back().x, customer->Position().x);
    }
    // A customer already leaving is not judged again.
    const int32_t cash = company().GetBookedCash();
    FoodFrenzy::Projectile again;
    again.product = 0;
    // Customer 0 was served in the first row and is in Leave, so the landing must neither count
    // nor pay a second time.
    again.target = CustomerAt(frenzy, 0);
    FoodFrenzyTestSeam::Throw(*frenzy, again);
    frenzy->UpdateProjectiles(FoodFrenzy::kFlightTime);
    EXPECT_EQ(frenzy->CountOf(FoodFrenzy::kHappy), 1);
    EXPECT_EQ(company().GetBookedCash(), cash);
}

TEST_F(FoodFrenzyTest, RunOutOfPatienceIsAngryAndReplacedByOneWhoWalksToTheSameSpot) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    Customer* first = CustomerAt(frenzy, 0);
    // Copied now, since the customer walks away from it.
    const RwVec3 spot = first->Position();
    // Less than the one step of 0.1 s, so this patience ends within a single frame. The other
    // three get 9 s and can't leave along with it.
    first->GiveSpotPatience(0.05f);
    for (size_t i = 1; i < frenzy->Actors().size(); ++i)
        CustomerAt(frenzy, i)->GiveSpotPatience(9.0f);
    Advance(0.1f);
    EXPECT_EQ(frenzy->CountOf(FoodFrenzy::kAngry), 1);
    EXPECT_EQ(first->ForcedThought(), 3);
    EXPECT_TRUE(first->VisitProfile()->favourites.empty());
    // The spot is freed and taken again in the same frame, so the list is already empty when the
    // test looks.
    EXPECT_TRUE(frenzy->FreeSpots().empty());
    // Five actors: the one leaving is kept while walking out, and the replacement is added at the
    // end. It belongs to the game and never appears on the scene's list.
    ASSERT_EQ(frenzy->Actors().size(), size_t(kSpots + 1));
    Customer* newcomer = CustomerAt(frenzy, kSpots);
    EXPECT_EQ(newcomer->State(), CustomerState::ToSpot);
    EXPECT_NE(WishOf(newcomer), -2);
    EXPECT_FLOAT_EQ(newcomer->FinalDestination().x, spot.x);
    EXPECT_FLOAT_EQ(newcomer->FinalDestination().z, spot.z);
    EXPECT_TRUE(scene->Customers().All().empty());
    // It walks in from the door and waits at the spot with fresh patience.
    constexpr float kStep = 1.0f / 30.0f;
    constexpr int kWalkInSteps = 150;
    // At most 150 steps of a thirtieth, which is 5 s. A customer who never arrives then fails the
    // check below instead of hanging the test.
    for (int step = 0; step < kWalkInSteps && newcomer->State() == CustomerState::ToSpot; ++step)
        Advance(kStep);
    ASSERT_EQ(newcomer->State(), CustomerState::Idle);
    EXPECT_NEAR(newcomer->Position().x, spot.x, Actor::kArriveTolerance);
    EXPECT_NEAR(newcomer->Position().z, spot.z, Actor::kArriveTolerance);
    // Fresh patience is from 10 to 15 s. The frame of the arrival may already have used one step,
    // so the lower limit is about 9.97.
    EXPECT_GT(newcomer->SpotPatience(), 10.0f - kStep);
    EXPECT_LE(newcomer->SpotPatience(), 15.0f);
}

TEST_F(FoodFrenzyTest, PatienceRunsInRealTimeWhileTheCustomersHurry) {
    FoodFrenzy* frenzy = Playing();
    ASSERT_NE(frenzy, nullptr);
    // Three points of the play, early to late. Patience is set back to 9 in each round, and half a
    // second must cost exactly half a second at every one of them: 9 becomes 8.5.
    for (const float left : {40.0f, 20.0f, 10.0f}) {
        SCOPED_TRACE(left);
        FoodFrenzyTestSeam::LeaveSeconds(*frenzy, left);
        for (size_t i = 0; i < kSpots; ++i) CustomerAt(frenzy, i)->GiveSpotPatience(9.0f);
        Advance(0.5f);
        EXPECT_FLOAT_EQ(frenzy->TimeLeft(), left - 0.5f);
        for (size_t i = 0; i < kSpots; ++i)
            EXPECT_FLOAT_EQ(CustomerAt(frenzy, i)->SpotPatience(), 8.5f);
    }
}

// The frenzy takes the shop's customers and lets none of the shop's in, so
// no order waits on her; once it is over she is back at her post and her
// counter sells.
TEST_F(FoodFrenzyTest, HerCounterSellsAgainAfterThePlay) {
    // A play with nobody in the shop is allowed: the spots stay empty and the clock runs all the
    // same.
    FoodFrenzy* frenzy = Playing(0);
    ASSERT_NE(frenzy, nullptr);
    FoodFrenzyTestSeam::LeaveSeconds(*frenzy, 0.05f);
    Advance(0.1f);
    ASSERT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kResult);
    Answer(true);
    // The host may need some frames to let the game go. Ten is the limit, and the check below
    // reports a game that stays.
    for (int n = 0; n < 10 && host->Game(); ++n) Advance(0.1f);
    ASSERT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(HerCounterSellsWithinAMinute());
}

// The rows fit a score of -1 for an angry customer, 1 for a neutral and 2 for a happy one: -1 + 1
// + 4 = 4 gives 104, and -2 + 1 = -1 gives 99.
TEST_F(FoodFrenzyTest, TheResultAddsTheScoreToTheReputation) {
    const struct {
        int32_t angry, neutral, happy;
        TextKey text;
        float reputation;
    } cases[] = {
        {1, 1, 2, FoodFrenzy::kTextMany, 104.0f},
        {2, 1, 0, FoodFrenzy::kTextSome, 99.0f},
        {0, 0, 0, FoodFrenzy::kTextNone, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.text));
        // The last round has moved the reputation, so it is put back to 100 before the next game
        // starts.
        model_kit::ReachReputation(*scene->GetShop(), 100.0f);
        FoodFrenzy* frenzy = Playing(0);
        ASSERT_NE(frenzy, nullptr);
        FoodFrenzyTestSeam::TallyReactions(*frenzy, c.angry, c.neutral, c.happy);
        // Less time than the one step after it, so that step ends the play. With no customers
        // inside, the tally is exactly what the seam put in.
        FoodFrenzyTestSeam::LeaveSeconds(*frenzy, 0.05f);
        Advance(0.1f);
        EXPECT_EQ(frenzy->CurrentState(), FoodFrenzy::State::kResult);
        EXPECT_TRUE(BoxShows(c.text));
        // The score is in the reputation as soon as the result shows. The same check after the
        // answer proves that closing the box doesn't add it again.
        EXPECT_FLOAT_EQ(scene->GetShop()->GetReputation(), c.reputation);
        Answer(true);
        Frame(0.1f);
        EXPECT_EQ(host->Game(), nullptr);
        EXPECT_FLOAT_EQ(scene->GetShop()->GetReputation(), c.reputation);
    }
}

}  // namespace
}  // namespace games_test
