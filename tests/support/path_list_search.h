#pragma once
// The grid search as first written, its open list a vector walked on every
// insertion and its nodes found by key, beside the same search through the
// engine's `PathFinder`: both over a `PathGrid` whose unblocked cells may be
// entered, every step costing 1, both ending when they need more nodes than
// the pool holds. Tests compare the cells each closes, in order, and the
// routes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/scene/path_finder.h"
#include "framework/scene/path_grid.h"

namespace test {

using CellXY = std::pair<int32_t, int32_t>;

struct PathSearchTrace {
    bool found = false;
    std::vector<CellXY> closedOrder;
    std::vector<CellXY> route;  // start to goal; empty when not found

    bool operator==(const PathSearchTrace&) const = default;
};

inline bool PathGridOpen(const PathGrid& grid, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < grid.columnCount && y < grid.rowCount &&
           grid.rows[y][x].blocked == 0;
}

inline std::vector<CellXY> PathRoute(const PathNode* node) {
    std::vector<CellXY> cells;
    for (; node != nullptr; node = node->parent) cells.insert(cells.begin(), {node->x, node->y});
    return cells;
}

class ListPathSearch {
public:
    ListPathSearch(const PathGrid& grid, int32_t goalX, int32_t goalY)
        : grid_(grid), goalX_(goalX), goalY_(goalY) {}

    // The most nodes the open list held at once during Run.
    size_t PeakOpen() const { return peakOpen_; }

    PathSearchTrace Run(int32_t startX, int32_t startY) {
        nodes_.reserve(kPathPoolNodes);
        Make(startX, startY, 0, nullptr);
        PathSearchTrace trace;
        while (!open_.empty()) {
            Node* node = open_.front();
            open_.erase(open_.begin());
            node->closed = true;
            trace.closedOrder.emplace_back(node->x, node->y);
            if (node->key == Key(goalX_, goalY_)) {
                for (const Node* at = node; at != nullptr; at = at->parent)
                    trace.route.insert(trace.route.begin(), {at->x, at->y});
                trace.found = true;
                return trace;
            }
            if (!Expand(node)) return trace;  // out of nodes, as the finder's pool
        }
        return trace;
    }

private:
    struct Node {
        int32_t f, g, h, x, y, key;
        Node* parent;
        std::vector<Node*> successors;
        bool closed;
    };

    int32_t Key(int32_t x, int32_t y) const { return y + x * grid_.rowCount; }

    // Null once the pool's count of nodes is made.
    Node* Make(int32_t x, int32_t y, int32_t g, Node* parent) {
        if (nodes_.size() == size_t(kPathPoolNodes)) return nullptr;
        const int32_t h = std::abs(goalX_ - x) + std::abs(goalY_ - y);
        nodes_.push_back(Node{g + h, g, h, x, y, Key(x, y), parent, {}, false});
        Node* node = &nodes_.back();
        byKey_[node->key] = node;
        auto at = open_.begin();
        while (at != open_.end() && (*at)->f < node->f) ++at;
        open_.insert(at, node);
        peakOpen_ = std::max(peakOpen_, open_.size());
        return node;
    }

    // False when a new node could not be made.
    bool Expand(Node* node) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                const int32_t x = node->x + dx, y = node->y + dy;
                if ((dx == 0 && dy == 0) || !PathGridOpen(grid_, x, y)) continue;
                const auto known = byKey_.find(Key(x, y));
                if (known == byKey_.end()) {
                    Node* made = Make(x, y, node->g + 1, node);
                    if (made == nullptr) return false;
                    node->successors.push_back(made);
                    continue;
                }
                Node* other = known->second;
                node->successors.push_back(other);
                if (node->g + 1 >= other->g) continue;
                // Lowered in place: an open node keeps its place in the list.
                other->g = node->g + 1;
                other->f = other->g + other->h;
                other->parent = node;
                if (other->closed) Propagate(other);
            }
        }
        return true;
    }

    static void Propagate(Node* from) {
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

    const PathGrid& grid_;
    int32_t goalX_, goalY_;
    std::vector<Node> nodes_;
    std::vector<Node*> open_;
    std::unordered_map<int32_t, Node*> byKey_;
    size_t peakOpen_ = 0;
};

inline PathSearchTrace FinderPathSearch(const PathGrid& grid, int32_t startX, int32_t startY,
                                        int32_t goalX, int32_t goalY) {
    PathFinder finder;
    finder.validFn = [](const PathNode*, const PathNode* to, void* data) -> int32_t {
        return PathGridOpen(*static_cast<const PathGrid*>(data), to->x, to->y);
    };
    finder.userData = const_cast<PathGrid*>(&grid);
    finder.keyStride = grid.rowCount;
    PathSearchTrace trace;
    trace.found = finder.FindPath(startX, startY, goalX, goalY);
    for (const PathNode* node = finder.closed; node != nullptr; node = node->listLink)
        trace.closedOrder.emplace_back(node->x, node->y);
    std::reverse(trace.closedOrder.begin(), trace.closedOrder.end());  // most recent first
    if (trace.found) trace.route = PathRoute(finder.result);
    return trace;
}

}  // namespace test
