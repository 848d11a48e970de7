#include "engine/2d/poly.h"

#include <cmath>

#include "engine/2d/outline.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kHint = RW_HINT_GLOBAL | 0x190;

struct VertexNode {
    VertexNode* next;
    int32_t index;
};

// A ring of vertex nodes waiting on the work list.
struct Polygon {
    int32_t count;
    VertexNode* first;
    Polygon* nextWork;
};

RwBlockPool* gNodePool = nullptr;
RwBlockPool* gPolygonPool = nullptr;

struct Triangulation {
    const Rt2dSegment* points;
    float sign;  // -1 for clockwise input, so its ears are found too
    int32_t* indices;
    int32_t triangles;
    Polygon* work;
};

VertexNode* newNode(int32_t index, VertexNode* next) {
    auto* node = static_cast<VertexNode*>(RwKernel_PoolAlloc(gNodePool, kHint));
    if (node) *node = VertexNode{next, index};
    return node;
}

void freeRing(Polygon* polygon) {
    VertexNode* node = polygon->first;
    for (int32_t i = 0; i < polygon->count && node; ++i) {
        VertexNode* next = node->next;
        RwKernel_PoolFree(gNodePool, node);
        node = next;
    }
    polygon->first = nullptr;
    polygon->count = 0;
}

bool push(Triangulation& t, VertexNode* first, int32_t count) {
    auto* polygon = static_cast<Polygon*>(RwKernel_PoolAlloc(gPolygonPool, kHint));
    if (!polygon) return false;
    *polygon = Polygon{count, first, t.work};
    t.work = polygon;
    return true;
}

// The directed edge b -> c with its unit right normal.
struct Edge {
    float bx, by, nx, ny;
};

Edge edge(const Triangulation& t, const VertexNode* b, const VertexNode* c) {
    const Rt2dSegment &pb = t.points[b->index], &pc = t.points[c->index];
    const float nx = pc.y - pb.y, ny = pb.x - pc.x;
    const float len = std::sqrt(nx * nx + ny * ny);
    // A zero-length edge has no side: every point is on it.
    const float scale = len > 0.0f ? t.sign / len : 0.0f;
    return Edge{pb.x, pb.y, nx * scale, ny * scale};
}

// Positive when a lies left of the edge (right, for clockwise input).
float side(const Triangulation& t, const Edge& e, const VertexNode* a) {
    const Rt2dSegment& pa = t.points[a->index];
    return (e.bx - pa.x) * e.nx + (e.by - pa.y) * e.ny;
}

void emit(Triangulation& t, const VertexNode* a, const VertexNode* b, const VertexNode* c) {
    int32_t* out = t.indices + 3 * t.triangles++;
    out[0] = a->index;
    out[1] = b->index;
    out[2] = c->index;
}

VertexNode* convexCorner(const Triangulation& t, const Polygon& polygon) {
    VertexNode* a = polygon.first;
    for (int32_t i = 0; i < polygon.count; ++i, a = a->next)
        if (side(t, edge(t, a, a->next), a->next->next) > 0.0f) return a;
    return nullptr;
}

// The vertex strictly inside triangle a, b, c farthest from c -> a, or null.
VertexNode* innerVertex(const Triangulation& t, VertexNode* a) {
    VertexNode *b = a->next, *c = b->next;
    const Edge ab = edge(t, a, b), bc = edge(t, b, c), ca = edge(t, c, a);
    VertexNode* best = nullptr;
    float bestDistance = 0.0f;
    for (VertexNode* x = c->next; x != a; x = x->next) {
        if (side(t, ab, x) <= 0.0f || side(t, bc, x) <= 0.0f) continue;
        const float d = side(t, ca, x);
        if (d > 0.0f && (!best || d > bestDistance)) {
            best = x;
            bestDistance = d;
        }
    }
    return best;
}

// Cuts the ring along p - q into p' .. q and p, q' .. (both keep both ends);
// the second goes on the work list first so the first is done next.
bool split(Triangulation& t, Polygon& polygon, VertexNode* p, VertexNode* q) {
    int32_t firstCount = 1;
    for (VertexNode* node = p; node != q; node = node->next) ++firstCount;
    VertexNode* p2 = newNode(p->index, p->next);
    VertexNode* q2 = p2 ? newNode(q->index, q->next) : nullptr;
    if (!q2) {
        if (p2) RwKernel_PoolFree(gNodePool, p2);
        return false;
    }
    q->next = p2;
    p->next = q2;
    const int32_t restCount = polygon.count - firstCount + 2;
    if (!push(t, p, restCount)) {
        Polygon orphan{restCount, p, nullptr};
        freeRing(&orphan);
        polygon = Polygon{firstCount, p2, nullptr};
        return false;
    }
    polygon = Polygon{firstCount, p2, nullptr};
    return push(t, p2, firstCount);
}

