/*
 * Turns a triangle list into one long triangle strip that keeps each triangle's winding. Triangles
 * are first linked across shared edges and sorted into buckets by their number of unplaced
 * neighbours. Strips are then grown greedily, starting from the triangles with the fewest, and
 * each placed triangle lowers its neighbours' counts. Finally the strips are joined, newest first,
 * with repeated indices that form triangles without area. Working arrays come from one scratch
 * block, so the order is fixed: size it, carve it, make the strips, then join them.
 */
#include "engine/world/tri_strip.h"

#include <cstddef>
#include <initializer_list>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kStripScratchHint = RW_HINT_TEMPORARY | RP_BLOCK_MESHES;
constexpr int32_t kNone = -1;
// Edge numbers are int32_t and reach three per triangle: 3 * 2^28 is about 805 million, which
// fits, as does the uint32_t hash size of 4 * 2^28.
constexpr uint32_t kMaxTriangles = 1u << 28;

// Directed: two triangles of the same winding run along their shared edge in opposite directions,
// which is how neighbours are found. tri[1] stays kNone while no second triangle has joined.
struct Edge {
    uint16_t from;
    uint16_t to;
    int32_t tri[2];  // the triangle that made it, and the one that joined it reversed
    int32_t next;    // in its hash chain
};

// Once the buckets are filled, an unused node sits in the bucket of its freeNeighbours, so that
// count may change only between PopBucket and PushBucket.
struct Node {
    int32_t edge[3];  // vertex 1 to 2, 2 to 3, 3 to 1
    int32_t prev;     // links in the bucket of its free-neighbour count
    int32_t next;
    uint8_t used;
    uint8_t freeNeighbours;
};

struct Strip {
    uint32_t start;  // in the strip store
    uint32_t length;
    int32_t chainNext;  // strips with the same first index hash, newest first
    uint8_t used;
};

uint32_t hashSize(uint32_t atLeast) {
    // A power of two, so that size - 1 serves as a bit mask: 12 gives 16 and the mask 15.
    uint32_t size = 4;
    while (size < atLeast) size <<= 1;
    return size;
}

// The order of a and b counts, so a reversed edge has to be looked up with its ends exchanged.
uint32_t hashPair(uint16_t a, uint16_t b, uint32_t mask) {
    return (((uint32_t(a) * 0x9E3779B1u) ^ (uint32_t(b) * 0x85EBCA77u)) >> 7) & mask;
}

uint32_t hashIndex(uint16_t a, uint32_t mask) { return ((uint32_t(a) * 0x9E3779B1u) >> 11) & mask; }

