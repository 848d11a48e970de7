#include "engine/2d/poly_hub_internal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/2d/outline.h"

namespace {

constexpr auto cross = Rt2dPolyHub_Cross;

// The half-planes ax * x + ay * y <= b that a hub keeps to: left of every
// edge's line (right, for clockwise points), and within the points' bounds.
struct HalfPlanes {
    const Rt2dSegment* points;
    int32_t count;
    float sign;
    double bounds[4];  // left, right, top, bottom

    // Plane i: the edges, then the four bounds.
    void Plane(int32_t i, double* ax, double* ay, double* b) const {
        if (i >= count) {
            const int32_t side = i - count;
            const double outward = side % 2 ? 1.0 : -1.0;
            *ax = side < 2 ? outward : 0.0;
            *ay = side < 2 ? 0.0 : outward;
            *b = outward * bounds[side];
            return;
        }
        const Rt2dSegment &u = points[i], &v = points[i + 1 == count ? 0 : i + 1];
        *ax = sign * (double(v.y) - u.y);
        *ay = -sign * (double(v.x) - u.x);
        *b = sign * cross(u.x, u.y, v.x, v.y);
    }
};

// The point of the planes' intersection farthest along (cx, cy), by adding
// the planes in the given order and, where one cuts the best point off,
// finding the new best on its line (expected linear time in a random
// order). False where the intersection is empty.
bool farthestPoint(const HalfPlanes& planes, const int32_t* order, double cx, double cy,
                   double slack, double* px, double* py) {
    *px = cx > 0.0 ? planes.bounds[1] : planes.bounds[0];
    *py = cy > 0.0 ? planes.bounds[3] : planes.bounds[2];
    for (int32_t n = 0; n < planes.count; ++n) {
        double ax, ay, b;
        planes.Plane(order[n], &ax, &ay, &b);
        if (ax * *px + ay * *py <= b + slack) continue;
        const double norm = ax * ax + ay * ay;
        if (!(norm > 0.0)) return false;
        // The line through (ox, oy) along (dx, dy), kept to low <= s <= high.
        const double ox = ax * b / norm, oy = ay * b / norm, dx = -ay, dy = ax;
        double low = -HUGE_VAL, high = HUGE_VAL;
        const auto keep = [&](int32_t i) {
            double qx, qy, q;
            planes.Plane(i, &qx, &qy, &q);
            const double along = qx * dx + qy * dy, room = q - (qx * ox + qy * oy);
            if (along > 0.0)
                high = std::min(high, room / along);
            else if (along < 0.0)
                low = std::max(low, room / along);
            else if (room < -slack)
                low = HUGE_VAL;
        };
        for (int32_t side = 0; side < 4; ++side) keep(planes.count + side);
        for (int32_t m = 0; m < n; ++m) keep(order[m]);
        if (!(low <= high)) return false;
        const double s = cx * dx + cy * dy > 0.0 ? high : low;
        *px = ox + s * dx;
        *py = oy + s * dy;
    }
    return true;
}

// Whether every step turns round (x, y) the points' way and the whole turns
// once: past half a turn from the first point it never comes back before it.
bool turnsOnce(const Rt2dSegment* points, int32_t count, float sign, double x, double y,
               double tolerance) {
    const double firstX = points[0].x - x, firstY = points[0].y - y;
    double ux = firstX, uy = firstY;
    bool pastHalf = false;
    for (int32_t i = 1; i <= count; ++i) {
        const Rt2dSegment& p = points[i == count ? 0 : i];
        const double vx = p.x - x, vy = p.y - y;
        if (!(sign * cross(ux, uy, vx, vy) > tolerance)) return false;
        if (i < count) {
            const double turned = sign * cross(firstX, firstY, vx, vy);
            if (!(std::fabs(turned) > tolerance) || (turned > 0.0 && pastHalf)) return false;
            pastHalf = turned < 0.0;
        }
        ux = vx;
        uy = vy;
    }
    return true;
}

}  // namespace

bool Rt2dPolyHub_Find(const Rt2dSegment* points, int32_t count, float sign, int32_t* order,
                      Rt2dPolyHub* hub) {
    HalfPlanes planes{points, count, sign, {points[0].x, points[0].x, points[0].y, points[0].y}};
    double reach = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        planes.bounds[0] = std::min(planes.bounds[0], double(points[i].x));
        planes.bounds[1] = std::max(planes.bounds[1], double(points[i].x));
        planes.bounds[2] = std::min(planes.bounds[2], double(points[i].y));
        planes.bounds[3] = std::max(planes.bounds[3], double(points[i].y));
        reach = std::max({reach, double(std::fabs(points[i].x)), double(std::fabs(points[i].y))});
    }
    const double tolerance = 1e-12 * 4.0 * reach * reach;
    // A fixed shuffle: the same hub every call.
    uint32_t random = 0x9e3779b9u;
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    for (int32_t i = count - 1; i > 0; --i) {
        random = random * 1664525u + 1013904223u;
        std::swap(order[i], order[int32_t((uint64_t(random) * uint64_t(i + 1)) >> 32)]);
    }
    // The mean of the kernel's farthest points four ways lies inside it
    // unless the kernel is flat.
    double x = 0.0, y = 0.0;
    const double ways[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& way : ways) {
        double px, py;
        if (!farthestPoint(planes, order, way[0], way[1], tolerance, &px, &py)) return false;
        x += px / 4;
        y += py / 4;
    }
    if (!turnsOnce(points, count, sign, x, y, tolerance)) return false;
    *hub = Rt2dPolyHub{x, y, tolerance};
    return true;
}
