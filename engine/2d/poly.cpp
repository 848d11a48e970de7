#include "engine/2d/poly.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/2d/outline.h"
#include "engine/2d/poly_hub_internal.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kPolyHint = RW_HINT_GLOBAL | 0x190;

struct VertexNode {
    VertexNode* next;
    int32_t index;
};

// A ring of vertex nodes waiting on the work stack. Its points carry its tag
// while it is worked on; the two ends of the cut that made it may have been
// tagged by the other half meanwhile and are tagged again when it comes up.
struct Polygon {
    int32_t count;
    VertexNode* first;
    int32_t tag;
    VertexNode* ends[2];
};

// The points by place: a grid of cells over their bounds, each listing its
// points still in some ring with their coordinates, so that a search for
// points inside a triangle reads the cells under it rather than the whole
// ring, and reads them without leaving the cell's entries.
struct GridPoint {
    float x, y;
    int32_t index;
};

struct PointGrid {
    int32_t columns, rows;
    float left, top, cellsPerWidth, cellsPerHeight;
    // How far a point's computed cell may stray from its exact place, in cells.
    double slack;
    int32_t* cellStarts;  // columns * rows
    int32_t* cellCounts;
    GridPoint* cellPoints;
    // By point: the tag of the ring it is in, its node there, and how many
    // waiting rings end a cut at it.
    int32_t* tags;
    int32_t* waitingEnds;
    VertexNode** nodes;
    bool hubbed;  // the outline turns once round the hub
    Rt2dPolyHub hub;
};

struct Triangulation {
    const Rt2dSegment* points;
    float sign;  // -1 for clockwise input, so its ears are found too
    int32_t* indices;
    int32_t triangles;
    int32_t pointCount;
    // The call's nodes and work stack, sized once: a ring of n points is cut
    // at most n - 3 times, each cut making two nodes and one waiting ring.
    VertexNode* nodes;
    int32_t nodesUsed, nodeCapacity;
    Polygon* work;
    int32_t waiting, workCapacity;
    PointGrid* grid;  // null: the rings are scanned
    int32_t tags;
};

VertexNode* newNode(Triangulation& t, int32_t index, VertexNode* next) {
    if (t.nodesUsed == t.nodeCapacity) return nullptr;
    VertexNode* node = t.nodes + t.nodesUsed++;
    *node = VertexNode{next, index};
    return node;
}

bool push(Triangulation& t, const Polygon& ring) {
    if (t.waiting == t.workCapacity) return false;
    t.work[t.waiting++] = ring;
    if (t.grid)
        for (const VertexNode* end : ring.ends)
            if (end) ++t.grid->waitingEnds[end->index];
    return true;
}

void tagPoint(const Triangulation& t, VertexNode* node, int32_t tag) {
    if (!t.grid || !node) return;
    t.grid->tags[node->index] = tag;
    t.grid->nodes[node->index] = node;
}

void tagRing(const Triangulation& t, VertexNode* first, int32_t count, int32_t tag) {
    for (int32_t i = 0; i < count; ++i, first = first->next) tagPoint(t, first, tag);
}

bool bounded(float v) { return std::fabs(v) <= 1e18f; }

size_t cellOf(const PointGrid& grid, const Rt2dSegment& point) {
    const int32_t column =
        std::min(int32_t((point.x - grid.left) * grid.cellsPerWidth), grid.columns - 1);
    const int32_t row =
        std::min(int32_t((point.y - grid.top) * grid.cellsPerHeight), grid.rows - 1);
    return size_t(row) * size_t(grid.columns) + size_t(column);
}

// An ear's tip leaves every ring unless a waiting ring ends a cut at it; it
// leaves its cell too, so later searches do not read it again.
void dropTip(const Triangulation& t, const VertexNode* tip) {
    PointGrid* grid = t.grid;
    if (!grid || grid->waitingEnds[tip->index] > 0) return;
    const size_t c = cellOf(*grid, t.points[tip->index]);
    GridPoint* cell = grid->cellPoints + grid->cellStarts[c];
    int32_t& count = grid->cellCounts[c];
    for (int32_t i = 0; i < count; ++i) {
        if (cell[i].index != tip->index) continue;
        cell[i] = cell[--count];
        return;
    }
}

