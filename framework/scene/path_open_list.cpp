#include "framework/scene/path_open_list.h"

#include <algorithm>
#include <new>

#include "framework/scene/path_finder.h"

namespace {

constexpr int32_t kNone = -1;

// Fixed per node, so the same searches build the same trees; a hash spreads
// them as random priorities would, which keeps the tree's depth near log n.
uint32_t OpenListPriority(int32_t index) {
    uint32_t bits = static_cast<uint32_t>(index) * 2654435761u + 0x9e3779b9u;
    bits ^= bits >> 15;
    bits *= 0x2c1b3c6du;
    bits ^= bits >> 12;
    return bits;
}

}  // namespace

PathOpenList::PathOpenList(PathNode* nodes, int32_t capacity, int32_t treeFrom)
    : nodes_(nodes),
      treeFrom_(treeFrom),
      links_(new (std::nothrow) Link[capacity]),
      buildStack_(new (std::nothrow) int32_t[capacity]),
      root_(kNone) {
    if (!links_) return;
    for (int32_t i = 0; i < capacity; ++i) links_[i].priority = OpenListPriority(i);
}

PathOpenList::~PathOpenList() = default;

void PathOpenList::Clear() {
    root_ = kNone;
    front_ = nullptr;
    count_ = 0;
}

int32_t PathOpenList::IndexOf(const PathNode* node) const {
    return node == nullptr ? kNone : static_cast<int32_t>(node - nodes_);
}

PathNode* PathOpenList::NodeAt(int32_t at) const { return at == kNone ? nullptr : &nodes_[at]; }

int32_t PathOpenList::F(int32_t at) const { return nodes_[at].f; }

int32_t PathOpenList::SubtreeMax(int32_t at) const {
    return at == kNone ? INT32_MIN : links_[at].maxF;
}

void PathOpenList::Insert(PathNode* node) {
    // New nodes mostly land within a few places of the front, where a walk
    // is cheaper than the tree's descent.
    constexpr int32_t kShortWalk = 8;
    Place place;
    if (!WalkTo(node->f, root_ == kNone ? INT32_MAX : kShortWalk, &place))
        place = TreePlace(node->f);
    node->listLink = place.before;
    (place.previous != nullptr ? place.previous->listLink : front_) = node;
    if (root_ != kNone)
        AddToTree(IndexOf(node), IndexOf(place.before), IndexOf(place.previous));
    else if (++count_ > treeFrom_)
        BuildTree();
}

PathNode* PathOpenList::PopFront() {
    PathNode* node = front_;
    if (node == nullptr) return nullptr;
    front_ = node->listLink;
    if (root_ == kNone) {
        --count_;
        return node;
    }
    // The front has no left child: its right subtree takes its place.
    const int32_t at = IndexOf(node);
    const int32_t up = links_[at].up;
    Replace(at, links_[at].right);
    RecountMax(up);
    return node;
}

void PathOpenList::Lowered(PathNode* node) {
    if (root_ != kNone) RecountMax(IndexOf(node));
}

void PathOpenList::AddToTree(int32_t at, int32_t before, int32_t previous) {
    Link& link = links_[at];
    link.left = link.right = link.up = kNone;
    link.maxF = F(at);
    Attach(at, before, previous);
    RaiseMax(link.up, F(at));
    while (link.up != kNone && link.priority > links_[link.up].priority) RotateUp(at);
}

// The list as it stands, in one pass: each node hangs below the last one of
// higher priority before it, and takes the ones of lower priority it passes
// as its left subtree, whose largest f is known once they leave the stack.
void PathOpenList::BuildTree() {
    int32_t* stack = buildStack_.get();
    int32_t depth = 0;
    for (const PathNode* node = Front(); node != nullptr; node = node->listLink) {
        const int32_t at = IndexOf(node);
        links_[at] = Link{kNone, kNone, kNone, node->f, links_[at].priority};
        int32_t passed = kNone;
        while (depth > 0 && links_[stack[depth - 1]].priority < links_[at].priority) {
            passed = stack[--depth];
            Refresh(passed);
        }
        links_[at].left = passed;
        if (passed != kNone) links_[passed].up = at;
        if (depth > 0) {
            links_[stack[depth - 1]].right = at;
            links_[at].up = stack[depth - 1];
        }
        stack[depth++] = at;
    }
    for (int32_t i = depth - 1; i >= 0; --i) Refresh(stack[i]);
    root_ = depth > 0 ? stack[0] : kNone;
    // Counted again only once the tree has emptied with the list.
    count_ = 0;
}

