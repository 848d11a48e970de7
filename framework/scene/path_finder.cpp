#include "framework/scene/path_finder.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "framework/scene/path_open_list.h"

namespace {

// Nodes are handed out in order and taken back all at once. Beside them, an
// index from cell key to node for the current search: a cell has at most one
// node per search, so a lookup finds what a scan of both lists would, and
// whether the node is closed.
struct IndexSlot {
    uint32_t search;  // the search that filled the slot; others are empty
    int32_t key;
    PathNode* node;
};

constexpr uint32_t kIndexSlots = 32768;  // a power of two above twice the pool

struct NodePool {
    std::unique_ptr<PathNode[]> nodes;
    std::unique_ptr<IndexSlot[]> index;
    std::unique_ptr<uint8_t[]> closed;  // per node: taken from the open list
    std::unique_ptr<PathOpenList> open;
    PathNode* next = nullptr;
    uint32_t search = 1;
};

// Made before the application exists.
NodePool MakePool() {
    NodePool pool;
    pool.nodes.reset(new (std::nothrow) PathNode[kPathPoolNodes]());
    pool.index.reset(new (std::nothrow) IndexSlot[kIndexSlots]());
    pool.closed.reset(new (std::nothrow) uint8_t[kPathPoolNodes]());
    if (pool.nodes)
        pool.open.reset(new (std::nothrow)
                            PathOpenList(pool.nodes.get(), kPathPoolNodes, kPathOpenTreeFrom));
    if (!pool.index || !pool.closed || !pool.open || !pool.open->Ready()) return NodePool{};
    for (int32_t i = 0; i < kPathPoolNodes; ++i) pool.nodes[i].x = pool.nodes[i].y = -1;
    pool.next = pool.nodes.get();
    return pool;
}

NodePool gPool = MakePool();

IndexSlot* SlotOf(int32_t key) {
    uint32_t at = (static_cast<uint32_t>(key) * 2654435761u) & (kIndexSlots - 1);
    while (gPool.index[at].search == gPool.search && gPool.index[at].key != key)
        at = (at + 1) & (kIndexSlots - 1);
    return &gPool.index[at];
}

bool IsClosed(const PathNode* node) { return gPool.closed[node - gPool.nodes.get()] != 0; }

}  // namespace

PathFinder::PathFinder() = default;

PathNode* PathFinder::FindInList(int32_t key) {
    const IndexSlot* slot = SlotOf(key);
    return slot->search == gPool.search ? slot->node : nullptr;
}

PathFinder::~PathFinder() { ResetPool(); }

void PathFinder::ResetPool() {
    gPool.next = gPool.nodes.get();
    if (gPool.open) gPool.open->Clear();
    // A new search number empties the index; on its wrap the slots are cleared.
    if (++gPool.search == 0 && gPool.index != nullptr) {
        for (uint32_t i = 0; i < kIndexSlots; ++i) gPool.index[i].search = 0;
        gPool.search = 1;
    }
}

void PathFinder::FreePool() { gPool = NodePool{}; }

PathNode* PathFinder::AllocNode(int32_t x, int32_t y, int32_t key) {
    if (!gPool.nodes || gPool.next == gPool.nodes.get() + kPathPoolNodes) return nullptr;
    PathNode* node = gPool.next++;
    *node = PathNode{};
    node->x = x;
    node->y = y;
    node->key = key;
    gPool.closed[node - gPool.nodes.get()] = 0;
    *SlotOf(key) = IndexSlot{gPool.search, key, node};
    return node;
}

int32_t PathFinder::Estimate(int32_t x, int32_t y) const {
    return std::abs(goalX - x) + std::abs(goalY - y);
}

int32_t PathFinder::StepCost(const PathNode* from, const PathNode* to) const {
    return costFn != nullptr ? costFn(from, to, userData) : 1;
}

void PathFinder::Begin(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    ResetPool();
    open = closed = result = stack = nullptr;
    exhausted_ = false;
    startX = fromX;
    startY = fromY;
    goalX = toX;
    goalY = toY;
    goalKey = Key(goalX, goalY);
    PathNode* start = AllocNode(startX, startY, Key(startX, startY));
    if (start == nullptr) return;  // no pool: the first step ends the search
    start->h = start->f = Estimate(startX, startY);
    InsertOpen(start);
}

bool PathFinder::FindPath(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    Begin(fromX, fromY, toX, toY);
    for (;;) {
        const int32_t step = Step();
        if (step != 0) return step == 1;
    }
}

int32_t PathFinder::Step() {
    result = CloseBest();
    if (result == nullptr) return -1;
    // The goal counts when it is taken, not when it is first reached.
    if (result->key == goalKey) return 1;
    Expand(result);
    if (!exhausted_) return 0;
    // Out of nodes: the search is over, as if every cell had been tried.
    open = nullptr;
    result = nullptr;
    return -1;
}

PathNode* PathFinder::CloseBest() {
    // A finder whose search another Begin has reset finds the list empty.
    PathNode* best = open != nullptr ? gPool.open->PopFront() : nullptr;
    open = best != nullptr ? gPool.open->Front() : nullptr;
    if (best == nullptr) return nullptr;
    best->listLink = closed;
    closed = best;
    gPool.closed[best - gPool.nodes.get()] = 1;
    return best;
}

void PathFinder::InsertOpen(PathNode* node) {
    gPool.open->Insert(node);
    open = gPool.open->Front();
}

void PathFinder::LowerCost(PathNode* node, PathNode* parent, int32_t g) {
    node->parent = parent;
    node->g = g;
    node->f = g + node->h;
    if (!IsClosed(node)) gPool.open->Lowered(node);
}

void PathFinder::Expand(PathNode* node) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            PathNode candidate{};
            candidate.x = node->x + dx;
            candidate.y = node->y + dy;
            if (validFn != nullptr && validFn(node, &candidate, userData) == 0) continue;
            ConsiderNeighbour(node, candidate);
            if (exhausted_) return;
        }
    }
}

void PathFinder::ConsiderNeighbour(PathNode* node, const PathNode& candidate) {
    const int32_t g = node->g + StepCost(node, &candidate);
    const int32_t key = Key(candidate.x, candidate.y);
    PathNode* known = FindInList(key);
    if (known != nullptr) {
        node->successors[node->successorCount++] = known;
        if (g >= known->g) return;
        // Open nodes keep their place: the list is not re-sorted.
        LowerCost(known, node, g);
        if (IsClosed(known)) PropagateCost(known);
        return;
    }
    PathNode* fresh = AllocNode(candidate.x, candidate.y, key);
    if (fresh == nullptr) {
        exhausted_ = true;
        return;
    }
    fresh->g = g;
    fresh->parent = node;
    fresh->h = Estimate(candidate.x, candidate.y);
    fresh->f = g + fresh->h;
    InsertOpen(fresh);
    node->successors[node->successorCount++] = fresh;
}

void PathFinder::RecostSuccessors(PathNode* node) {
    for (int32_t i = 0; i < node->successorCount; ++i) {
        PathNode* successor = node->successors[i];
        const int32_t g = node->g + StepCost(node, successor);
        if (g >= successor->g) continue;
        LowerCost(successor, node, g);
        PushStack(successor);
    }
}

void PathFinder::PropagateCost(PathNode* node) {
    RecostSuccessors(node);
    while (PathNode* next = PopStack()) RecostSuccessors(next);
}

void PathFinder::PushStack(PathNode* node) {
    node->stackLink = stack;
    stack = node;
}

PathNode* PathFinder::PopStack() {
    PathNode* top = stack;
    if (top != nullptr) stack = top->stackLink;
    return top;
}
