#include "engine/2d/poly_hub_internal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/2d/outline.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"

namespace {

constexpr uint32_t kHubHint = RW_HINT_GLOBAL | 0x190;
constexpr auto cross = Rt2dPolyHub_Cross;

// A half-plane ax * x + ay * y <= b.
struct HalfPlane {
    double ax, ay, b;
};

// The half-planes a hub keeps to, in a fixed shuffled order: left of every
// edge's line (right, for clockwise points). The last four are the points'
// bounds, which every search keeps to first.
HalfPlane* halfPlanes(const Rt2dSegment* points, int32_t count, float sign,
                      const double bounds[4]) {
    auto* planes =
        static_cast<HalfPlane*>(RwKernel_Malloc(sizeof(HalfPlane) * size_t(count + 4), kHubHint));
    if (!planes) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const Rt2dSegment &u = points[i], &v = points[i + 1 == count ? 0 : i + 1];
        planes[i] = HalfPlane{sign * (double(v.y) - u.y), -sign * (double(v.x) - u.x),
                              sign * cross(u.x, u.y, v.x, v.y)};
    }
    // The same order every call, so the same hub.
    uint32_t random = 0x9e3779b9u;
    for (int32_t i = count - 1; i > 0; --i) {
        random = random * 1664525u + 1013904223u;
        std::swap(planes[i], planes[int32_t((uint64_t(random) * uint64_t(i + 1)) >> 32)]);
    }
    planes[count] = HalfPlane{-1.0, 0.0, -bounds[0]};
    planes[count + 1] = HalfPlane{1.0, 0.0, bounds[1]};
    planes[count + 2] = HalfPlane{0.0, -1.0, -bounds[2]};
    planes[count + 3] = HalfPlane{0.0, 1.0, bounds[3]};
    return planes;
}

// The point of the planes' intersection farthest along (cx, cy), by adding
// the planes in order and, where one cuts the best point off, finding the
// new best on its line (expected linear time in a random order). False
// where the intersection is empty.
bool farthestPoint(const HalfPlane* planes, int32_t count, const double bounds[4], double cx,
                   double cy, double slack, double* px, double* py) {
    *px = cx > 0.0 ? bounds[1] : bounds[0];
    *py = cy > 0.0 ? bounds[3] : bounds[2];
    for (int32_t n = 0; n < count; ++n) {
        const HalfPlane& cut = planes[n];
        if (cut.ax * *px + cut.ay * *py <= cut.b + slack) continue;
        const double norm = cut.ax * cut.ax + cut.ay * cut.ay;
        if (!(norm > 0.0)) return false;
        // The line through (ox, oy) along (dx, dy), kept to low <= s <= high.
        const double ox = cut.ax * cut.b / norm, oy = cut.ay * cut.b / norm, dx = -cut.ay,
                     dy = cut.ax;
        double low = -HUGE_VAL, high = HUGE_VAL;
        const auto keep = [&](const HalfPlane& q) {
            const double along = q.ax * dx + q.ay * dy, room = q.b - (q.ax * ox + q.ay * oy);
            if (along > 0.0)
                high = std::min(high, room / along);
            else if (along < 0.0)
                low = std::max(low, room / along);
            else if (room < -slack)
                low = HUGE_VAL;
        };
        for (int32_t side = 0; side < 4; ++side) keep(planes[count + side]);
        for (int32_t m = 0; m < n; ++m) keep(planes[m]);
        if (!(low <= high)) return false;
        const double s = cx * dx + cy * dy > 0.0 ? high : low;
        *px = ox + s * dx;
        *py = oy + s * dy;
    }
    return true;
}

// The quarter of the plane a vector points into, half-open so that every
// direction has one: a step turning less than half a turn crosses as many
// axes as its quarters differ by.
int32_t quarter(double x, double y) {
    if (x > 0.0 && y >= 0.0) return 0;
    if (x <= 0.0 && y > 0.0) return 1;
    return x < 0.0 && y <= 0.0 ? 2 : 3;
}

// Whether every step turns round (x, y) the points' way, by less than half a
// turn, and the whole turns once: four axes crossed.
bool turnsOnce(const Rt2dSegment* points, int32_t count, float sign, double x, double y,
               double tolerance) {
    double ux = points[0].x - x, uy = points[0].y - y;
    int32_t from = quarter(ux, uy), axes = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Rt2dSegment& p = points[i == count ? 0 : i];
        const double vx = p.x - x, vy = p.y - y;
        if (!(sign * cross(ux, uy, vx, vy) > tolerance)) return false;
        const int32_t to = quarter(vx, vy);
        axes += (sign > 0.0f ? to - from : from - to) & 3;
        from = to;
        ux = vx;
        uy = vy;
    }
    return axes == 4;
}

}  // namespace

bool Rt2dPolyHub_Find(const Rt2dSegment* points, int32_t count, float sign, Rt2dPolyHub* hub) {
    double bounds[4] = {points[0].x, points[0].x, points[0].y, points[0].y};
    double reach = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        bounds[0] = std::min(bounds[0], double(points[i].x));
        bounds[1] = std::max(bounds[1], double(points[i].x));
        bounds[2] = std::min(bounds[2], double(points[i].y));
        bounds[3] = std::max(bounds[3], double(points[i].y));
        reach = std::max({reach, double(std::fabs(points[i].x)), double(std::fabs(points[i].y))});
    }
    const double tolerance = 1e-12 * 4.0 * reach * reach;
    HalfPlane* planes = halfPlanes(points, count, sign, bounds);
    if (!planes) return false;
    // The mean of the kernel's farthest points three ways lies inside it
    // unless the kernel is flat.
    double x = 0.0, y = 0.0;
    const double ways[3][2] = {{0.0, 1.0}, {-0.8660254, -0.5}, {0.8660254, -0.5}};
    bool found = true;
    for (const auto& way : ways) {
        double px = 0.0, py = 0.0;
        found = found && farthestPoint(planes, count, bounds, way[0], way[1], tolerance, &px, &py);
        x += px / 3;
        y += py / 3;
    }
    RwKernel_Free(planes);
    if (!found || !turnsOnce(points, count, sign, x, y, tolerance)) return false;
    *hub = Rt2dPolyHub{x, y, tolerance};
    return true;
}
