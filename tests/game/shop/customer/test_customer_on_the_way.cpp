// What happens on the way out: sickness after a poor meal by difficulty,
// the vomit pulses and their mess, slips on marked floor, the wait for help,
// and group followers.

#include "game/fakes/mini_game_host.h"
#include "game/shop/chair.h"
#include "tests/game/shop/customer/customer_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

class CustomerOnTheWayTest : public CustomerTest {
protected:
    // A served customer that has started its walk out from the entrance
    // (and so has been judged).
    Patron* WalkingOut() {
        Patron* c = Request();
        if (!c) return nullptr;
        CustomerTestSeam::Served(*c, true);
        ActorTestSeam::PutInState(*c, CustomerState::Leave);
        Tick();
        EXPECT_EQ(c->State(), CustomerState::Walking);
        EXPECT_TRUE(c->IsLeaving());
        return c;
    }
    void Done(Patron* c) {
        ActorTestSeam::PutInState(*c, CustomerState::Gone);
        Tick();
    }
    // Every block of the floor marked (or cleared).
    void MarkFloor(bool vomit, bool mess) {
        WalkGrid& grid = scene->Grids().Floor();
        for (int32_t row = 0; row < grid.rowCount; row += 2) {
            for (int32_t column = 0; column < grid.columnCount; column += 2) {
                PathCell& block = grid.Cell(column, row);
                block.ClearMarks();
                if (vomit) block.MarkDecal();
                if (mess) block.Mark();
            }
        }
    }
    int CountVomitBlocks() const {
        int n = 0;
        const WalkGrid& grid = scene->Grids().Floor();
        for (int32_t row = 0; row < grid.rowCount; ++row)
            for (int32_t column = 0; column < grid.columnCount; ++column)
                n += grid.Cell(column, row).HasDecalMark() ? 1 : 0;
        return n;
    }
    static void SetDifficulty(int difficulty) {
        GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
    }
};

TEST_F(CustomerOnTheWayTest, DifficultySetsTheThresholdsAndClumsiness) {
    struct Case {
        int difficulty;
        float pounding;
        int sickness;
    };
    for (const Case& k : {Case{0, 10.0f, -3}, Case{1, 20.0f, 0}, Case{2, 50.0f, 4}}) {
        SCOPED_TRACE(k.difficulty);
        SetDifficulty(k.difficulty);
        Patron p;
        p.InitFromProfile(std::make_unique<CustomerProfile>(), nullptr);
        EXPECT_EQ(CustomerTestSeam::PoundingThreshold(p), k.pounding);
        EXPECT_EQ(CustomerTestSeam::SicknessThreshold(p), k.sickness);
        EXPECT_EQ(CustomerTestSeam::SicknessClock(p), -1.0f);
        EXPECT_GE(CustomerTestSeam::TimeToLitter(p), 5.0f);
        EXPECT_LE(CustomerTestSeam::TimeToLitter(p), 55.0f);
        EXPECT_GE(CustomerTestSeam::SicknessDelay(p), 1.0f);
        EXPECT_LE(CustomerTestSeam::SicknessDelay(p), 6.0f);
    }
    SetDifficulty(2);
    int clumsy = 0;
    int clumsyHenchmen = 0;
    for (int i = 0; i < 200; ++i) {
        Patron p;
        auto profile = std::make_unique<CustomerProfile>();
        profile->henchman = i % 2;
        p.InitFromProfile(std::move(profile), nullptr);
        EXPECT_EQ(CustomerTestSeam::SlipsOnVomit(p), CustomerTestSeam::SlipsOnAnyMess(p));
        (i % 2 ? clumsyHenchmen : clumsy) += CustomerTestSeam::SlipsOnVomit(p) ? 1 : 0;
    }
    EXPECT_EQ(clumsyHenchmen, 0);
    EXPECT_GT(clumsy, 0);
    EXPECT_LT(clumsy, 50);
}

// A customer served below its difficulty's threshold falls sick on the way
// once the sickness delay has passed on the floor.
TEST_F(CustomerOnTheWayTest, SicknessAfterTheMealByTheThreshold) {
    struct Case {
        int difficulty;
        int score;
        bool sick;
    };
    const Case cases[] = {{0, -4, true}, {0, -3, false}, {1, -1, true},
                          {1, 0, false}, {2, 3, true},   {2, 4, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.difficulty << " score " << k.score);
        SetDifficulty(k.difficulty);
        Patron* walker = WalkingOut();
        ASSERT_NE(walker, nullptr);
        CustomerTestSeam::ServedWithScore(*walker, k.score);
        CustomerTestSeam::SickeningSoon(*walker, 0.1f, 0.3f);
        CustomerTestSeam::CarryTray(*walker, RpClump_Clone(scene->Assets().TrayModel()));
        EXPECT_EQ(TickUntilState(walker, CustomerState::Sick, 1.0f), k.sick);
        EXPECT_EQ(CustomerTestSeam::Tray(*walker) == nullptr, k.sick);
        Done(walker);
    }
}

