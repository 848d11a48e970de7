#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/2d/outline.h"
#include "engine/2d/poly.h"
#include "tests/engine/2d/kit_test.h"

namespace {

using test::KitTest;

struct Point {
    float x, y;
};

class PolyTest : public KitTest {
protected:
    void TearDown() override {
        Rt2dOutline_Destroy(outline);
        KitTest::TearDown();
    }

    // A closed outline through the points (the closing repeat added).
    Rt2dOutline* Closed(const std::vector<Point>& points) {
        Rt2dOutline_Destroy(outline);
        outline = Rt2dOutline_Create();
        Rt2dOutline_MoveTo(outline, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) Rt2dOutline_LineTo(outline, points[i].x, points[i].y);
        return Rt2dOutline_ClosePath(outline);
    }

    std::vector<int32_t> Triangulate(const std::vector<Point>& points) {
        std::vector<int32_t> indices(3 * points.size());
        int32_t count = -1;
        Rt2dPoly_Triangulate(Closed(points), &count, indices.data());
        indices.resize(size_t(3 * count));
        return indices;
    }

    static float Area(const std::vector<Point>& p, const int32_t* t) {
        const Point &a = p[size_t(t[0])], &b = p[size_t(t[1])], &c = p[size_t(t[2])];
        return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }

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
        ASSERT_EQ(t.size(), 3 * (shape.size() - 2));
        const float whole = Area(shape);
        float sum = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const float area = Area(shape, &t[i]);
            EXPECT_GT(area * whole, 0.0f) << "triangle " << i / 3 << " keeps the winding";
            sum += area;
            // Its centroid lies inside the shape.
            const float cx = (shape[size_t(t[i])].x + shape[size_t(t[i + 1])].x + shape[size_t(t[i + 2])].x) / 3;
            const float cy = (shape[size_t(t[i])].y + shape[size_t(t[i + 1])].y + shape[size_t(t[i + 2])].y) / 3;
            EXPECT_EQ(Rt2dPoly_Contains(cx, cy, outline), 1);
        }
        EXPECT_NEAR(sum, whole, 1e-5f);
    }
}

TEST_F(PolyTest, StarShapedPolygonsGiveAllTheirTriangles) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> radius(0.2f, 1.0f);
    for (int32_t n : {5, 40, 300, 2000}) {
        std::vector<Point> star;
        for (int32_t i = 0; i < n; ++i) {
            const float angle = 6.2831853f * float(i) / float(n), r = radius(random);
            star.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        const std::vector<int32_t> t = Triangulate(star);
        EXPECT_EQ(t.size(), size_t(3 * (n - 2))) << n;
        float sum = 0;
        for (size_t i = 0; i < t.size(); i += 3) sum += Area(star, &t[i]);
        EXPECT_NEAR(sum, Area(star), 1e-3f) << n;
    }
}

}  // namespace