// The grid for the outline's points, or null where a scan is as good (few
// points) or the bounds are too large or small for the search's error
// bounds; each point starts in the first ring, tag 0.
PointGrid* buildGrid(const Rt2dSegment* points, int32_t count, float sign, VertexNode* first) {
    constexpr int32_t kFewest = 64;
    if (count < kFewest) return nullptr;
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int32_t i = 0; i < count; ++i) {
        if (!bounded(points[i].x) || !bounded(points[i].y)) return nullptr;
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    if (right - left < 1e-18f && bottom - top < 1e-18f) return nullptr;
    const auto side = int32_t(std::sqrt(float(count))) + 1;
    const int32_t columns = right - left < 1e-18f ? 1 : side,
                  rows = bottom - top < 1e-18f ? 1 : side;
    const size_t cells = size_t(columns) * size_t(rows);
    const size_t bytes = sizeof(PointGrid) + size_t(count) * sizeof(VertexNode*) +
                         size_t(count) * sizeof(GridPoint) +
                         (2 * cells + 2 * size_t(count)) * sizeof(int32_t);
    auto* grid = static_cast<PointGrid*>(RwKernel_Malloc(bytes, kPolyHint));
    if (!grid) return nullptr;
    grid->columns = columns;
    grid->rows = rows;
    grid->left = left;
    grid->top = top;
    grid->cellsPerWidth = columns > 1 ? float(columns) / (right - left) : 0.0f;
    grid->cellsPerHeight = rows > 1 ? float(rows) / (bottom - top) : 0.0f;
    // A cell index is a float product rounded down, within a few rounding
    // units of the exact one; four times that bound is ample.
    grid->slack = double(std::max(columns, rows)) * 0x1p-21;
    grid->nodes = reinterpret_cast<VertexNode**>(grid + 1);
    grid->cellPoints = reinterpret_cast<GridPoint*>(grid->nodes + count);
    grid->cellStarts = reinterpret_cast<int32_t*>(grid->cellPoints + count);
    grid->cellCounts = grid->cellStarts + cells;
    grid->tags = grid->cellCounts + cells;
    grid->waitingEnds = grid->tags + count;
    grid->hubbed = Rt2dPolyHub_Find(points, count, sign, &grid->hub);
    std::fill(grid->cellCounts, grid->cellCounts + cells, 0);
    std::fill(grid->waitingEnds, grid->waitingEnds + count, 0);
    for (int32_t i = 0; i < count; ++i) ++grid->cellCounts[cellOf(*grid, points[i])];
    int32_t start = 0;
    for (size_t c = 0; c < cells; ++c) {
        grid->cellStarts[c] = start;
        start += grid->cellCounts[c];
        grid->cellCounts[c] = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        const size_t c = cellOf(*grid, points[i]);
        grid->cellPoints[grid->cellStarts[c] + grid->cellCounts[c]++] =
            GridPoint{points[i].x, points[i].y, i};
    }
    for (int32_t i = 0; i < count; ++i, first = first->next) {
        grid->tags[first->index] = 0;
        grid->nodes[first->index] = first;
    }
    return grid;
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

// The cells that hold every point the side tests can find inside triangle
// a, b, c. Each computed edge lies within a few rounding units of angle of
// the true one through its first point, so what the tests let in lies
// within the triangle grown by that angle times its size over the sine of
// its sharpest corner: the margin. By rows of the grid, and in each row the
// columns under the grown triangle; a point's cell strays from its exact
// place by no more than the grid's slack.
class CellsUnder {
public:
    CellsUnder(const Triangulation& t, const VertexNode* a, const VertexNode* b,
               const VertexNode* c)
        : grid_(*t.grid) {
        const VertexNode* corners[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            x_[i] = t.points[corners[i]->index].x;
            y_[i] = t.points[corners[i]->index].y;
        }
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            slope_[i] = y_[j] != y_[i] ? (x_[j] - x_[i]) / (y_[j] - y_[i]) : 0.0;
        }
        const double abx = x_[1] - x_[0], aby = y_[1] - y_[0], acx = x_[2] - x_[0],
                     acy = y_[2] - y_[0];
        const double bcx = x_[2] - x_[1], bcy = y_[2] - y_[1];
        const double longest =
            std::max({abx * abx + aby * aby, acx * acx + acy * acy, bcx * bcx + bcy * bcy});
        const double shortest =
            std::min({abx * abx + aby * aby, acx * acx + acy * acy, bcx * bcx + bcy * bcy});
        const double twiceArea = std::fabs(abx * acy - aby * acx);
        // An edge so short that its squared length leaves the float range
        // has no such bound: then every cell is read.
        margin_ = twiceArea > 0.0 && shortest > 1e-30
                      ? 64.0 * FLT_EPSILON * longest * std::sqrt(longest) / twiceArea
                      : HUGE_VAL;
        row0 = Cell(std::min({y_[0], y_[1], y_[2]}) - margin_, grid_.top, grid_.cellsPerHeight,
                    grid_.rows, -grid_.slack);
        row1 = Cell(std::max({y_[0], y_[1], y_[2]}) + margin_, grid_.top, grid_.cellsPerHeight,
                    grid_.rows, grid_.slack);
    }

    // The columns of the row that the grown triangle covers; false when it
    // misses the row.
    bool Columns(int32_t row, int32_t* column0, int32_t* column1) const {
        double low = -HUGE_VAL, high = HUGE_VAL;
        if (grid_.cellsPerHeight > 0.0f) {
            low = grid_.top + (double(row) - grid_.slack) / grid_.cellsPerHeight - margin_;
            high = grid_.top + (double(row + 1) + grid_.slack) / grid_.cellsPerHeight + margin_;
        }
        double left = HUGE_VAL, right = -HUGE_VAL;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double y0 = std::max(std::min(y_[i], y_[j]), low),
                         y1 = std::min(std::max(y_[i], y_[j]), high);
            if (y0 > y1) continue;
            if (y_[i] == y_[j]) {
                left = std::min({left, x_[i], x_[j]});
                right = std::max({right, x_[i], x_[j]});
                continue;
            }
            for (const double y : {y0, y1}) {
                const double x = x_[i] + (y - y_[i]) * slope_[i];
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right) return false;
        *column0 =
            Cell(left - margin_, grid_.left, grid_.cellsPerWidth, grid_.columns, -grid_.slack);
        *column1 =
            Cell(right + margin_, grid_.left, grid_.cellsPerWidth, grid_.columns, grid_.slack);
        return true;
    }

    int32_t row0, row1;

private:
    static int32_t Cell(double at, float origin, float perCell, int32_t cells, double widen) {
        const double scaled = (at - origin) * perCell + widen;
        return scaled <= 0.0 ? 0 : scaled >= double(cells - 1) ? cells - 1 : int32_t(scaled);
    }

    const PointGrid& grid_;
    double x_[3], y_[3];
    double slope_[3];  // dx / dy of each edge i -> i + 1
    double margin_;
};

