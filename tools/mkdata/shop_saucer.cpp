#include "tools/mkdata/shop_saucer.h"

#include <cmath>
#include <iterator>

#include "engine/core/angles.h"
#include "tools/mkdata/shop_scene.h"

namespace {

using mkdata::Face;

constexpr int kSegments = 16;

// The outline turned round the axis, from the underside's rim to the dome's
// top: distance from the axis and depth along it, in radii.
struct OutlinePoint {
    float r, z;
};
constexpr OutlinePoint kOutline[] = {{0.45f, 0.20f}, {1.0f, 0.0f},    {1.0f, -0.06f},
                                     {0.5f, -0.22f}, {0.45f, -0.40f}, {0.28f, -0.55f}};

RwVec3 OnCircle(const OutlinePoint& p, float angle) {
    const float r = p.r * kMkdataShopSaucerRadius;
    return {r * std::cos(angle), r * std::sin(angle), p.z * kMkdataShopSaucerRadius};
}

float Angle(int segment) { return kTwoPi * float(segment) / float(kSegments); }

// A flat disc of the outline point, two segments a face.
void AddCap(const OutlinePoint& p, float front, std::vector<Face>& faces) {
    const RwVec3 centre{0.0f, 0.0f, p.z * kMkdataShopSaucerRadius};
    for (int i = 0; i < kSegments; i += 2)
        faces.push_back(mkdata::Facing(
            {centre, OnCircle(p, Angle(i)), OnCircle(p, Angle(i + 1)), OnCircle(p, Angle(i + 2))},
            {0.0f, 0.0f, front}));
}

// The band between two outline points, facing away from the axis.
void AddBand(const OutlinePoint& a, const OutlinePoint& b, std::vector<Face>& faces) {
    const float outward = b.z - a.z;
    const float along = b.r - a.r;
    for (int i = 0; i < kSegments; ++i) {
        const float middle = (Angle(i) + Angle(i + 1)) / 2;
        const RwVec3 front{-outward * std::cos(middle), -outward * std::sin(middle), along};
        faces.push_back(mkdata::Facing({OnCircle(a, Angle(i)), OnCircle(a, Angle(i + 1)),
                                        OnCircle(b, Angle(i + 1)), OnCircle(b, Angle(i))},
                                       front));
    }
}

}  // namespace

std::vector<Face> Mkdata_ShopSaucerFaces() {
    std::vector<Face> faces;
    AddCap(kOutline[0], 1.0f, faces);
    for (size_t i = 0; i + 1 < std::size(kOutline); ++i)
        AddBand(kOutline[i], kOutline[i + 1], faces);
    AddCap(kOutline[std::size(kOutline) - 1], -1.0f, faces);
    return faces;
}
