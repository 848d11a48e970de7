// Choosing among serve points and chairs, on records made by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/fakes/fake_characters.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/customer_test_seam.h"
#include "tests/support/shop/test_shop_scene.h"

namespace {

// Fills a scene with serve points, customers and tables made by hand and checks which of them the
// scene picks. The first fixture sets up staffed points with queues, for finding the least busy
// one and for adding up the mood of those in line. The second sets up tables with some chairs
// taken, for seating a group or a single customer. The picks are compared by address with the
// objects the scene holds, so a test must add its points or tables before it works out what to
// expect.
class ServePoints : public ::testing::Test {
protected:
    ServePoint* AddPoint(bool taken, size_t queued) {
        scene.Grids().AddServePoint(std::make_unique<ServePoint>());
        // The scene owns the point. The raw pointer stays good while more are added, as the list
        // holds pointers and not the points themselves.
        ServePoint* point = scene.Grids().Points().back().get();
        if (taken) point->Take();
        // The same patron joins over and over, and each time counts as one more waiting.
        for (size_t i = 0; i < queued; ++i) point->Join(&waiting);
        return point;
    }
    // A queued customer of that mood, in the queue chain or not.
    FakePatron* Queue(ServePoint* point, float mood, bool chained) {
        auto customer = std::make_unique<FakePatron>();
        // The profile has to exist before the mood is written through it on the next line.
        CustomerTestSeam::GiveProfile(*customer);
        customer->VisitProfile()->mood = mood;
        customer->SetServePoint(point);
        // A customer in the chain is linked to itself, which is enough to give it a neighbour; one
        // outside gets null.
        ActorTestSeam::LineUpBehind(*customer, chained ? customer.get() : nullptr);
        point->Join(customer.get());
        // Moving the pointer does not move the customer, so the address handed to Join stays
        // right.
        customers.push_back(std::move(customer));
        return customers.back().get();
    }

    shop_test::TestShopScene scene;
    FakePatron waiting;
    std::vector<std::unique_ptr<FakePatron>> customers;
};

TEST_F(ServePoints, TheLeastBusyIsStaffedAndHasFewerThanFiveWaiting) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, size_t>> points;  // taken, queued
        int expected;                                 // index, -1 none
    };
    // Five is the first length that is refused: a staffed point with four waiting is still chosen.
    // An unstaffed one loses even with an empty queue.
    const Case cases[] = {
        {"none", {}, -1},
        {"unstaffed points are ignored", {{false, 0}, {true, 3}}, 1},
        {"five waiting is too many", {{true, 5}, {true, 4}}, 1},
        {"all full", {{true, 5}, {true, 7}}, -1},
        {"the first of equals", {{true, 2}, {true, 1}, {true, 1}}, 1},
    };
    for (const Case& c : cases) {
        // Emptied for each case, because the expected index counts from the first point of that
        // case.
        scene.Grids().ClearServePoints();
        for (const auto& [taken, queued] : c.points) AddPoint(taken, queued);
        ServePoint* expected =
            c.expected < 0 ? nullptr : scene.Grids().Points()[size_t(c.expected)].get();
        EXPECT_EQ(scene.FindLeastBusyServePoint(), expected) << c.what;
    }
}

TEST_F(ServePoints, QueueMoodCountsChainedCustomersOfStaffedPoints) {
    ServePoint* first = AddPoint(true, 0);
    ServePoint* second = AddPoint(true, 0);
    ServePoint* unstaffed = AddPoint(false, 0);
    Queue(first, 100.0f, true);
    Queue(first, 50.0f, false);
    Queue(second, 30.0f, true);
    FakePatron* behind = Queue(second, 20.0f, false);
    // This one has nobody behind, only somebody ahead, and that is enough to be counted.
    ActorTestSeam::LineUpAhead(*behind, &waiting);
    Queue(unstaffed, 200.0f, true);
    struct Case {
        int index;
        float sum;
        int count;
    };
    // Index -1 adds up all staffed points: 100 + 30 + 20 = 150 from 3 customers. The 50 has no
    // link and the 200 stands at an unstaffed point, so both are left out. An index past the last
    // point gives 0.
    for (const Case& c : {Case{-1, 150.0f, 3}, Case{0, 100.0f, 1}, Case{1, 50.0f, 2},
                          Case{2, 0.0f, 0}, Case{9, 0.0f, 0}}) {
        // Starts at -1 so that a count the call never wrote would show, even where 0 is expected.
        int count = -1;
        EXPECT_EQ(scene.GetQueueMood(c.index, &count), c.sum) << c.index;
        EXPECT_EQ(count, c.count) << c.index;
    }
}

