#pragma once
// The path finder's open list: the nodes still to expand, in the order the
// search takes them. A node goes in before the first queued node whose f is
// at least its own (so before equal-f nodes already queued) and keeps its
// place when a cheaper route lowers its f later, so the order is not a plain
// sort by f. The nodes are linked front to back through their listLink; once
// the list is long, a tree over list positions that knows each subtree's
// largest f finds a new node's place in log n steps instead of a walk.

#include <cstdint>
#include <memory>

struct PathNode;

class PathOpenList {
public:
    // Orders nodes of the array `nodes` of `capacity` entries; the tree is
    // built when the list grows past `treeFrom` nodes and kept until Clear.
    PathOpenList(PathNode* nodes, int32_t capacity, int32_t treeFrom);
    ~PathOpenList();
    PathOpenList(const PathOpenList&) = delete;
    PathOpenList& operator=(const PathOpenList&) = delete;

    bool Ready() const { return links_ && buildStack_; }
    void Clear();
    PathNode* Front() const { return front_; }
    // `node` (its f set) goes before the first queued node of f at least its own.
    void Insert(PathNode* node);
    PathNode* PopFront();
    // `node`, queued, has had its f lowered in place.
    void Lowered(PathNode* node);

private:
    struct Link {
        int32_t left;
        int32_t right;
        int32_t up;
        int32_t maxF;  // the largest f in this subtree
        uint32_t priority;
    };

    // Where a new node goes: before `before` (null: at the tail), after
    // `previous` (null: at the front).
    struct Place {
        PathNode* before = nullptr;
        PathNode* previous = nullptr;
    };

    int32_t IndexOf(const PathNode* node) const;  // none for null
    PathNode* NodeAt(int32_t at) const;           // null for none
    int32_t F(int32_t at) const;
    bool WalkTo(int32_t f, int32_t steps, Place* place) const;
    Place TreePlace(int32_t f) const;
    int32_t FirstAtLeast(int32_t f) const;
    int32_t Rightmost(int32_t at) const;
    int32_t Predecessor(int32_t at) const;
    void AddToTree(int32_t at, int32_t before, int32_t previous);
    void BuildTree();
    void Attach(int32_t at, int32_t before, int32_t previous);
    void RaiseMax(int32_t from, int32_t f);
    void RecountMax(int32_t from);
    int32_t SubtreeMax(int32_t at) const;
    void Refresh(int32_t at);
    void RotateUp(int32_t at);
    void Replace(int32_t at, int32_t with);

    PathNode* nodes_;
    int32_t treeFrom_;
    std::unique_ptr<Link[]> links_;
    std::unique_ptr<int32_t[]> buildStack_;  // BuildTree's, sized for every node
    int32_t root_;                           // none while the list is short and walked
    PathNode* front_ = nullptr;
    int32_t count_ = 0;  // nodes listed while there is no tree
};
