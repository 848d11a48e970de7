#include "framework/scene/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "framework/scene/path_grid.h"
#include "tests/support/path_list_search.h"

namespace {

using Cell = test::CellXY;
using test::PathRoute;

// A walk area: cells inside the grid and not blocked may be entered.
struct Area {
    PathGrid grid;

    Area(int32_t rows, int32_t columns) { EXPECT_TRUE(grid.Create(rows, columns)); }
    void Block(int32_t x, int32_t y) { grid.rows[y][x].blocked = 1; }

    static int32_t Valid(const PathNode*, const PathNode* to, void* data) {
        return test::PathGridOpen(static_cast<Area*>(data)->grid, to->x, to->y);
    }
    void Attach(PathFinder& finder) {
        finder.validFn = Valid;
        finder.userData = this;
        finder.keyStride = grid.rowCount;
    }
};

std::vector<Cell> Cells(const PathNode* list) {
    std::vector<Cell> cells;
    for (; list != nullptr; list = list->listLink) cells.emplace_back(list->x, list->y);
    return cells;
}

TEST(PathFinder, StartOnTheGoalIsARouteOfOneCell) {
    PathFinder finder;
    finder.keyStride = 8;
    finder.Begin(3, 4, 3, 4);
    EXPECT_EQ(finder.Step(), 1);
    ASSERT_NE(finder.result, nullptr);
    EXPECT_EQ(PathRoute(finder.result), (std::vector<Cell>{{3, 4}}));
    EXPECT_EQ(finder.result->successorCount, 0);
}

TEST(PathFinder, RouteStepsToNeighboursFromStartToGoal) {
    Area area(6, 6);
    for (int32_t y = 0; y < 5; ++y) area.Block(3, y);  // a wall with a gap at the bottom row
    PathFinder finder;
    area.Attach(finder);
    ASSERT_TRUE(finder.FindPath(0, 0, 5, 0));
    const std::vector<Cell> route = PathRoute(finder.result);
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), (Cell{0, 0}));
    EXPECT_EQ(route.back(), (Cell{5, 0}));
    for (size_t i = 1; i < route.size(); ++i) {
        EXPECT_LE(std::abs(route[i].first - route[i - 1].first), 1);
        EXPECT_LE(std::abs(route[i].second - route[i - 1].second), 1);
        EXPECT_EQ(area.grid.rows[route[i].second][route[i].first].blocked, 0);
    }
    EXPECT_EQ(finder.result->g, static_cast<int32_t>(route.size()) - 1);
}

TEST(PathFinder, SurroundedGoalIsNotFound) {
    Area area(7, 7);
    for (int32_t x = 3; x <= 5; ++x)
        for (int32_t y = 3; y <= 5; ++y)
            if (x != 4 || y != 4) area.Block(x, y);
    PathFinder finder;
    area.Attach(finder);
    EXPECT_FALSE(finder.FindPath(0, 0, 4, 4));
    EXPECT_EQ(finder.result, nullptr);
    EXPECT_EQ(finder.open, nullptr);
}

// Neighbours are offered column offset outer, row offset inner; the open list
// is ordered by f with the most recent of equal f first.
TEST(PathFinder, OpenListOrderAfterTheFirstExpansion) {
    PathFinder finder;
    finder.keyStride = 100;
    finder.Begin(5, 5, 10, 5);
    ASSERT_EQ(finder.Step(), 0);
    EXPECT_EQ(Cells(finder.open),
              (std::vector<Cell>{{6, 5}, {6, 6}, {6, 4}, {5, 6}, {5, 4}, {4, 5}, {4, 6}, {4, 4}}));
    EXPECT_EQ(Cells(finder.closed), (std::vector<Cell>{{5, 5}}));
}

// (1, 1) costs 50 from the start, 1 from (1, 0): it gets the lower g, f and
// the new parent but keeps its place behind (0, 1), which a fresh insertion
// of equal f would have put it in front of.
TEST(PathFinder, OpenNodeReachedMoreCheaplyKeepsItsPlace) {
    Area area(2, 5);
    PathFinder finder;
    area.Attach(finder);
    finder.costFn = [](const PathNode* from, const PathNode* to, void*) {
        return from->x == 0 && from->y == 0 && to->x == 1 && to->y == 1 ? 50 : 1;
    };
    finder.Begin(0, 0, 4, 0);
    ASSERT_EQ(finder.Step(), 0);
    ASSERT_EQ(Cells(finder.open), (std::vector<Cell>{{1, 0}, {0, 1}, {1, 1}}));
    ASSERT_EQ(finder.Step(), 0);
    EXPECT_EQ(Cells(finder.open), (std::vector<Cell>{{2, 0}, {2, 1}, {0, 1}, {1, 1}}));
    const PathNode* dear = finder.open->listLink->listLink->listLink;
    EXPECT_EQ(dear->g, 2);
    EXPECT_EQ(dear->f, 2 + 4);
    EXPECT_EQ(dear->parent, finder.closed);  // (1, 0)
}

