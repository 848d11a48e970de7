#pragma once
// The path finder's open list: the nodes still to expand, in the order the
// search takes them. A node goes in before the first queued node whose f is
// at least its own (so before equal-f nodes already queued) and keeps its
// place when a cheaper route lowers its f later, so the order is not a plain
// sort by f. A tree over list positions that knows each subtree's largest f
// finds that place in log n steps instead of a walk; the nodes stay linked
// front to back through their listLink as well.

#include <cstdint>
#include <memory>

struct PathNode;

class PathOpenList {
public:
    // Orders nodes of the array `nodes` of `capacity` entries.
    PathOpenList(PathNode* nodes, int32_t capacity);
    ~PathOpenList();
    PathOpenList(const PathOpenList&) = delete;
    PathOpenList& operator=(const PathOpenList&) = delete;

    bool Ready() const { return links_ != nullptr; }
    void Clear();
    PathNode* Front() const;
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

    int32_t IndexOf(const PathNode* node) const;
    int32_t F(int32_t at) const;
    int32_t PlaceOf(int32_t f, int32_t* previous) const;
    int32_t FirstAtLeast(int32_t f) const;
    int32_t Rightmost(int32_t at) const;
    int32_t Predecessor(int32_t at) const;
    void Attach(int32_t at, int32_t before, int32_t previous);
    void RaiseMax(int32_t from, int32_t f);
    void RecountMax(int32_t from);
    int32_t SubtreeMax(int32_t at) const;
    void Refresh(int32_t at);
    void RotateUp(int32_t at);
    void Replace(int32_t at, int32_t with);

    PathNode* nodes_;
    std::unique_ptr<Link[]> links_;
    int32_t root_;
    int32_t front_;
};
