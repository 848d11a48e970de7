#pragma once
// A hub for the triangulation's search: a point that an outline turns round
// once, every step the same way by less than half a turn, so the outline
// lists its points in order of angle about it (convex and star-shaped
// outlines have one; it lies in the outline's kernel).

#include <cstdint>

struct Rt2dSegment;

inline double Rt2dPolyHub_Cross(double ux, double uy, double vx, double vy) {
    return ux * vy - uy * vx;
}

struct Rt2dPolyHub {
    double x, y;
    double tolerance;  // above the rounding of products of points about the hub
};

// Finds a hub for the points (sign -1 for clockwise ones). False where none
// is found or the turns are too close to call; a true answer holds for the
// exact points.
bool Rt2dPolyHub_Find(const Rt2dSegment* points, int32_t count, float sign, Rt2dPolyHub* hub);