// The points' side of an edge, as side() finds it for their nodes.
float side(const Edge& e, const GridPoint& p) { return (e.bx - p.x) * e.nx + (e.by - p.y) * e.ny; }

// innerVertex's pick among the points offered: the same tests on those of
// the ring; of equal distances the first in ring order from c's successor
// wins, as in the scan (a ring runs in the outline's order).
class Farthest {
public:
    Farthest(const Triangulation& t, const Polygon& polygon, const VertexNode* a, const Edge& ab,
             const Edge& bc, const Edge& ca)
        : t_(t),
          ab_(ab),
          bc_(bc),
          ca_(ca),
          tag_(polygon.tag),
          a_(a->index),
          b_(a->next->index),
          c_(a->next->next->index),
          start_(a->next->next->next->index) {}

    void Consider(const GridPoint& p) {
        if (side(ab_, p) <= 0.0f || side(bc_, p) <= 0.0f) return;
        const float d = side(ca_, p);
        const int32_t x = p.index;
        if (!(d > 0.0f) || t_.grid->tags[x] != tag_ || x == a_ || x == b_ || x == c_) return;
        const int32_t offset = x >= start_ ? x - start_ : x - start_ + t_.pointCount;
        if (best_ < 0 || d > bestDistance_ || (d == bestDistance_ && offset < bestOffset_)) {
            best_ = x;
            bestDistance_ = d;
            bestOffset_ = offset;
        }
    }

    VertexNode* Best() const { return best_ < 0 ? nullptr : t_.grid->nodes[best_]; }

private:
    const Triangulation& t_;
    const Edge &ab_, &bc_, &ca_;
    int32_t tag_, a_, b_, c_, start_;
    int32_t best_ = -1, bestOffset_ = 0;
    float bestDistance_ = 0.0f;
};

