// Curves become lines by halving until each control point lies within the
// flatness tolerance of the chord, at most 2^depth lines per curve.

#include "engine/2d/kit.h"
#include "engine/2d/outline.h"

namespace {

struct Point {
    float x;
    float y;
};

Point mid(Point a, Point b) { return Point{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Whether u (a control point relative to the start) lies within the
// tolerance of the chord d.
bool nearChord(Point u, Point d, float chordSquared, float tolerance) {
    // The squared distance from the chord's line is |u|² - along² / |d|²; multiplying by |d|²
    // avoids a division. The tolerance is thus a squared distance: with d (10,0) and 0.25, u
    // (5,0.4) passes as 2500 > 2491, while (5,1) fails against 2575. A zero chord never passes, so
    // a curve ending at its start is still split.
    const float along = u.x * d.x + u.y * d.y;
    return along * along > chordSquared * (u.x * u.x + u.y * u.y - tolerance);
}

bool subdivide(Rt2dOutline* destination, Point p0, Point p1, Point p2, Point p3, int32_t depth,
               float tolerance) {
    // With no depth left the piece becomes one line, whatever its shape.
    if (--depth >= 0) {
        const Point d = {p3.x - p0.x, p3.y - p0.y};
        const float chordSquared = d.x * d.x + d.y * d.y;
        const bool flat = nearChord({p1.x - p0.x, p1.y - p0.y}, d, chordSquared, tolerance) &&
                          nearChord({p2.x - p0.x, p2.y - p0.y}, d, chordSquared, tolerance);
        if (!flat) {
            // Midpoints of midpoints split the curve at its middle. For (0,0), (0,8), (8,8), (8,0)
            // the halves meet at m = (4,6).
            const Point p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
            const Point p012 = mid(p01, p12), p123 = mid(p12, p23), m = mid(p012, p123);
            // The half nearer the start goes first, so the lines arrive in path order.
            return subdivide(destination, p0, p01, p012, m, depth, tolerance) &&
                   subdivide(destination, m, p123, p23, p3, depth, tolerance);
        }
    }
    // Only the end point is added, as p0 is already the destination's last point.
    return Rt2dOutline_LineTo(destination, p3.x, p3.y) != nullptr;
}

bool appendCopy(Rt2dOutline* destination, const Rt2dSegment& segment) {
    Rt2dOutline* sub = destination->current;
    int32_t count;
    Rt2dOutline_Segments(sub, &count);
    // A source not opening with a move starts at its first point.
    if (segment.type == RT2D_SEGMENT_MOVE || count == 0) {
        if (!Rt2dOutline_MoveTo(destination, segment.x, segment.y)) return false;
        Rt2dSegment* segments = Rt2dOutline_Segments(destination->current, &count);
        // Copies the move whole, so its stored length is where the lengths of the following lines
        // start.
        if (segment.type == RT2D_SEGMENT_MOVE) segments[count - 1] = segment;
        return true;
    }
    return Rt2dOutline_LineTo(destination, segment.x, segment.y) != nullptr;
}

}  // namespace

// Appends one source sub-outline, not its followers, to the destination. The two must be different
// outlines, since appending can move the segments being read here.
Rt2dOutline* Rt2dOutline_Flatten(Rt2dOutline* destination, const Rt2dOutline* source) {
    const float tolerance = Rt2dKit_GetTolerance();
    int32_t count;
    const Rt2dSegment* segments = Rt2dOutline_Segments(source, &count);
    for (int32_t i = 0; i < count; ++i) {
        const Rt2dSegment& segment = segments[i];
        // A curve needs a start point before it and two more points after its first; otherwise the
        // point is copied like a line's.
        if (segment.type != RT2D_SEGMENT_CURVE || i == 0 || i + 2 >= count) {
            if (!appendCopy(destination, segment)) return nullptr;
            continue;
        }
        const Rt2dSegment& start = segments[i - 1];
        if (!subdivide(destination, {start.x, start.y}, {segment.x, segment.y},
                       {segments[i + 1].x, segments[i + 1].y},
                       {segments[i + 2].x, segments[i + 2].y}, Rt2dKit.subdivisionDepth, tolerance))
            return nullptr;
        // With the loop's own step this passes all three curve points.
        i += 2;
    }
    destination->current->strokeOffset = source->strokeOffset;
    if (source->closed && !Rt2dOutline_ClosePath(destination)) return nullptr;
    return destination;
}
