/*
 * Checks point-in-outline tests and triangulation on small shapes with known answers, then
 * compares the engine's triangles with a plain reference clipper on many generated outlines.
 * Triangulate builds the outline through Closed and leaves it in the fixture, where containment
 * checks and ReferenceTriangles read the same points. The generators use fixed seeds and add
 * reversed copies of their shapes where the winding matters. The final comparison is exact, so the
 * order of triangles and of the corners within them counts as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/2d/outline.h"
#include "engine/2d/poly.h"
#include "engine/core/angles.h"
#include "tests/engine/2d/kit_test.h"

namespace {

using test::KitTest;

struct Point {
    float x, y;
};

// The triangulation as first written, a plain scan kept as the reference for
// the engine's indexed search: rings of point indices on a stack, each split
// at its first convex corner, into that ear or, when points lie inside the
// ear, along the diagonal to the one farthest from the ear's base.
std::vector<int32_t> ReferenceTriangles(const Rt2dOutline* outline) {
    int32_t n;
    const Rt2dSegment* p = Rt2dOutline_Segments(outline, &n);
    // The last point of a closed outline repeats the first, so the ring has one point fewer: a
    // square has n = 5 and k = 4.
    const int32_t k = n - 1;
    std::vector<int32_t> triangles;
    if (k < 3) return triangles;
    double twiceArea = 0.0;
    for (int32_t i = 0; i < k; ++i)
        twiceArea += double(p[i].x) * p[(i + 1) % k].y - double(p[(i + 1) % k].x) * p[i].y;
    // Flips the edge normals of clockwise outlines, so that a positive side() means the inner side
    // for either winding.
    const float sign = twiceArea < 0.0 ? -1.0f : 1.0f;
    struct Edge {
        float bx, by, nx, ny;
    };
    // The unit normal of the edge from b to c, pointing out of the shape. Two equal points give a
    // zero normal, which makes side() zero for every point, so such an edge never forms a convex
    // corner.
    const auto edge = [&](int32_t b, int32_t c) {
        const float nx = p[c].y - p[b].y, ny = p[b].x - p[c].x;
        const float len = std::sqrt(nx * nx + ny * ny);
        const float scale = len > 0.0f ? sign / len : 0.0f;
        return Edge{p[b].x, p[b].y, nx * scale, ny * scale};
    };
    // Distance of point a from the edge's line, positive on the inner side. For the anticlockwise
    // edge (0, 0) to (1, 0) the normal is (0, -1), and a = (1, 1) gives (0 - 1) * -1 = 1.
    const auto side = [&](const Edge& e, int32_t a) {
        return (e.bx - p[a].x) * e.nx + (e.by - p[a].y) * e.ny;
    };

    std::vector<std::vector<int32_t>> work(1);
    for (int32_t i = 0; i < k; ++i) work[0].push_back(i);
    while (!work.empty()) {
        std::vector<int32_t> ring = std::move(work.back());
        work.pop_back();
        const size_t m = ring.size();
        if (m == 3) triangles.insert(triangles.end(), ring.begin(), ring.end());
        if (m <= 3) continue;
        size_t corner = 0;
        // Looks for the first corner that turns strictly inwards. Points in a line give zero and
        // are passed over.
        while (corner < m &&
               !(side(edge(ring[corner], ring[(corner + 1) % m]), ring[(corner + 2) % m]) > 0.0f))
            ++corner;
        // A ring with no convex corner, such as a flat one, is dropped without triangles; other
        // rings on the stack still get theirs.
        if (corner == m) continue;
        // Puts the ear at 0, 1, 2 with its tip at 1, so the scan for points inside it can start at
        // 3.
        std::rotate(ring.begin(), ring.begin() + ptrdiff_t(corner), ring.end());
        const Edge ab = edge(ring[0], ring[1]), bc = edge(ring[1], ring[2]),
                   ca = edge(ring[2], ring[0]);
        // Zero can stand for "none found" because the candidates start at 3.
        size_t inner = 0;
        float farthest = 0.0f;
        for (size_t x = 3; x < m; ++x) {
            // Points on either side of the tip, repeats of the tip among them, do not count as
            // inside the ear.
            if (side(ab, ring[x]) <= 0.0f || side(bc, ring[x]) <= 0.0f) continue;
            const float d = side(ca, ring[x]);
            // The strict comparison keeps the first of several equally far points. The engine must
            // settle ties the same way for the lists to match.
            if (d > 0.0f && (!inner || d > farthest)) {
                inner = x;
                farthest = d;
            }
        }
        // Cut along from - to: the rest (from, to .. the end, the start .. from)
        // waits under from .. to, which is done next.
        const size_t from = inner ? 1 : 0, to = inner ? inner : 2;
        // The braces make a vector holding this one index; parentheses would make it a length.
        // With m = 6 and inner = 4 the rest is 1, 4, 5, 0 and the other piece is 1, 2, 3, 4: both
        // keep the ends of the diagonal. With no inner point the other piece is the ear 0, 1, 2
        // itself.
        std::vector<int32_t> rest{ring[from]};
        rest.insert(rest.end(), ring.begin() + ptrdiff_t(to), ring.end());
        rest.insert(rest.end(), ring.begin(), ring.begin() + ptrdiff_t(from));
        work.push_back(std::move(rest));
        // Pushed last and so taken next, which fixes the order in which triangles come out.
        work.emplace_back(ring.begin() + ptrdiff_t(from), ring.begin() + ptrdiff_t(to) + 1);
    }
    return triangles;
}

class PolyTest : public KitTest {
protected:
    void TearDown() override {
        Rt2dOutline_Destroy(outline);
        KitTest::TearDown();
    }

    // A closed outline through the points (the closing repeat added).
    Rt2dOutline* Closed(const std::vector<Point>& points) {
        // Drops the previous shape, so a test can call this in a loop; the first call passes the
        // null the member starts with.
        Rt2dOutline_Destroy(outline);
        outline = Rt2dOutline_Create();
        Rt2dOutline_MoveTo(outline, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            Rt2dOutline_LineTo(outline, points[i].x, points[i].y);
        return Rt2dOutline_ClosePath(outline);
    }

    std::vector<int32_t> Triangulate(const std::vector<Point>& points) {
        // Room for one triangle per point, more than the n - 2 that a full triangulation of n
        // points gives.
        std::vector<int32_t> indices(3 * points.size());
        int32_t count = -1;
        Rt2dPoly_Triangulate(Closed(points), &count, indices.data());
        indices.resize(size_t(3 * count));
        return indices;
    }

    // Signed area, positive for anticlockwise corners: (0, 0), (1, 0), (0, 1) gives 0.5, and the
    // reverse order gives -0.5.
    static float Area(const std::vector<Point>& p, const int32_t* t) {
        const Point &a = p[size_t(t[0])], &b = p[size_t(t[1])], &c = p[size_t(t[2])];
        return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }

    // The same sign rule for a whole ring, which wraps from the last point to the first, so the
    // points must not include the closing repeat.
    static float Area(const std::vector<Point>& p) {
        float sum = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Point &a = p[i], &b = p[(i + 1) % p.size()];
            sum += a.x * b.y - b.x * a.y;
        }
        return sum / 2;
    }

    Rt2dOutline* outline = nullptr;
};

TEST_F(PolyTest, ContainsCountsEdgesHalfOpenInY) {
    // A side covers its upper end in y but not its lower one. So (1, 0) on the bottom edge is
    // outside, while (1, 2) on the top edge is inside.
    Closed({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    const struct {
        float x, y;
        int inside;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {1, 2, 1}, {3, 1, 0}, {-1, 1, 0}, {1, 2.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Rt2dPoly_Contains(c.x, c.y, outline), c.inside) << c.x << ", " << c.y;
}

TEST_F(PolyTest, ConvexAndConcaveShapesCoverThemselvesInTheirWinding) {
    const std::vector<Point> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Point> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Point> clockwise(ell.rbegin(), ell.rend());
    for (const auto& shape : {square, ell, clockwise}) {
        const std::vector<int32_t> t = Triangulate(shape);
        // The L shape has 6 points, which makes 4 triangles and 12 indices.
        ASSERT_EQ(t.size(), 3 * (shape.size() - 2));
        const float whole = Area(shape);
        float sum = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const float area = Area(shape, &t[i]);
            // The product is positive when both areas have the same sign, so the check also works
            // for the clockwise L, whose area is -3.
            EXPECT_GT(area * whole, 0.0f) << "triangle " << i / 3 << " keeps the winding";
            sum += area;
            // Its centroid lies inside the shape.
            const float cx =
                (shape[size_t(t[i])].x + shape[size_t(t[i + 1])].x + shape[size_t(t[i + 2])].x) / 3;
            const float cy =
                (shape[size_t(t[i])].y + shape[size_t(t[i + 1])].y + shape[size_t(t[i + 2])].y) / 3;
            EXPECT_EQ(Rt2dPoly_Contains(cx, cy, outline), 1);
        }
        EXPECT_NEAR(sum, whole, 1e-5f);
    }
}

// Stars of 5, 40, 300 and 2000 points at random radii, always the same.
std::vector<std::vector<Point>> Stars() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> radius(0.2f, 1.0f);
    std::vector<std::vector<Point>> stars;
    for (int32_t n : {5, 40, 300, 2000}) {
        std::vector<Point>& star = stars.emplace_back();
        for (int32_t i = 0; i < n; ++i) {
            // The angle only grows and stays below a full turn, so the star runs anticlockwise and
            // the origin sees all its corners. It cannot cross itself, and n points must give n -
            // 2 triangles.
            const float angle = kTwoPi * float(i) / float(n), r = radius(random);
            star.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
    }
    return stars;
}

TEST_F(PolyTest, StarShapedPolygonsGiveAllTheirTriangles) {
    for (const std::vector<Point>& star : Stars()) {
        const auto n = int32_t(star.size());
        const std::vector<int32_t> t = Triangulate(star);
        EXPECT_EQ(t.size(), size_t(3 * (n - 2))) << n;
        float sum = 0;
        for (size_t i = 0; i < t.size(); i += 3) sum += Area(star, &t[i]);
        // A wider margin than for the small shapes, since rounding adds up over as many as 1998
        // triangles.
        EXPECT_NEAR(sum, Area(star), 1e-3f) << n;
    }
}

// Outlines that make the clipping cut along diagonals, tie on distances
// (integer corners), repeat and line up points, or cross themselves.
std::vector<std::vector<Point>> GeneratedOutlines() {
    std::vector<std::vector<Point>> outlines;
    std::mt19937 random(11);
    for (int32_t teeth : {3, 12, 60}) {
        std::vector<Point> comb = {{0, 0}, {float(2 * teeth), 0}};
        // Runs back from right to left with tips at height 5 and notches at height 1. Three teeth
        // give (6, 5), (5, 1), (4, 5), (3, 1), (2, 5), (1, 1), then the closing tip (0, 5).
        for (int32_t t = teeth; t > 0; --t) {
            comb.push_back({float(2 * t), 5});
            comb.push_back({float(2 * t - 1), 1});
        }
        comb.push_back({0, 5});
        outlines.push_back(comb);
    }
    for (int32_t turns : {2, 6}) {
        std::vector<Point> spiral, inner;
        for (int32_t i = 0; i <= 40 * turns; ++i) {
            // The radius grows by about 6.28 a turn while the band is 0.5 wide, so neighbouring
            // arms stay apart. The inner edge is appended backwards to make one ring.
            const float angle = kTwoPi * float(i) / 40.0f, r = 1.0f + angle;
            spiral.push_back({r * std::cos(angle), r * std::sin(angle)});
            inner.push_back({(r - 0.5f) * std::cos(angle), (r - 0.5f) * std::sin(angle)});
        }
        spiral.insert(spiral.end(), inner.rbegin(), inner.rend());
        outlines.push_back(spiral);
    }
    std::uniform_int_distribution<int32_t> cell(0, 6);
    for (int32_t size : {6, 20, 80, 400}) {
        std::vector<Point> grid, scattered;
        for (int32_t i = 0; i < size; ++i) {
            // There are only 49 places on this grid, so the outlines of 80 and 400 points must
            // repeat some.
            grid.push_back({float(cell(random)), float(cell(random))});
            scattered.push_back({float(random() % 1000) / 7.0f, float(random() % 1000) / 3.0f});
        }
        outlines.push_back(grid);
        outlines.push_back(scattered);
    }
    // A square with a square hole reached by a bridge of repeated points,
    // each side cut into collinear runs so that the grid serves it.
    std::vector<Point> bridged;
    const auto square = [&](float low, float high, bool clockwise) {
        const Point corners[] = {{low, low}, {high, low}, {high, high}, {low, high}};
        for (int32_t side = 0; side < 4; ++side) {
            // Clockwise walks the corners 0, 3, 2, 1 and back to 0; otherwise 0, 1, 2, 3 and back
            // to 0.
            const Point &from = corners[clockwise ? (4 - side) % 4 : side],
                        &to = corners[clockwise ? 3 - side : (side + 1) % 4];
            for (int32_t i = 0; i < 12; ++i)
                bridged.push_back({from.x + (to.x - from.x) * float(i) / 12.0f,
                                   from.y + (to.y - from.y) * float(i) / 12.0f});
        }
        // Returning to the start corner lets the bridge leave from there: it runs from (0, 0) to
        // (4, 4), and the closing edge runs back along it.
        bridged.push_back(corners[0]);
    };
    square(0, 12, false);
    square(4, 8, true);
    outlines.push_back(bridged);
    // Holds two doubled points, (4, 0) and (2, 2), and a run in line down the left side.
    std::vector<Point> steps = {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {2, 4},
                                {2, 2}, {2, 2}, {0, 2}, {0, 1}};
    outlines.push_back(steps);
    // The count is taken first, because the loop appends to the vector it walks and would
    // otherwise never reach the end.
    for (size_t i = 0, count = outlines.size(); i < count; ++i)
        outlines.emplace_back(outlines[i].rbegin(), outlines[i].rend());
    return outlines;
}

// Outlines that turn once round a point, whose ears are searched by
// walking the outline about it: stars about the origin and off it, spiky
// and at scales far from 1, a polygon with integer corners (ties), and a
// star whose points each have a twin a few rounding units on (ears that
// only rounding can tell apart); both ways round.
std::vector<std::vector<Point>> StarShapedOutlines() {
    std::vector<std::vector<Point>> outlines;
    std::mt19937 random(23);
    const struct {
        int32_t points;
        float innerRadius, scale, centreX, centreY;
    } stars[] = {{64, 0.2f, 1.0f, 0.0f, 0.0f},
                 {700, 0.02f, 1.0f, 0.0f, 0.0f},
                 {700, 0.2f, 1e-3f, 0.0375f, 0.01f},
                 {3000, 0.2f, 1e4f, -1250.5f, 300.25f},
                 {3000, 0.5f, 1.0f, 37.5f, -12.25f}};
    for (const auto& star : stars) {
        std::uniform_real_distribution<float> radius(star.innerRadius, 1.0f);
        // This reference holds only until the next emplace_back on the outer vector, so each round
        // takes a new one.
        std::vector<Point>& outline = outlines.emplace_back();
        for (int32_t i = 0; i < star.points; ++i) {
            const float angle = kTwoPi * float(i) / float(star.points),
                        r = star.scale * radius(random);
            outline.push_back(
                {star.centreX + r * std::cos(angle), star.centreY + r * std::sin(angle)});
        }
    }
    std::vector<Point>& polygon = outlines.emplace_back();
    for (int32_t i = 0; i < 96; ++i) {
        const float angle = kTwoPi * float(i) / 96.0f;
        polygon.push_back({std::round(1000 * std::cos(angle)), std::round(1000 * std::sin(angle))});
    }
    std::vector<Point>& twins = outlines.emplace_back();
    std::uniform_real_distribution<float> radius(0.2f, 1.0f);
    for (int32_t i = 0; i < 200; ++i) {
        const float angle = kTwoPi * float(i) / 200.0f, r = radius(random);
        const Point p{r * std::cos(angle), r * std::sin(angle)};
        twins.push_back(p);
        // Turns p about the origin by 6e-8 radians, which near radius 1 is about one float step.
        // The gap to the next pair is 0.03 radians, so the twins do not upset the order round the
        // centre.
        twins.push_back({p.x - 6e-8f * p.y, p.y + 6e-8f * p.x});
    }
    for (size_t i = 0, count = outlines.size(); i < count; ++i)
        outlines.emplace_back(outlines[i].rbegin(), outlines[i].rend());
    return outlines;
}

TEST_F(PolyTest, TrianglesAreTheReferenceScansOnTestAndGeneratedOutlines) {
    std::vector<std::vector<Point>> outlines = GeneratedOutlines();
    for (std::vector<Point>& shapeOutline : StarShapedOutlines())
        outlines.push_back(std::move(shapeOutline));
    outlines.push_back({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    outlines.push_back({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    for (const std::vector<Point>& star : Stars()) outlines.push_back(star);
    for (size_t i = 0; i < outlines.size(); ++i) {
        const std::vector<int32_t> triangles = Triangulate(outlines[i]);
        // Triangulate has just rebuilt the fixture's outline, so the reference works on the same
        // stored points. Calling it before Triangulate would compare against the previous shape.
        EXPECT_EQ(triangles, ReferenceTriangles(outline))
            << "outline " << i << " of " << outlines[i].size();
    }
}

}  // namespace
