#pragma once
// A* over grid cells. Whether a cell may be entered and what a step costs are
// the owner's callbacks; every finder draws its nodes from one pool of 12000
// that each search resets, so one search runs at a time and a result is read
// before the next search of any finder begins.

#include <cstdint>

struct PathNode {
    int32_t f;  // g + h; the open list is ordered by it
    int32_t g;  // best known cost from the start
    int32_t h;  // Manhattan distance to the goal
    int32_t x;  // column
    int32_t y;  // row
    int32_t successorCount;
    int32_t key;  // y + x * key stride
    PathNode* stackLink;
    PathNode* parent;  // null for the start node
    PathNode* listLink;
    PathNode* successors[8];
};

// `to` is a temporary holding only x and y while a node is expanded.
using PathCostFn = int32_t (*)(const PathNode* from, const PathNode* to, void* userData);
using PathValidFn = int32_t (*)(const PathNode* from, const PathNode* candidate, void* userData);

inline constexpr int32_t kPathPoolNodes = 12000;
// Past this many open nodes the open list is indexed by a tree; below it a
// walk from the front finds a node's place sooner than the tree's upkeep pays
// back. Searches toward a reachable goal seldom pass it (from 128 the tree
// cost them a fifth on large grids); one that must close all it can reach on
// a large grid does, and there the tree pays.
inline constexpr int32_t kPathOpenTreeFrom = 512;

class PathFinder {
public:
    PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;
    // Resets the pool: every finder's result becomes invalid.
    virtual ~PathFinder();

    // True with `result` the goal node (parents lead back to the start),
    // false with a null result when the goal cannot be reached or the pool
    // runs out.
    bool FindPath(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY);
    void Begin(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY);
    // One cycle: -1 when the search is over without the goal, 1 when the node
    // taken is the goal, 0 after expanding it.
    int32_t Step();

    static void ResetPool();
    // Once, at the application's shutdown.
    static void FreePool();

    PathCostFn costFn = nullptr;    // null: every step costs 1
    PathValidFn validFn = nullptr;  // null: every neighbour may be entered
    void* reserved[2] = {nullptr, nullptr};
    void* userData = nullptr;
    int32_t keyStride = 0;  // the searched grid's row count
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t goalX = 0;
    int32_t goalY = 0;
    int32_t goalKey = 0;
    // First of the open list: ascending f as inserted, equal f most recent
    // first; a node whose f drops keeps its place.
    PathNode* open = nullptr;
    PathNode* closed = nullptr;  // most recent first
    PathNode* result = nullptr;
    PathNode* stack = nullptr;  // nodes whose successors still need re-costing

private:
    PathNode* AllocNode(int32_t x, int32_t y, int32_t key);
    // The node of that key on the open or the closed list, null when it is
    // on neither; an index by key stands in for scanning the lists.
    static PathNode* FindInList(int32_t key);
    void InsertOpen(PathNode* node);
    PathNode* CloseBest();
    void Expand(PathNode* node);
    void ConsiderNeighbour(PathNode* node, const PathNode& candidate);
    void LowerCost(PathNode* node, PathNode* parent, int32_t g);
    void PropagateCost(PathNode* node);
    void RecostSuccessors(PathNode* node);
    void PushStack(PathNode* node);
    PathNode* PopStack();
    int32_t StepCost(const PathNode* from, const PathNode* to) const;
    int32_t Key(int32_t x, int32_t y) const { return y + x * keyStride; }
    int32_t Estimate(int32_t x, int32_t y) const;

    bool exhausted_ = false;  // the pool ran out during this search
};