// Offers the farthest search the ring's points that may lie inside the ear
// a, b, c, for an outline turning once round its hub. A side test's sign is
// that of the exact distance from its edge's line unless the point is
// within a few rounding units of its distance to the edge's first point;
// so what the tests let in lies within lines each turned about its edge's
// first point by that small angle, one way or the other, and within the
// grown ear whose corners are where two such lines meet. Where those
// corners lie in a half-plane through the hub, the grown ear lies within
// their angles about the hub, and of the ring's points only b lies between
// a and c in angle; so only points just behind a or just past c can be let
// in, reached by walking the outline back from a and on from c until a
// point lies surely beyond every corner. False where the ear is too flat
// or reaches round the hub.
bool offerByHub(const Triangulation& t, const VertexNode* a, Farthest& farthest) {
    constexpr auto cross = Rt2dPolyHub_Cross;
    // The sine of the turn: four times the tests' rounding, in units.
    constexpr double kTurn = 16.0 * FLT_EPSILON;
    const double kTurnCosine = std::sqrt(1.0 - kTurn * kTurn);
    const Rt2dPolyHub& hub = t.grid->hub;
    const double tolerance = hub.tolerance;
    const VertexNode* corners[3] = {a, a->next, a->next->next};
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = t.points[corners[i]->index].x - hub.x;
        y[i] = t.points[corners[i]->index].y - hub.y;
    }
    // a to c under half a turn the ring's way, so the ear lies within their angles.
    if (!(t.sign * cross(x[0], y[0], x[2], y[2]) > tolerance)) return false;
    const double toA = std::sqrt(x[0] * x[0] + y[0] * y[0]),
                 toC = std::sqrt(x[2] * x[2] + y[2] * y[2]);
    const double mx = x[0] / toA + x[2] / toC, my = y[0] / toA + y[2] / toC;
    // Each edge i -> i + 1 turned both ways about its first point, with its
    // squared length.
    double ex[3][2], ey[3][2], lengths[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double dx = x[j] - x[i], dy = y[j] - y[i];
        lengths[i] = dx * dx + dy * dy;
        for (int turn = 0; turn < 2; ++turn) {
            const double sine = turn ? kTurn : -kTurn;
            ex[i][turn] = dx * kTurnCosine - dy * sine;
            ey[i][turn] = dx * sine + dy * kTurnCosine;
        }
    }
    double qx[12], qy[12];
    for (int i = 0, q = 0; i < 3; ++i) {
        const int before = (i + 2) % 3;
        for (int turnBefore = 0; turnBefore < 2; ++turnBefore) {
            for (int turnHere = 0; turnHere < 2; ++turnHere, ++q) {
                const double ux = ex[before][turnBefore], uy = ey[before][turnBefore],
                             wx = ex[i][turnHere], wy = ey[i][turnHere];
                const double meet = t.sign * cross(ux, uy, wx, wy);
                // Every pair still turns the ear's way, so each choice of
                // turns bounds a triangle.
                if (!(meet > 0.0 && meet * meet > 1e-18 * lengths[before] * lengths[i]))
                    return false;
                const double along =
                    t.sign * cross(x[i] - x[before], y[i] - y[before], wx, wy) / meet;
                qx[q] = x[before] + along * ux;
                qy[q] = y[before] + along * uy;
                if (!(mx * qx[q] + my * qy[q] > tolerance)) return false;
            }
        }
    }
    // Surely beyond every grown corner, going the walk's way.
    const auto beyond = [&](double vx, double vy, double way) {
        const double ahead = mx * vx + my * vy;
        if (ahead < -tolerance) return true;
        if (!(ahead > tolerance)) return false;
        for (int i = 0; i < 12; ++i)
            if (!(way * t.sign * cross(qx[i], qy[i], vx, vy) > tolerance)) return false;
        return true;
    };
    const auto walk = [&](int32_t from, int32_t step) {
        for (int32_t i = from, steps = 0; steps < t.pointCount; ++steps) {
            i = (i + step + t.pointCount) % t.pointCount;
            const Rt2dSegment& p = t.points[i];
            if (beyond(p.x - hub.x, p.y - hub.y, double(step))) return;
            farthest.Consider(GridPoint{p.x, p.y, i});
        }
    };
    walk(corners[0]->index, -1);
    walk(corners[2]->index, +1);
    return true;
}

// innerVertex through the grid: the points in the cells under the ear.
void offerByGrid(const Triangulation& t, const VertexNode* a, Farthest& farthest) {
    const PointGrid& grid = *t.grid;
    const CellsUnder cells(t, a, a->next, a->next->next);
    for (int32_t row = cells.row0; row <= cells.row1; ++row) {
        int32_t column0, column1;
        if (!cells.Columns(row, &column0, &column1)) continue;
        const size_t rowStart = size_t(row) * size_t(grid.columns);
        for (size_t cell = rowStart + size_t(column0); cell <= rowStart + size_t(column1); ++cell) {
            const GridPoint* points = grid.cellPoints + grid.cellStarts[cell];
            for (int32_t i = 0; i < grid.cellCounts[cell]; ++i) farthest.Consider(points[i]);
        }
    }
}

