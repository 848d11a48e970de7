#pragma once
// Resampling a curve into control points about a spacing apart.

struct RpCurve;

// A new curve of the source's type; a curve of zero length gives a copy of
// its control points.
RpCurve* ResampleCurve(const RpCurve* curve, float spacing);