// The place of a new node of f found within `steps` nodes of the front;
// false when the walk ends short of it.
bool PathOpenList::WalkTo(int32_t f, int32_t steps, Place* place) const {
    PathNode* previous = nullptr;
    PathNode* at = front_;
    for (int32_t step = 0; step < steps; ++step) {
        if (at == nullptr || at->f >= f) {
            *place = Place{at, previous};
            return true;
        }
        previous = at;
        at = at->listLink;
    }
    return false;
}

PathOpenList::Place PathOpenList::TreePlace(int32_t f) const {
    const int32_t before = FirstAtLeast(f);
    return Place{NodeAt(before), NodeAt(before != kNone ? Predecessor(before) : Rightmost(root_))};
}

// The first node in list order whose f is at least `f`; none: the tail.
int32_t PathOpenList::FirstAtLeast(int32_t f) const {
    if (SubtreeMax(root_) < f) return kNone;
    int32_t at = root_;
    for (;;) {
        const int32_t left = links_[at].left;
        if (SubtreeMax(left) >= f) {
            at = left;
        } else if (F(at) >= f) {
            return at;
        } else {
            at = links_[at].right;
        }
    }
}

int32_t PathOpenList::Rightmost(int32_t at) const {
    while (links_[at].right != kNone) at = links_[at].right;
    return at;
}

int32_t PathOpenList::Predecessor(int32_t at) const {
    if (links_[at].left != kNone) return Rightmost(links_[at].left);
    while (links_[at].up != kNone && links_[links_[at].up].left == at) at = links_[at].up;
    return links_[at].up;
}

// Hangs the node as a leaf between `previous` and `before` in list order:
// the left child of `before` where it has none, else the right child of
// `previous`, the rightmost node of that left subtree (or of the tree).
void PathOpenList::Attach(int32_t at, int32_t before, int32_t previous) {
    if (root_ == kNone) {
        root_ = at;
        return;
    }
    const int32_t parent = before != kNone && links_[before].left == kNone ? before : previous;
    (parent == before ? links_[parent].left : links_[parent].right) = at;
    links_[at].up = parent;
}

void PathOpenList::RaiseMax(int32_t from, int32_t f) {
    for (int32_t at = from; at != kNone && links_[at].maxF < f; at = links_[at].up)
        links_[at].maxF = f;
}

// After a subtree's f went down or a node left it: recount up to where nothing changes.
void PathOpenList::RecountMax(int32_t from) {
    for (int32_t at = from; at != kNone; at = links_[at].up) {
        const int32_t before = links_[at].maxF;
        Refresh(at);
        if (links_[at].maxF == before) return;
    }
}

void PathOpenList::Refresh(int32_t at) {
    links_[at].maxF = std::max({F(at), SubtreeMax(links_[at].left), SubtreeMax(links_[at].right)});
}

// Puts `at` where its parent was, keeping the list order.
void PathOpenList::RotateUp(int32_t at) {
    const int32_t parent = links_[at].up;
    const int32_t grand = links_[parent].up;
    if (links_[parent].left == at) {
        links_[parent].left = links_[at].right;
        if (links_[at].right != kNone) links_[links_[at].right].up = parent;
        links_[at].right = parent;
    } else {
        links_[parent].right = links_[at].left;
        if (links_[at].left != kNone) links_[links_[at].left].up = parent;
        links_[at].left = parent;
    }
    links_[parent].up = at;
    links_[at].up = grand;
    if (grand == kNone)
        root_ = at;
    else if (links_[grand].left == parent)
        links_[grand].left = at;
    else
        links_[grand].right = at;
    Refresh(parent);
    Refresh(at);
}

void PathOpenList::Replace(int32_t at, int32_t with) {
    const int32_t up = links_[at].up;
    if (with != kNone) links_[with].up = up;
    if (up == kNone)
        root_ = with;
    else if (links_[up].left == at)
        links_[up].left = with;
    else
        links_[up].right = with;
}