// The vertex strictly inside triangle a, b, c farthest from c -> a, or null.
VertexNode* innerVertex(const Triangulation& t, const Polygon& polygon, VertexNode* a) {
    VertexNode *b = a->next, *c = b->next;
    const Edge ab = edge(t, a, b), bc = edge(t, b, c), ca = edge(t, c, a);
    if (t.grid) {
        Farthest farthest(t, polygon, a, ab, bc, ca);
        if (!t.grid->hubbed || !offerByHub(t, a, farthest)) offerByGrid(t, a, farthest);
        return farthest.Best();
    }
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
// the second goes on the work list first so the first is done next. The
// smaller half takes a new tag, counted by walking both halves at once.
bool split(Triangulation& t, const Polygon& polygon, VertexNode* p, VertexNode* q) {
    int32_t steps = 0;
    const VertexNode *x = p, *y = q;
    for (; x != q && y != p; ++steps) {
        x = x->next;
        y = y->next;
    }
    const bool firstSmaller = x == q;
    const int32_t firstCount = firstSmaller ? steps + 1 : polygon.count + 1 - steps;
    if (t.nodeCapacity - t.nodesUsed < 2 || t.workCapacity - t.waiting < 2) return false;
    VertexNode* p2 = newNode(t, p->index, p->next);
    VertexNode* q2 = newNode(t, q->index, q->next);
    q->next = p2;
    p->next = q2;
    const int32_t restCount = polygon.count - firstCount + 2;
    const int32_t tag = t.grid ? ++t.tags : 0;
    const Polygon first{firstCount, p2, firstSmaller ? tag : polygon.tag, {p2, q}};
    const Polygon rest{restCount, p, firstSmaller ? polygon.tag : tag, {p, q2}};
    if (t.grid) {
        if (firstSmaller)
            tagRing(t, p2, firstCount, tag);
        else
            tagRing(t, p, restCount, tag);
    }
    return push(t, rest) && push(t, first);
}

void step(Triangulation& t, Polygon& polygon) {
    if (polygon.count == 3) {
        const VertexNode* a = polygon.first;
        return emit(t, a, a->next, a->next->next);
    }
    VertexNode* a = polygon.count > 3 ? convexCorner(t, polygon) : nullptr;
    if (!a) return;
    polygon.first = a;
    VertexNode* inner = innerVertex(t, polygon, a);
    VertexNode* p = inner ? a->next : a;
    VertexNode* q = inner ? inner : a->next->next;
    if (!inner) dropTip(t, a->next);
    split(t, polygon, p, q);
}

}  // namespace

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
    const size_t nodeCapacity = 3 * size_t(k), workCapacity = size_t(k);
    void* memory = RwKernel_Malloc(
        nodeCapacity * sizeof(VertexNode) + workCapacity * sizeof(Polygon), kPolyHint);
    if (!memory) return const_cast<Rt2dOutline*>(outline);
    auto* nodes = static_cast<VertexNode*>(memory);
    Triangulation t{points,
                    twiceArea < 0.0 ? -1.0f : 1.0f,
                    indices,
                    0,
                    k,
                    nodes,
                    0,
                    int32_t(nodeCapacity),
                    reinterpret_cast<Polygon*>(nodes + nodeCapacity),
                    0,
                    int32_t(workCapacity),
                    nullptr,
                    0};
    // The ring, closed onto its first node.
    for (int32_t i = 0; i < k; ++i) newNode(t, i, nodes + (i + 1) % k);
    push(t, Polygon{k, nodes, 0, {nullptr, nullptr}});
    t.grid = buildGrid(points, k, t.sign, nodes);
    while (t.waiting > 0) {
        Polygon polygon = t.work[--t.waiting];
        for (VertexNode* end : polygon.ends) {
            if (!end || !t.grid) continue;
            tagPoint(t, end, polygon.tag);
            --t.grid->waitingEnds[end->index];
        }
        step(t, polygon);
    }
    if (t.grid) RwKernel_Free(t.grid);
    RwKernel_Free(memory);
    *triangleCount = t.triangles;
    return const_cast<Rt2dOutline*>(outline);
}
