/*
 * Decides whether a triangle meets a line or a box, and builds the matrix for its barycentric
 * weights. The box test goes from cheap to costly: outside codes of the corners settle the clear
 * cases, then the edges are tried against the faces they cross, and last a line through the box is
 * sent through the line test to catch a triangle that cuts the box with its interior alone. The
 * functions share no state.
 */
#include "engine/world/intersect.h"

#include <cmath>

namespace {

constexpr float kMinDeterminant = 1e-8f;
constexpr float kEdgeTolerance = 1e-5f;
// Compared with the squared length of the normal, so a doubled area up to 2^-6 = 0.015625 counts
// as degenerate.
constexpr float kMinAreaSquared = 0.000244140625f;  // 2^-12
constexpr float kThird = 0.33333334f;

float at(const RwVec3& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Six outside bits: per axis, above the maximum, then below the minimum.
uint32_t outcode(const RwVec3& v, const RwBounds3& box) {
    // A point on a face sets no bit, which makes touching count as inside. On Y, above the maximum
    // is 4 and below the minimum is 8; the RP_HIT_FACE bits of the box walk have the minimum
    // first, so the two masks cannot be mixed.
    uint32_t code = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (at(v, axis) > at(box.maximum, axis)) code |= 1u << (2 * axis);
        if (at(v, axis) < at(box.minimum, axis)) code |= 2u << (2 * axis);
    }
    return code;
}

// Whether the edge meets the face of the box that the outside bit names
// (the edge's ends lie on either side of that face's plane).
bool edgeMeetsFace(const RwVec3& a, const RwVec3& b, uint32_t bit, const RwBounds3& box) {
    const int32_t bitIndex = __builtin_ctz(bit);
    const int32_t axis = bitIndex / 2;
    const float plane = (bitIndex & 1) ? at(box.minimum, axis) : at(box.maximum, axis);
    // The divisor is not 0, because exactly one end lies beyond this plane. With a at -1, b at 3
    // and the minimum at 0, t is 0.25.
    const float t = (plane - at(a, axis)) / (at(b, axis) - at(a, axis));
    const RwVec3 p = RwVec3_Add(a, RwVec3_Scale(RwVec3_Sub(b, a), t));
    for (int32_t other = 0; other < 3; ++other) {
        // On the face's own axis the point lies on the plane but for rounding, and comparing it
        // there could reject a true hit.
        if (other == axis) continue;
        if (at(p, other) < at(box.minimum, other) || at(p, other) > at(box.maximum, other))
            return false;
    }
    return true;
}

bool edgeMeetsBox(const RwVec3& a, uint32_t codeA, const RwVec3& b, uint32_t codeB,
                  const RwBounds3& box) {
    // Both ends lie beyond the same face, so the edge cannot reach the box.
    if (codeA & codeB) return false;
    // Takes the differing bits from the lowest up: 0b0110 gives 2, then 4. Two ends inside the box
    // would leave no bits and answer false, so the caller accepts corners inside first.
    for (uint32_t crossed = codeA ^ codeB; crossed; crossed &= crossed - 1)
        if (edgeMeetsFace(a, b, crossed & (~crossed + 1), box)) return true;
    return false;
}

// The box diagonal running against the triangle's normal, from the corner
// furthest along it to the opposite one, so the one-sided line test sees the
// triangle's front.
bool diagonalPierces(const RwBounds3& box, const RwVec3& a, const RwVec3& b, const RwVec3& c) {
    const RwVec3 normal = RwVec3_Cross(RwVec3_Sub(b, a), RwVec3_Sub(c, a));
    // Where a normal component is 0, both ends take the maximum and the line stays on that face. A
    // zero normal gives a zero delta and thus no hit.
    auto pick = [](float n, float low, float high) { return n >= 0.0f ? high : low; };
    const RwVec3 from{pick(normal.x, box.minimum.x, box.maximum.x),
                      pick(normal.y, box.minimum.y, box.maximum.y),
                      pick(normal.z, box.minimum.z, box.maximum.z)};
    const RwVec3 to{pick(-normal.x, box.minimum.x, box.maximum.x),
                    pick(-normal.y, box.minimum.y, box.maximum.y),
                    pick(-normal.z, box.minimum.z, box.maximum.z)};
    const RwVec3 delta = RwVec3_Sub(to, from);
    float parameter = 0.0f;
    return RpHitTest_LineTriangle(&from, &delta, &a, &b, &c, &parameter) != 0;
}

}  // namespace

