#pragma once
// The districts of the generated Seattle with the layers running and a
// camera standing before site 0's district, looking along +z at it. Every
// site starts with neither shop nor rival reputation; tests lay synthetic
// 8-bit district maps under the districts and build the expected images
// themselves.

#include <cstdint>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/d3d9/im2d.h"
#include "tests/game/city/district_fixture.h"

struct RwBitmap;

namespace overlay_test {

// R, G, B, A bytes a pixel, row by row.
using Image = std::vector<uint8_t>;

inline constexpr int kSide = 256;

// A map of one value with a rectangle [x0, x1) x [y0, y1) of another.
RwBitmap* Map(int width, int height, uint8_t fill, uint8_t value, int x0, int y0, int x1, int y1);
// The map pixel a world point falls on, as the districts convert it.
void PixelOf(const RwVec3& p, int* column, int* row);

// What a frame drew: the render states in order, the 3D layers' strips and
// the 2D draws.
struct Frame {
    std::vector<RwRenderStateValue> states;
    std::vector<std::vector<RwInstantVertex>> strips;
    std::vector<std::vector<RwDxIm2DVertex>> draws2D;
};

class OverlayTest : public district_test::DistrictTest {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // Replaces the districts' map (and rebuilds the ribbons from it).
    void UseMap(RwBitmap* map);
    // Render between the camera's begin and end update.
    Frame Draw();

    void SetReputations(int site, float shop, float rival);
    // The icon overlay's open group and a hover code.
    void Hover(int openGroup, HoverCode code);

    RwCamera* camera = nullptr;
};

// The image the test expects: the district's pixels within the circle green.
Image GreenDisc(const RwBitmap* map, uint8_t colour, int column, int row, int radius);
// One pass of a 3 x 3 box average clipped to the image, computed the plain way.
Image BoxAverage(const Image& image, int width, int height);
Image ImageOf(const RwBitmap* image);

}  // namespace overlay_test
