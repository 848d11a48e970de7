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

PathOpenList::PathOpenList(PathNode* nodes, int32_t capacity)
    : nodes_(nodes), links_(new (std::nothrow) Link[capacity]), root_(kNone), front_(kNone) {
    if (!links_) return;
    for (int32_t i = 0; i < capacity; ++i) links_[i].priority = OpenListPriority(i);
}

PathOpenList::~PathOpenList() = default;

void PathOpenList::Clear() { root_ = front_ = kNone; }

PathNode* PathOpenList::Front() const { return front_ == kNone ? nullptr : &nodes_[front_]; }

int32_t PathOpenList::IndexOf(const PathNode* node) const {
    return static_cast<int32_t>(node - nodes_);
}

int32_t PathOpenList::F(int32_t at) const { return nodes_[at].f; }

int32_t PathOpenList::SubtreeMax(int32_t at) const {
    return at == kNone ? INT32_MIN : links_[at].maxF;
}

void PathOpenList::Insert(PathNode* node) {
    const int32_t at = IndexOf(node);
    Link& link = links_[at];
    link.left = link.right = link.up = kNone;
    link.maxF = node->f;
    int32_t previous = kNone;
    const int32_t before = PlaceOf(node->f, &previous);
    nodes_[at].listLink = before == kNone ? nullptr : &nodes_[before];
    if (previous == kNone)
        front_ = at;
    else
        nodes_[previous].listLink = node;
    Attach(at, before, previous);
    RaiseMax(link.up, node->f);
    while (link.up != kNone && link.priority > links_[link.up].priority) RotateUp(at);
}

PathNode* PathOpenList::PopFront() {
    if (front_ == kNone) return nullptr;
    const int32_t at = front_;
    PathNode* node = &nodes_[at];
    front_ = node->listLink == nullptr ? kNone : IndexOf(node->listLink);
    // The front has no left child: its right subtree takes its place.
    const int32_t up = links_[at].up;
    Replace(at, links_[at].right);
    RecountMax(up);
    return node;
}

void PathOpenList::Lowered(PathNode* node) { RecountMax(IndexOf(node)); }

// The node a new one of f goes before (none: the tail) and the one it
// follows (none: it becomes the front). New nodes mostly land within a few
// places of the front, where a walk is cheaper than the tree's descent.
int32_t PathOpenList::PlaceOf(int32_t f, int32_t* previous) const {
    constexpr int32_t kShortWalk = 8;
    int32_t before = front_;
    for (int32_t step = 0; step < kShortWalk; ++step) {
        if (before == kNone || F(before) >= f) return before;
        *previous = before;
        before = nodes_[before].listLink == nullptr ? kNone : IndexOf(nodes_[before].listLink);
    }
    before = FirstAtLeast(f);
    *previous = before != kNone ? Predecessor(before) : Rightmost(root_);
    return before;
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