int RpHitTest_LineTriangle(const RwVec3* start, const RwVec3* delta, const RwVec3* a,
                           const RwVec3* b, const RwVec3* c, float* parameter) {
    const RwVec3 e1 = RwVec3_Sub(*b, *a);
    const RwVec3 e2 = RwVec3_Sub(*c, *a);
    const RwVec3 p = RwVec3_Cross(*delta, e2);
    const float det = RwVec3_Dot(p, e1);
    // The determinant is positive only when delta runs against the normal, so this one check drops
    // back faces and parallel lines as well as tiny values.
    if (det <= kMinDeterminant) return 0;
    // u, v and w stay multiplied by the determinant, which saves the division until a hit is
    // certain. With a determinant of 2, u may run from -0.00002 to 2.00002.
    const float tolerance = -kEdgeTolerance * det;
    const RwVec3 s = RwVec3_Sub(*start, *a);
    const float u = RwVec3_Dot(p, s);
    if (u < tolerance || u > det - tolerance) return 0;
    const RwVec3 q = RwVec3_Cross(s, e1);
    const float v = RwVec3_Dot(*delta, q);
    if (v < tolerance || u + v > det - tolerance) return 0;
    // Position along the line, also times the determinant. The accepted parameter can thus lie
    // slightly below 0 or above 1, and it is written only on a hit.
    const float w = RwVec3_Dot(e2, q);
    if (w < tolerance || w > det - tolerance) return 0;
    *parameter = w / det;
    return 1;
}

int RpHitTest_BoxTriangle(const RwBounds3* box, const RwVec3* a, const RwVec3* b, const RwVec3* c) {
    const uint32_t codeA = outcode(*a, *box);
    const uint32_t codeB = outcode(*b, *box);
    const uint32_t codeC = outcode(*c, *box);
    if (codeA == 0 || codeB == 0 || codeC == 0) return 1;
    // All three corners lie beyond one common face, so the triangle misses the box.
    if (codeA & codeB & codeC) return 0;
    if (edgeMeetsBox(*a, codeA, *b, codeB, *box) || edgeMeetsBox(*b, codeB, *c, codeC, *box) ||
        edgeMeetsBox(*c, codeC, *a, codeA, *box))
        return 1;
    // With no corner inside and no edge meeting the box, the triangle's plane cuts the box wholly
    // within the triangle or wholly outside it, so one line is enough to tell.
    return diagonalPierces(*box, *a, *b, *c) ? 1 : 0;
}

int RpHitTest_TriangleFrame(float frame[16], float* doubledArea, const RwVec3* a, const RwVec3* b,
                            const RwVec3* c) {
    const RwVec3 n = RwVec3_Cross(RwVec3_Sub(*b, *c), RwVec3_Sub(*c, *a));
    const float lengthSquared = RwVec3_Dot(n, n);
    for (int32_t i = 0; i < 16; ++i) frame[i] = 0.0f;
    // Written as a negated comparison so that a NaN length also counts as degenerate.
    if (!(lengthSquared > kMinAreaSquared)) {
        *doubledArea = 0.0f;
        return 0;
    }
    const float length = std::sqrt(lengthSquared);
    const RwVec3 unit = RwVec3_Scale(n, 1.0f / length);
    // Edge normals scaled so that the opposite corner's weight is 1.
    const RwVec3 edgeA = RwVec3_Scale(RwVec3_Cross(RwVec3_Sub(*b, *c), unit), 1.0f / length);
    const RwVec3 edgeB = RwVec3_Scale(RwVec3_Cross(RwVec3_Sub(*c, *a), unit), 1.0f / length);
    const RwVec3 centroid = RwVec3_Scale(RwVec3_Add(RwVec3_Add(*a, *b), *c), kThird);
    const float offsetA = -RwVec3_Dot(*c, edgeA);
    const float offsetB = -RwVec3_Dot(*a, edgeB);
    // The third column is 1 minus the first two, so the weights sum to 1. For A (0,0,0), B
    // (1,0,0), C (0,1,0) the weights come out as 1 - x - y, x and y.
    const RwVec3 columns[4] = {edgeA, edgeB, RwVec3_Scale(RwVec3_Add(edgeA, edgeB), -1.0f), unit};
    const float offsets[4] = {offsetA, offsetB, 1.0f - offsetA - offsetB,
                              -RwVec3_Dot(centroid, unit)};
    for (int32_t col = 0; col < 4; ++col) {
        frame[col] = columns[col].x;
        frame[4 + col] = columns[col].y;
        frame[8 + col] = columns[col].z;
        frame[12 + col] = offsets[col];
    }
    *doubledArea = length;
    return 1;
}
