#include "framework/scene/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "framework/scene/path_grid.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

// A walk area: cells inside the grid and not blocked may be entered.
struct Area {
    PathGrid grid;

    Area(int32_t rows, int32_t columns) { EXPECT_TRUE(grid.Create(rows, columns)); }
    void Block(int32_t x, int32_t y) { grid.rows[y][x].blocked = 1; }

    static int32_t Valid(const PathNode*, const PathNode* to, void* data) {
        const PathGrid& grid = static_cast<Area*>(data)->grid;
        return to->x >= 0 && to->y >= 0 && to->x < grid.columnCount && to->y < grid.rowCount &&
               grid.rows[to->y][to->x].blocked == 0;
    }
    void Attach(PathFinder& finder) {
        finder.validFn = Valid;
        finder.userData = this;
        finder.keyStride = grid.rowCount;
    }
};

std::vector<Cell> Route(const PathNode* node) {
    std::vector<Cell> cells;
    for (; node != nullptr; node = node->parent) cells.insert(cells.begin(), {node->x, node->y});
    return cells;
}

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
    EXPECT_EQ(Route(finder.result), (std::vector<Cell>{{3, 4}}));
    EXPECT_EQ(finder.result->successorCount, 0);
}

TEST(PathFinder, RouteStepsToNeighboursFromStartToGoal) {
    Area area(6, 6);
    for (int32_t y = 0; y < 5; ++y) area.Block(3, y);  // a wall with a gap at the bottom row
    PathFinder finder;
    area.Attach(finder);
    ASSERT_TRUE(finder.FindPath(0, 0, 5, 0));
    const std::vector<Cell> route = Route(finder.result);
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
    EXPECT_EQ(Route(finder.result).size(), 4u);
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
    EXPECT_EQ(Route(goal).front(), (Cell{50, 50}));
}

// The search as first written, its open and closed lists scanned by key:
// the finder must close the same cells in the same order and return the
// same route.
struct ListSearch {
    struct Node {
        int32_t f, g, h, x, y, key;
        Node* parent;
        std::vector<Node*> successors;
    };
    const Area& area;
    int32_t goalX, goalY;
    std::vector<Node> nodes;
    std::vector<Node*> open, closed;

    static Node* Find(const std::vector<Node*>& list, int32_t key) {
        for (Node* node : list)
            if (node->key == key) return node;
        return nullptr;
    }
    int32_t Key(int32_t x, int32_t y) const { return y + x * area.grid.rowCount; }
    Node* Make(int32_t x, int32_t y, int32_t g, Node* parent) {
        const int32_t h = std::abs(goalX - x) + std::abs(goalY - y);
        nodes.push_back(Node{g + h, g, h, x, y, Key(x, y), parent, {}});
        Node* node = &nodes.back();
        auto at = open.begin();
        while (at != open.end() && (*at)->f < node->f) ++at;
        open.insert(at, node);
        return node;
    }
    void Propagate(Node* from) {
        std::vector<Node*> stack{from};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            for (Node* successor : node->successors) {
                if (node->g + 1 >= successor->g) continue;
                successor->g = node->g + 1;
                successor->f = successor->g + successor->h;
                successor->parent = node;
                stack.push_back(successor);
            }
        }
    }
    // The closed cells in closing order, and the route (empty: no route).
    std::pair<std::vector<Cell>, std::vector<Cell>> Run(int32_t startX, int32_t startY) {
        nodes.reserve(kPathPoolNodes);
        Make(startX, startY, 0, nullptr);
        std::vector<Cell> order;
        while (!open.empty()) {
            Node* node = open.front();
            open.erase(open.begin());
            closed.push_back(node);
            order.emplace_back(node->x, node->y);
            if (node->key == Key(goalX, goalY)) {
                std::vector<Cell> route;
                for (const Node* at = node; at != nullptr; at = at->parent)
                    route.insert(route.begin(), {at->x, at->y});
                return {order, route};
            }
            for (int32_t dx = -1; dx <= 1; ++dx) {
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    PathNode candidate{};
                    candidate.x = node->x + dx;
                    candidate.y = node->y + dy;
                    if ((dx == 0 && dy == 0) ||
                        !Area::Valid(nullptr, &candidate, const_cast<Area*>(&area)))
                        continue;
                    const int32_t key = Key(candidate.x, candidate.y);
                    Node* known = Find(open, key);
                    const bool wasClosed =
                        known == nullptr && (known = Find(closed, key)) != nullptr;
                    if (known == nullptr) {
                        node->successors.push_back(
                            Make(candidate.x, candidate.y, node->g + 1, node));
                        continue;
                    }
                    node->successors.push_back(known);
                    if (node->g + 1 >= known->g) continue;
                    known->g = node->g + 1;
                    known->f = known->g + known->h;
                    known->parent = node;
                    if (wasClosed) Propagate(known);
                }
            }
        }
        return {order, {}};
    }
};

TEST(PathFinder, SearchesAsTheListScanDoes) {
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        Area area(24, 24);
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 24; ++x)
                if (random() % 4 == 0) area.Block(x, y);
        const int32_t startX = random() % 24, startY = random() % 24;
        const int32_t goalX = random() % 24, goalY = random() % 24;
        area.grid.rows[startY][startX].blocked = 0;
        ListSearch reference{area, goalX, goalY, {}, {}, {}};
        const auto [order, route] = reference.Run(startX, startY);

        PathFinder finder;
        area.Attach(finder);
        const bool found = finder.FindPath(startX, startY, goalX, goalY);
        std::vector<Cell> closedOrder = Cells(finder.closed);
        std::reverse(closedOrder.begin(), closedOrder.end());
        EXPECT_EQ(found, !route.empty()) << "round " << round;
        EXPECT_EQ(closedOrder, order) << "round " << round;
        if (found) {
            EXPECT_EQ(Route(finder.result), route) << "round " << round;
        }
    }
}

}  // namespace