// One spray of 0.3 s for each time the head goes steeply down during
// "throwup"; the first puts vomit ahead of a customer who has stood at the
// counter, and only then.
TEST_F(CustomerOnTheWayTest, ThrowingUpPulsesWithEachNod) {
    for (int doorPass : {1, 0}) {
        SCOPED_TRACE(doorPass);
        MarkFloor(0, 0);
        const size_t decalsBefore = scene->Mess().Decals().size();
        Patron* c = WalkingOut();
        ASSERT_NE(c, nullptr);
        const size_t comments = shop->GetEventLog().size();
        // It turns back at the entrance, where the doors would count its
        // passages instead.
        ShopSceneTestSeam::KeepFirstDoors(*scene, 0);
        c->RecordDoorPass(doorPass);
        CustomerTestSeam::ServedWithScore(*c, -10);
        CustomerTestSeam::SickeningSoon(*c, 0.1f, 0.2f);
        ASSERT_TRUE(TickUntilState(c, CustomerState::Sick, 1.0f));
        int pulses = 0;
        int nods = 0;
        bool down = false;
        const float dt = 1.0f / 30.0f;
        for (int frame = 0; frame < 200 && c->State() == CustomerState::Sick; ++frame) {
            const float before = CustomerTestSeam::VomitPulseTimer(*c);
            scene->Tick(dt);
            if (before == 0.3f && CustomerTestSeam::VomitPulseTimer(*c) < before) ++pulses;
            const float headDown = -c->GetBoneMatrix(0)->at.y;
            const bool nowDown =
                CustomerTestSeam::ThrowingUp(*c) && headDown > 0.9f && headDown < 1.0f;
            nods += nowDown && !down ? 1 : 0;
            down = nowDown;
            if (CustomerTestSeam::ThrowingUp(*c) && c->State() == CustomerState::Sick) {
                EXPECT_TRUE(CustomerTestSeam::Vomit(*c).IsEnabled());
            }
        }
        EXPECT_GE(nods, 1);
        EXPECT_EQ(pulses, nods);
        EXPECT_TRUE(CustomerTestSeam::WasSick(*c));
        // Ahead of the entrance the vomit lies on the street: its block is
        // marked with its decal, and nothing is put down before the counter.
        const size_t decalsPut = scene->Mess().Decals().size() - decalsBefore;
        EXPECT_EQ(decalsPut, doorPass == 1 ? 1u : 0u);
        EXPECT_EQ(CountVomitBlocks(), int(decalsPut));
        EXPECT_FALSE(CustomerTestSeam::Vomit(*c).IsEnabled());
        EXPECT_FLOAT_EQ(c->VisitProfile()->GetMood(), 100.0f);
        EXPECT_EQ(c->ServiceScore(), CustomerTestSeam::SicknessThreshold(*c));
        EXPECT_EQ(c->WalkAnimation(), "walksick");
        // The second walk out is not judged again.
        Tick();
        EXPECT_EQ(c->State(), CustomerState::Walking);
        EXPECT_EQ(c->StateAfterWalk(), CustomerState::Gone);
        EXPECT_EQ(shop->GetEventLog().size(), comments);
        Done(c);
    }
}

// The first flag slips on vomit only, the second on any mess; never while
// a mini-game runs. Leaving customers slip too.
TEST_F(CustomerOnTheWayTest, SlipsByTheClumsyFlags) {
    struct Case {
        uint8_t slipsOnVomit;
        uint8_t slipsOnAnyMess;
        uint8_t vomit;
        uint8_t mess;
        bool miniGame;
        bool slips;
    };
    const Case cases[] = {
        {1, 0, 1, 1, false, true}, {1, 0, 0, 1, false, false}, {0, 1, 0, 1, false, true},
        {0, 1, 1, 0, false, true}, {0, 0, 1, 1, false, false}, {1, 1, 1, 1, true, false},
    };
    FakeMiniGameHost host;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.slipsOnVomit) << int(k.slipsOnAnyMess) << " vomit "
                                        << int(k.vomit) << " mess " << int(k.mess));
        MarkFloor(0, 0);
        Patron* c = WalkingOut();
        ASSERT_NE(c, nullptr);
        CustomerTestSeam::Clumsy(*c, k.slipsOnVomit != 0, k.slipsOnAnyMess != 0);
        CustomerTestSeam::CarryTray(*c, RpClump_Clone(scene->Assets().TrayModel()));
        MarkFloor(k.vomit, k.mess);
        GetShopProcess().runningHost = k.miniGame ? &host : nullptr;
        Tick(2);
        GetShopProcess().runningHost = nullptr;
        EXPECT_EQ(c->State() == CustomerState::Slipped, k.slips);
        if (k.slips) {
            EXPECT_FALSE(CustomerTestSeam::SlipsOnVomit(*c));
            EXPECT_FALSE(CustomerTestSeam::SlipsOnAnyMess(*c));
            EXPECT_EQ(CustomerTestSeam::Tray(*c), nullptr);
            EXPECT_EQ(c->IdleAnimation(), "slipup");
        }
        MarkFloor(0, 0);
        Done(c);
    }
}