// One block of scratch memory carved into the arrays below.
class Scratch {
public:
    // Zero bytes allocates nothing and leaves ok() false.
    explicit Scratch(size_t bytes)
        : base_(bytes ? static_cast<uint8_t*>(RwKernel_Malloc(bytes, kStripScratchHint))
                      : nullptr) {}
    ~Scratch() {
        if (base_) RwKernel_Free(base_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool ok() const { return base_ != nullptr; }
    template <typename T>
    T* take(size_t count) {
        // No bound is checked here, so the takes must add up to what ScratchBytes counted.
        // Rounding each one to 8 bytes keeps the next array aligned.
        T* p = reinterpret_cast<T*>(base_ + used_);
        used_ += align(count * sizeof(T));
        return p;
    }
    static size_t align(size_t bytes) { return (bytes + 7) & ~size_t(7); }

private:
    uint8_t* base_;
    size_t used_ = 0;
};

class Stripifier {
public:
    Stripifier(const uint16_t* vertices, uint32_t n) : v_(vertices), n_(n) {}

    // Must count the same arrays as Carve. Growing adds at most two indices per triangle, its
    // vertex and one for a swap, so 2n + 4 holds either direction. A strip of k triangles, k at
    // least 2, needs at most 3 + 2(k - 1) + 1 = 2k + 2 indices, and a single one needs 3, so 4n
    // holds all strips.
    static size_t ScratchBytes(uint32_t n) {
        const size_t growLength = 2 * size_t(n) + 4;
        return Scratch::align(n * sizeof(Node)) + Scratch::align(3 * size_t(n) * sizeof(Edge)) +
               Scratch::align(hashSize(4 * n) * sizeof(int32_t)) +
               2 * Scratch::align(growLength * sizeof(uint16_t)) +
               Scratch::align(4 * size_t(n) * sizeof(uint16_t)) +
               Scratch::align(n * sizeof(Strip)) +
               Scratch::align(hashSize(2 * n) * sizeof(int32_t));
    }

    // Only hands out the arrays; BuildEdges and Join reset the hash heads before they use them.
    void Carve(Scratch& scratch) {
        nodes_ = scratch.take<Node>(n_);
        edges_ = scratch.take<Edge>(3 * size_t(n_));
        edgeMask_ = hashSize(4 * n_) - 1;
        edgeHeads_ = scratch.take<int32_t>(edgeMask_ + 1);
        forward_ = scratch.take<uint16_t>(2 * size_t(n_) + 4);
        backward_ = scratch.take<uint16_t>(2 * size_t(n_) + 4);
        store_ = scratch.take<uint16_t>(4 * size_t(n_));
        strips_ = scratch.take<Strip>(n_);
        stripMask_ = hashSize(2 * n_) - 1;
        stripHeads_ = scratch.take<int32_t>(stripMask_ + 1);
    }

    void MakeStrips() {
        BuildEdges();
        FillBuckets();
        for (;;) {
            // A triangle without free neighbours cannot be extended and becomes a strip of its
            // own. This includes triangles that earlier strips have just cut off.
            if (buckets_[0] != kNone) {
                const int32_t t = buckets_[0];
                Commit(t);
                const uint16_t own[3] = {V(t, 0), V(t, 1), V(t, 2)};
                AddStrip(own, 3, nullptr, 0);
                continue;
            }
            int32_t t = kNone;
            // Triangles with the fewest free neighbours go first, as they are the soonest cut off.
            // Each pass commits at least one triangle, so the loop ends.
            for (int d = 1; d <= 3 && t == kNone; ++d) t = buckets_[d];
            if (t == kNone) return;  // every triangle is placed
            StripFrom(t);
        }
    }

    // An upper bound, valid after MakeStrips: Join puts at most three connecting indices before a
    // strip.
    uint32_t JoinedLength() const { return storeLength_ + 6 * stripCount_; }

    // Joins the strips, newest first, into out (room for JoinedLength()).
    uint32_t Join(uint16_t* out) {
        for (uint32_t i = 0; i <= stripMask_; ++i) stripHeads_[i] = kNone;
        for (uint32_t i = 0; i < stripCount_; ++i) {
            const uint32_t h = hashIndex(First(int32_t(i)), stripMask_);
            strips_[i].chainNext = stripHeads_[h];
            stripHeads_[h] = int32_t(i);
        }
        // The cursor only moves down. Every strip above it is used, so while strips remain the
        // search for an unused one stops before it passes index 0.
        int32_t cursor = int32_t(stripCount_) - 1;
        uint32_t length = Append(out, 0, cursor);
        for (uint32_t remaining = stripCount_ - 1; remaining > 0; --remaining) {
            const uint16_t last = out[length - 1];
            const uint16_t secondLast = out[length - 2];
            // The winding alternates with each position, so every strip has to begin at an even
            // one; the connectors below make up the parity.
            const bool odd = (length & 1) != 0;
            int32_t s = TakeStartingWith(last);
            if (s != kNone) {
                // The strip's first index already repeats the last one. After 4 7 at length 6,
                // strip 7 8 9 follows directly; at length 5 one more 7 goes between.
                if (odd) out[length++] = First(s);
            } else if ((s = TakeStartingWith(secondLast)) != kNone) {
                // After 4 7, strip 4 8 9 is led in by one extra 4 at odd length and by two at even
                // length.
                out[length++] = First(s);
                if (!odd) out[length++] = First(s);
            } else {
                while (strips_[cursor].used) --cursor;
                s = cursor;
                // With no index in common both ends are doubled: 7 followed by strip 3 8 9 gives 7
                // 7 3 3 8 9, with one more 3 at odd length.
                out[length++] = last;
                out[length++] = First(s);
                if (odd) out[length++] = First(s);
            }
            length = Append(out, length, s);
        }
        return length;
    }

private:
    uint16_t V(int32_t t, int32_t k) const { return v_[3 * size_t(t) + size_t(k)]; }
    uint16_t First(int32_t s) const { return store_[strips_[s].start]; }

    int32_t Across(int32_t edge, int32_t t) const {
        const Edge& e = edges_[edge];
        // t must be one of the edge's triangles. For an edge nobody joined the answer is kNone,
        // which IsFree turns down.
        return e.tri[0] == t ? e.tri[1] : e.tri[0];
    }
    bool IsFree(int32_t t) const { return t != kNone && !nodes_[t].used; }
    bool LeadsToFree(int32_t t, int32_t slot) const {
        return IsFree(Across(nodes_[t].edge[slot], t));
    }

    // Joins each edge to an earlier one running the other way that has no
    // second triangle yet; edges in the same direction stay apart.
    void BuildEdges() {
        for (uint32_t i = 0; i <= edgeMask_; ++i) edgeHeads_[i] = kNone;
        int32_t edgeCount = 0;
        for (int32_t t = 0; t < int32_t(n_); ++t) {
            Node& node = nodes_[t];
            node.used = 0;
            node.freeNeighbours = 0;
            for (int32_t k = 0; k < 3; ++k) {
                const uint16_t a = V(t, k);
                const uint16_t b = V(t, (k + 1) % 3);
                // After triangle (0, 1, 2), triangle (2, 1, 3) reaches its edge 2 to 1, looks for
                // 1 to 2 and joins the edge the first one made.
                const int32_t match = FindOpenEdge(b, a, t);
                if (match != kNone) {
                    edges_[match].tri[1] = t;
                    ++nodes_[edges_[match].tri[0]].freeNeighbours;
                    ++node.freeNeighbours;
                    node.edge[k] = match;
                    continue;
                }
                const uint32_t h = hashPair(a, b, edgeMask_);
                // A third triangle on an edge also gets here, since a joined edge is no longer
                // open; it starts an edge of its own.
                edges_[edgeCount] = Edge{a, b, {t, kNone}, edgeHeads_[h]};
                edgeHeads_[h] = edgeCount;
                node.edge[k] = edgeCount++;
            }
        }
    }

    int32_t FindOpenEdge(uint16_t from, uint16_t to, int32_t t) const {
        for (int32_t e = edgeHeads_[hashPair(from, to, edgeMask_)]; e != kNone;
             e = edges_[e].next) {
            const Edge& edge = edges_[e];
            // The test on tri[0] keeps a triangle with a repeated vertex from becoming its own
            // neighbour.
            if (edge.from == from && edge.to == to && edge.tri[1] == kNone && edge.tri[0] != t)
                return e;
        }
        return kNone;
    }

    // Buckets list their triangles in triangle order; a triangle moved to a
    // lower bucket goes to its front.
    void FillBuckets() {
        for (int32_t& head : buckets_) head = kNone;
        // Counts down because PushBucket inserts at the front.
        for (int32_t t = int32_t(n_) - 1; t >= 0; --t) PushBucket(t);
    }

    void PushBucket(int32_t t) {
        Node& node = nodes_[t];
        int32_t& head = buckets_[node.freeNeighbours];
        node.prev = kNone;
        node.next = head;
        if (head != kNone) nodes_[head].prev = t;
        head = t;
    }

    // Uses freeNeighbours to find the list head, so the count must still be the one the node was
    // pushed with.
    void PopBucket(int32_t t) {
        Node& node = nodes_[t];
        if (node.prev != kNone)
            nodes_[node.prev].next = node.next;
        else
            buckets_[node.freeNeighbours] = node.next;
        if (node.next != kNone) nodes_[node.next].prev = node.prev;
    }

    void Commit(int32_t t) {
        nodes_[t].used = 1;
        PopBucket(t);
        // A neighbour that shares two edges with t is lowered twice, just as BuildEdges counted it
        // twice.
        for (int32_t edge : nodes_[t].edge) {
            const int32_t neighbour = Across(edge, t);
            if (!IsFree(neighbour)) continue;
            PopBucket(neighbour);
            --nodes_[neighbour].freeNeighbours;
            PushBucket(neighbour);
        }
    }

    // Rotation r starts the strip with vertices r, r + 1, r + 2; it leaves
    // forward across edge r + 1 and backward across edge r.
    int32_t ChooseRotation(int32_t t) const {
        for (int32_t r : {1, 2, 0})
            if (LeadsToFree(t, (r + 1) % 3) && LeadsToFree(t, r)) return r;
        // Solves (r + 1) % 3 == k for r: if only edge 0 leads on, r is 2 and the strip leaves
        // forward across edge 0.
        for (int32_t k = 0; k < 3; ++k)
            if (LeadsToFree(t, k)) return (k + 2) % 3;
        return 1;
    }

    // Extends strip[0, length) from triangle t across `edge`; answers the new length.
    uint32_t Grow(uint16_t* strip, uint32_t length, int32_t t, int32_t edge) {
        for (;;) {
            const int32_t next = Across(edge, t);
            if (!IsFree(next)) break;
            // Committed before looking further, so the strip cannot turn back onto this triangle.
            Commit(next);
            const Node& node = nodes_[next];
            // next was reached across this edge, so one of its three slots holds it and the search
            // ends.
            int32_t k = 0;
            while (node.edge[k] != edge) ++k;
            // The vertex that is not on edge k: for edge 0, between vertices 0 and 1, it is vertex
            // 2.
            strip[length++] = V(next, (k + 2) % 3);
            // The strip flips the winding of every other triangle, so which of
            // the new triangle's edges holds the last two indices alternates.
            const bool even = ((length - 3) & 1) == 0;
            const int32_t onward = even ? (k + 1) % 3 : (k + 2) % 3;
            const int32_t aside = even ? (k + 2) % 3 : (k + 1) % 3;
            if (LeadsToFree(next, onward)) {
                edge = node.edge[onward];
            } else if ((length & 1) == 0 && LeadsToFree(next, aside)) {
                // A swap: repeating the third-to-last index turns the strip
                // onto the triangle's other edge.
                strip[length] = strip[length - 1];
                // Strip 0 1 2 3, whose last triangle is (2, 1, 3), becomes 0 1 2 1 3. It now ends
                // in edge 1 to 3 instead of 2 to 3, at the cost of one triangle without area.
                strip[length - 1] = strip[length - 3];
                ++length;
                edge = node.edge[aside];
            } else {
                break;
            }
            t = next;
        }
        return length;
    }

    void StripFrom(int32_t t) {
        const int32_t r = ChooseRotation(t);
        Commit(t);
        forward_[0] = V(t, r);
        forward_[1] = V(t, (r + 1) % 3);
        forward_[2] = V(t, (r + 2) % 3);
        const uint32_t forwardLength = Grow(forward_, 3, t, nodes_[t].edge[(r + 1) % 3]);

        uint32_t backwardLength = 0;
        // Tested only now, because the forward growth may have taken this neighbour.
        if (LeadsToFree(t, r)) {
            // The start edge is entered reversed and without the third vertex, since t itself is
            // already in the forward part.
            backward_[0] = forward_[1];
            backward_[1] = forward_[0];
            backwardLength = Grow(backward_, 2, t, nodes_[t].edge[r]);
            // Even length keeps the forward part's triangles on their parity.
            if (backwardLength & 1) {
                // With t = (0, 1, 2) started at rotation 0 and a neighbour (1, 0, 5), growth gives
                // 1 0 5, padded to 1 0 5 0. Reversed and cut by two that leaves 0 5, and the whole
                // strip reads 0 5 0 1 2.
                backward_[backwardLength] = backward_[backwardLength - 2];
                ++backwardLength;
            }
            // Reversed in place, the first two indices (the start edge) end up last.
            for (uint32_t i = 0, j = backwardLength - 1; i < j; ++i, --j) {
                const uint16_t swap = backward_[i];
                backward_[i] = backward_[j];
                backward_[j] = swap;
            }
            backwardLength -= 2;
        }
        AddStrip(backward_, backwardLength, forward_, forwardLength);
    }

    void AddStrip(const uint16_t* head, uint32_t headLength, const uint16_t* tail,
                  uint32_t tailLength) {
        Strip& strip = strips_[stripCount_++];
        // Both parts are copied into store_ one after the other, which frees forward_ and
        // backward_ for the next strip.
        strip.start = storeLength_;
        strip.length = headLength + tailLength;
        strip.used = 0;
        for (uint32_t i = 0; i < headLength; ++i) store_[storeLength_++] = head[i];
        for (uint32_t i = 0; i < tailLength; ++i) store_[storeLength_++] = tail[i];
    }

    // The newest unused strip starting with the index, taken; unused strips
    // met on the way are dropped from the chain.
    int32_t TakeStartingWith(uint16_t index) {
        // Pointing at the link instead of the strip lets the head and later entries be dropped in
        // the same way.
        int32_t* link = &stripHeads_[hashIndex(index, stripMask_)];
        while (*link != kNone) {
            Strip& strip = strips_[*link];
            if (strip.used) {
                *link = strip.chainNext;
                continue;
            }
            // Different indices can share a hash, hence the comparison. The strip stays in its
            // chain; Append marks it used, and a later lookup drops it.
            if (store_[strip.start] == index) return *link;
            link = &strip.chainNext;
        }
        return kNone;
    }

    uint32_t Append(uint16_t* out, uint32_t length, int32_t s) {
        Strip& strip = strips_[s];
        strip.used = 1;
        for (uint32_t i = 0; i < strip.length; ++i) out[length++] = store_[strip.start + i];
        return length;
    }

    const uint16_t* v_;
    uint32_t n_;
    Node* nodes_ = nullptr;
    Edge* edges_ = nullptr;
    int32_t* edgeHeads_ = nullptr;
    uint32_t edgeMask_ = 0;
    int32_t buckets_[4] = {kNone, kNone, kNone, kNone};
    uint16_t* forward_ = nullptr;
    uint16_t* backward_ = nullptr;
    uint16_t* store_ = nullptr;
    uint32_t storeLength_ = 0;
    Strip* strips_ = nullptr;
    uint32_t stripCount_ = 0;
    int32_t* stripHeads_ = nullptr;
    uint32_t stripMask_ = 0;
};

}  // namespace

// No triangles is a success with null and 0, and a failure leaves the outputs at those values too.
// Otherwise the caller receives a block from RwKernel_Malloc, sized by the upper bound, of which
// count indices are filled.
bool RpTriStrip_Make(const uint16_t* vertices, uint32_t triangleCount, uint16_t** indices,
                     uint32_t* count) {
    *indices = nullptr;
    *count = 0;
    if (triangleCount == 0) return true;
    Stripifier stripifier(vertices, triangleCount);
    // Beyond the limit the scratch sizes would overflow; no real mesh comes near it.
    Scratch scratch(triangleCount <= kMaxTriangles ? Stripifier::ScratchBytes(triangleCount) : 0);
    if (triangleCount > kMaxTriangles || !scratch.ok()) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Strip scratch");
        return false;
    }
    stripifier.Carve(scratch);
    stripifier.MakeStrips();
    auto* out = static_cast<uint16_t*>(
        RwKernel_Malloc(stripifier.JoinedLength() * sizeof(uint16_t), kStripScratchHint));
    if (!out) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Strip");
        return false;
    }
    *count = stripifier.Join(out);
    *indices = out;
    return true;
}