class Chairs : public ::testing::Test {
protected:
    // A table of chairs, the first `occupied` of them taken.
    void AddTable(int chairs, int occupied) {
        std::vector<std::unique_ptr<Chair>> table;
        for (int i = 0; i < chairs; ++i) {
            table.push_back(std::make_unique<Chair>(&seat, nullptr));
            table.back()->SetOccupied(i < occupied);
        }
        scene.Grids().AddTable(std::move(table));
    }
    // Gives the number of chairs at the table this chair belongs to, taken ones included, or -1 if
    // no table has it. The tests use the size to tell tables apart.
    int FreeAt(const Chair* chair) const {
        for (const auto& table : scene.Grids().Tables()) {
            for (const auto& seatAt : table) {
                if (seatAt.get() == chair) return int(table.size());
            }
        }
        return -1;
    }

    // One matrix, unrotated and at the origin, serves all chairs. Members are destroyed in reverse
    // order, so being declared before the scene lets it outlive the tables that were given its
    // address.
    RwXformMatrix seat{{1, 0, 0}, 3, {0, 1, 0}, 0, {0, 0, 1}, 0, {0, 0, 0}, 0};
    shop_test::TestShopScene scene;
};

TEST_F(Chairs, AGroupSitsAtATableWithRoomForAllOfIt) {
    // Several seeds, so that the result does not hang on one lucky draw.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        scene.Grids().ClearTables();
        AddTable(2, 0);
        // Four of the six are free, so a group of 3 fits here but not at the table of two.
        AddTable(6, 2);
        std::srand(seed);
        std::vector<Chair*> group;
        Chair* last = scene.ChooseChairs(&group, 3);
        ASSERT_NE(last, nullptr) << seed;
        ASSERT_EQ(group.size(), 3u) << seed;
        // The returned chair is also the last one in the list, not an extra seat.
        EXPECT_EQ(group.back(), last);
        for (const Chair* chair : group) {
            EXPECT_EQ(FreeAt(chair), 6) << seed;
            EXPECT_FALSE(chair->IsOccupied());
        }
    }
}

TEST_F(Chairs, ACustomerAloneTakesTheFirstFreeChairOfTheEmptiestTable) {
    AddTable(4, 3);
    AddTable(4, 1);
    std::srand(5);
    Chair* chair = scene.ChooseChairs(nullptr, 1);
    ASSERT_NE(chair, nullptr);
    EXPECT_FALSE(chair->IsOccupied());
    for (const auto& table : scene.Grids().Tables()) {
        if (table[0].get() != chair && table[1].get() != chair) continue;
        // Chair 0 is taken at both tables, so the first free one at the table with three free is
        // chair 1.
        EXPECT_EQ(table[1].get(), chair) << "the first free of the table with one taken";
    }
    // Choosing does not mark the chair as taken, so a second call gives the same one until the
    // caller occupies it.
    EXPECT_EQ(scene.ChooseChairs(nullptr, 1), chair) << "claiming is the caller's";
}

TEST_F(Chairs, NoTableWithRoomGivesNoChair) {
    std::vector<Chair*> group;
    // With no tables at all the answer is null as well.
    EXPECT_EQ(scene.ChooseChairs(&group, 2), nullptr);
    AddTable(3, 2);
    AddTable(2, 1);
    // Each table has one free chair, two in all, but a group is not split over tables.
    EXPECT_EQ(scene.ChooseChairs(&group, 2), nullptr);
    // A failed choice must not leave a partly filled list behind.
    EXPECT_TRUE(group.empty());
}

}  // namespace