// Up again after "slipup" (1.5 s, 1.2 of it not waited), telling the girl
// on her way not to come; or lying up to 30 s more for her, until helped.
TEST_F(CustomerOnTheWayTest, ASlippedCustomerWaitsForHelpOrCancelsIt) {
    Patron* c = WalkingOut();
    ASSERT_NE(c, nullptr);
    CustomerTestSeam::Clumsy(*c, false, true);
    MarkFloor(0, 1);
    Tick();
    MarkFloor(0, 0);
    ASSERT_EQ(c->State(), CustomerState::Slipped);
    WorkerTestSeam::OnTheWayToCalm(*girl, c);
    ASSERT_TRUE(TickUntil([&] { return c->State() != CustomerState::Slipped; }, 0.6f));
    ASSERT_FALSE(girl->messages.empty());
    EXPECT_EQ(girl->messages.back().type, MsgCancelHelp);
    Tick();
    EXPECT_EQ(c->State(), CustomerState::Walking);
    EXPECT_EQ(shop->GetEventLog().size(), 1u);
    Done(c);

    girl->messages.clear();
    WorkerTestSeam::OnTheWayToCalm(*girl, nullptr);
    c = WalkingOut();
    ASSERT_NE(c, nullptr);
    CustomerTestSeam::Clumsy(*c, false, true);
    MarkFloor(0, 1);
    Tick();
    MarkFloor(0, 0);
    ASSERT_EQ(c->State(), CustomerState::Slipped);
    const ActorMessage coming = ActorMessage::Plain(MsgHelpComing);
    c->OnMessage(&coming);
    Tick(50);
    EXPECT_EQ(c->State(), CustomerState::Slipped);
    const ActorMessage helped = ActorMessage::Plain(MsgHelpedUp);
    c->OnMessage(&helped);
    Tick();
    EXPECT_EQ(c->State(), CustomerState::Leave);
    EXPECT_TRUE(c->WasHelpedUp());
    EXPECT_TRUE(girl->messages.empty());
}

TEST_F(CustomerOnTheWayTest, AFollowerKeepsToItsLeader) {
    Patron* leader = Request();
    ASSERT_NE(leader, nullptr);
    Patron* follower = nullptr;
    ASSERT_TRUE(scene->RequestCustomer(0, point, &follower, leader));
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->State(), CustomerState::Follow);
    EXPECT_EQ(follower->EntranceUsed(), leader->EntranceUsed());
    Tick(5);
    ActorTestSeam::PutInState(*leader, CustomerState::Receive);
    Tick();
    EXPECT_EQ(follower->State(), CustomerState::Receive);

    // Without its leader it walks back out, judged once.
    ActorTestSeam::PutInState(*follower, CustomerState::Follow);
    leader->ReleaseFollowers();
    const size_t comments = shop->GetEventLog().size();
    Tick();
    EXPECT_EQ(follower->State(), CustomerState::Walking);
    EXPECT_EQ(follower->StateAfterWalk(), CustomerState::Gone);
    EXPECT_TRUE(follower->IsLeaving());
    EXPECT_EQ(shop->GetEventLog().size(), comments + 1);
}

// Whoever goes first, nobody keeps a pointer to it: a follower removed
// before its leader leaves the leader's group and the queue, and the girl
// serving a removed customer lets it go (the sanitizer sees the rest).
TEST_F(CustomerOnTheWayTest, ARemovedCustomerLeavesNoPointerBehind) {
    Patron* leader = Request();
    ASSERT_NE(leader, nullptr);
    Patron* follower = nullptr;
    ASSERT_TRUE(scene->RequestCustomer(0, point, &follower, leader));
    ASSERT_NE(follower, nullptr);
    ASSERT_EQ(leader->Followers().size(), 1u);
    ActorTestSeam::PutInState(*follower, CustomerState::Gone);
    Tick();
    EXPECT_TRUE(leader->Followers().empty());
    EXPECT_EQ(std::count(point->Queue().begin(), point->Queue().end(), follower), 0);
    WorkerTestSeam::BusyWith(*girl, leader);
    ActorTestSeam::PutInState(*leader, CustomerState::Gone);
    Tick();
    EXPECT_TRUE(scene->Customers().All().empty());
    EXPECT_TRUE(point->Queue().empty());
    EXPECT_EQ(point->LastInLine(), nullptr);
    EXPECT_EQ(girl->ServedCustomer(), nullptr);
}

}  // namespace
}  // namespace shop_test