void step(Triangulation& t, Polygon& polygon) {
    if (polygon.count == 3) {
        const VertexNode* a = polygon.first;
        emit(t, a, a->next, a->next->next);
        return freeRing(&polygon);
    }
    VertexNode* a = polygon.count > 3 ? convexCorner(t, polygon) : nullptr;
    if (!a) return freeRing(&polygon);
    polygon.first = a;
    VertexNode* inner = innerVertex(t, a);
    VertexNode* p = inner ? a->next : a;
    VertexNode* q = inner ? inner : a->next->next;
    // Once both halves are queued the nodes belong to them.
    if (split(t, polygon, p, q)) polygon = Polygon{};
    freeRing(&polygon);
}

}  // namespace

int Rt2dPoly_OpenModule() {
    gNodePool = RwBlockPool_Create(sizeof(VertexNode), 32, alignof(VertexNode), kHint);
    gPolygonPool = RwBlockPool_Create(sizeof(Polygon), 32, alignof(Polygon), kHint);
    if (gNodePool && gPolygonPool) return 1;
    Rt2dPoly_CloseModule();
    return 0;
}

void Rt2dPoly_CloseModule() {
    if (gNodePool) RwBlockPool_Destroy(gNodePool);
    if (gPolygonPool) RwBlockPool_Destroy(gPolygonPool);
    gNodePool = nullptr;
    gPolygonPool = nullptr;
}

int Rt2dPoly_Contains(float px, float py, const Rt2dOutline* outline) {
    int32_t n;
    const Rt2dSegment* p = Rt2dOutline_Segments(outline, &n);
    int32_t crossings = 0;
    for (int32_t j = 0; j + 1 < n; ++j) {
        const float x0 = p[j].x, y0 = p[j].y, x1 = p[j + 1].x, y1 = p[j + 1].y;
        const float low = y0 < y1 ? y0 : y1, high = y0 < y1 ? y1 : y0;
        if (!(low < py && py <= high) || (x0 > x1 ? x0 : x1) < px || y0 == y1) continue;
        if (x0 == x1 || px <= x0 + (x1 - x0) * (py - y0) / (y1 - y0)) ++crossings;
    }
    return crossings & 1;
}

Rt2dOutline* Rt2dPoly_Triangulate(const Rt2dOutline* outline, int32_t* triangleCount,
                                  int32_t* indices) {
    *triangleCount = 0;
    int32_t n;
    const Rt2dSegment* points = Rt2dOutline_Segments(outline, &n);
    const int32_t k = n - 1;
    if (k < 3) return const_cast<Rt2dOutline*>(outline);
    double twiceArea = 0.0;
    for (int32_t i = 0; i < k; ++i) {
        const Rt2dSegment &a = points[i], &b = points[(i + 1) % k];
        twiceArea += double(a.x) * b.y - double(b.x) * a.y;
    }
    Triangulation t{points, twiceArea < 0.0 ? -1.0f : 1.0f, indices, 0, nullptr};
    // The ring, built backwards and closed onto its last node.
    VertexNode* last = newNode(k - 1, nullptr);
    VertexNode* first = last;
    int32_t built = last ? 1 : 0;
    for (int32_t i = k - 2; first && i >= 0; --i, ++built) {
        VertexNode* node = newNode(i, first);
        if (!node) break;
        first = node;
    }
    if (!last) return const_cast<Rt2dOutline*>(outline);
    last->next = first;
    Polygon whole{built, first, nullptr};
    if (built < k || !push(t, first, k)) {
        freeRing(&whole);
        return const_cast<Rt2dOutline*>(outline);
    }
    while (t.work) {
        Polygon* next = t.work;
        t.work = next->nextWork;
        Polygon polygon = *next;
        RwKernel_PoolFree(gPolygonPool, next);
        step(t, polygon);
    }
    *triangleCount = t.triangles;
    return const_cast<Rt2dOutline*>(outline);
}