// Every step costs 1; after a search no closed node's successor may cost
// more than the node plus a step: a closed node whose cost dropped has
// handed the saving on. The Manhattan estimate with unit diagonals makes
// closed nodes cheaper later on these grids.
TEST(PathFinder, SavingsReachEverySuccessorOfAClosedNode) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Area area(12, 12);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                if (random() % 4 == 0) area.Block(x, y);
        area.grid.rows[0][0].blocked = area.grid.rows[11][11].blocked = 0;
        PathFinder finder;
        area.Attach(finder);
        finder.FindPath(0, 0, 11, 11);
        for (const PathNode* node = finder.closed; node != nullptr; node = node->listLink) {
            for (int32_t i = 0; i < node->successorCount; ++i)
                ASSERT_LE(node->successors[i]->g, node->g + 1) << "round " << round;
        }
    }
}

TEST(PathFinder, WithoutANeighbourTestKeysRepeatOutsideTheStride) {
    PathFinder finder;
    finder.keyStride = 2;
    finder.Begin(0, 0, 5, 5);
    ASSERT_EQ(finder.Step(), 0);
    const std::vector<Cell> open = Cells(finder.open);
    // (0, -1) has the key of (-1, 1) and (1, -1) that of (0, 1): each is
    // taken for the node made before it.
    EXPECT_EQ(open, (std::vector<Cell>{{1, 1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
    EXPECT_EQ(finder.closed->successorCount, 8);
}

// A goal walled off in a grid larger than the pool: the search stops when
// the pool runs out, and the next search starts afresh.
TEST(PathFinder, ExhaustedPoolEndsTheSearch) {
    Area area(128, 128);
    for (int32_t i = 100; i < 128; ++i) area.Block(i, 100), area.Block(100, i);
    PathFinder finder;
    area.Attach(finder);
    EXPECT_FALSE(finder.FindPath(0, 0, 127, 127));
    EXPECT_EQ(finder.result, nullptr);
    EXPECT_EQ(finder.open, nullptr);
    EXPECT_EQ(finder.Step(), -1);
    ASSERT_TRUE(finder.FindPath(0, 0, 3, 0));
    EXPECT_EQ(PathRoute(finder.result).size(), 4u);
}

TEST(PathFinder, DestroyingAnyFinderInvalidatesEveryResult) {
    PathFinder first;
    first.keyStride = 100;
    ASSERT_TRUE(first.FindPath(0, 0, 6, 0));
    const PathNode* goal = first.result;
    { PathFinder passing; }
    PathFinder second;
    second.keyStride = 100;
    ASSERT_TRUE(second.FindPath(50, 50, 50, 50));
    // The pool was handed out afresh: the first finder's start node now holds
    // the second search's start.
    EXPECT_EQ(PathRoute(goal).front(), (Cell{50, 50}));
}

// The finder must close the same cells in the same order and return the
// same route as the search first written, whose open list was a vector
// walked on every insertion: on grids of every size from a corridor to 40 x
// 40 and densities from open floor to a maze.
TEST(PathFinder, SearchesAsTheListScanDoes) {
    std::mt19937 random(11);
    int found = 0;
    for (int round = 0; round < 2000; ++round) {
        const int32_t rows = 1 + int32_t(random() % 40), columns = 1 + int32_t(random() % 40);
        const uint32_t blockedOneIn = 2 + random() % 8;
        Area area(rows, columns);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < columns; ++x)
                if (random() % blockedOneIn == 0) area.Block(x, y);
        const int32_t startX = random() % columns, startY = random() % rows;
        const int32_t goalX = random() % columns, goalY = random() % rows;
        area.grid.rows[startY][startX].blocked = 0;
        const test::PathSearchTrace expected =
            test::ListPathSearch(area.grid, goalX, goalY).Run(startX, startY);
        ASSERT_EQ(test::FinderPathSearch(area.grid, startX, startY, goalX, goalY), expected)
            << "round " << round;
        found += expected.found;
    }
    EXPECT_GT(found, 500);  // the rounds reach their goal often enough to compare routes
}

// Searches whose open list grows to hundreds of nodes: from the middle of
// a large grid of rooms towards a goal walled in, every cell reachable is
// tried until the pool runs out. The same order there too, where the list
// grows past the length where it is indexed.
TEST(PathFinder, LongOpenListsKeepTheListScansOrder) {
    std::mt19937 random(3);
    int indexed = 0;
    for (int round = 0; round < 12; ++round) {
        const int32_t side = 200 + int32_t(random() % 56);
        const uint32_t blockedOneIn = 5 + random() % 3;
        Area area(side, side);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                if (random() % blockedOneIn == 0) area.Block(x, y);
        // Walls every 32 cells with a gap every 16: rooms the search floods
        // side by side, so its open list runs along many doors at once.
        for (int32_t wall = 32; wall < side; wall += 32)
            for (int32_t along = 0; along < side; ++along)
                if (along % 16 != 8) area.Block(wall, along), area.Block(along, wall);
        // The goal walled in a few rooms away from the start.
        const int32_t start = side / 2, goal = start - 40 + int32_t(random() % 80);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) area.Block(goal + dx, 20 + dy);
        area.grid.rows[20][goal].blocked = 0;
        area.grid.rows[start][start].blocked = 0;
        test::ListPathSearch reference(area.grid, goal, 20);
        const test::PathSearchTrace expected = reference.Run(start, start);
        ASSERT_EQ(test::FinderPathSearch(area.grid, start, start, goal, 20), expected)
            << "round " << round;
        indexed += reference.PeakOpen() > size_t(kPathOpenTreeFrom);
    }
    EXPECT_GE(indexed, 2);  // rounds whose list was indexed, compared all through
}

}  // namespace
