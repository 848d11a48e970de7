/*
 * Builds the scene that the overlay tests draw, records what one frame of it sends to the
 * renderer, and computes the expected images with plain loops. Set-up starts the layers, then
 * makes the camera with its two rasters, and makes the districts last; tear-down begins with the
 * districts. A test can lay its own map under them, set reputations or a hover, and then draw. The
 * image helpers share one layout, four bytes a pixel with no padding between rows, so their
 * results can be compared directly.
 */
#include "tests/game/city/overlays/overlay_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "framework/app/camera_frame.h"
#include "framework/scene/layer_manager.h"
#include "game/model/city_def.h"
#include "tests/support/city_icons_screen_test_seam.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/im3d_capture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"

namespace overlay_test {

namespace city = mkdata::city;

void OverlayTest::SetUp() {
    DistrictTest::SetUp();
    ASSERT_TRUE(LayerManager::Init());
    camera = CreateCameraOnFrame();
    ASSERT_NE(camera, nullptr);
    camera->frameBuffer = RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_CAMERA);
    camera->depthBuffer = RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_DEPTH);
    RwCamera_SetNearClip(camera, 1.0f);
    RwCamera_SetFarClip(camera, 2000.0f);
    const RwVec3 at = district_test::DistrictMiddle(0);
    // Standing 300 in front of the district's middle keeps it well between the clip planes at 1
    // and 2000.
    const RwVec3 eye{at.x, at.y, at.z - 300.0f};
    RwXform_Translate(camera->object.xform, &eye, RW_COMBINE_REPLACE);
    // Brought to zero before InitDistricts, so that the districts are first built without any
    // rival's reputation.
    for (const auto& site : City().GetSites())
        if (site->GetRival()) model_kit::ReachRivalReputation(*site->GetRival(), 0.0f);
    ASSERT_TRUE(InitDistricts());
}

void OverlayTest::TearDown() {
    districts.Unload();  // while the layers still run
    // Google Test runs TearDown even when an assertion ended SetUp early, so the camera may still
    // be null.
    if (camera) {
        for (RwSurface* raster : {camera->frameBuffer, camera->depthBuffer})
            if (raster) RwSurface_Destroy(raster);
        // Cleared before the camera is destroyed, so that it does not hold pointers to rasters
        // already freed.
        camera->frameBuffer = camera->depthBuffer = nullptr;
        DestroyCameraAndFrame(camera);
    }
    LayerManager::Shutdown();
    DistrictTest::TearDown();
}

RwBitmap* Map(int width, int height, uint8_t fill, uint8_t value, int x0, int y0, int x1, int y1) {
    RwBitmap* map = RwBitmap_AllocPixels(RwBitmap_Create(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map->pixels[y * map->stride + x] =
                x >= x0 && x < x1 && y >= y0 && y < y1 ? value : fill;
    return map;
}

// The repaint and the ribbons must use the same map, or the ribbons would keep the outlines of the
// previous one.
void OverlayTest::UseMap(RwBitmap* map) {
    SKDistrictTestSeam::RepaintDistrictMap(districts, map);
    for (int site = 0; site < int(districts.Sites().size()); ++site)
        districts.BuildGlowRibbon(map, site);
}

// Height is ignored. A quarter of the map's width from its left edge gives column 64 of 256; the
// far edge gives 256, one past the last pixel, as nothing is clamped.
void PixelOf(const RwVec3& p, int* column, int* row) {
    *column = int((p.x - float(city::kMapX)) * float(kSide) / float(city::kMapWidth));
    *row = int((p.z - float(city::kMapZ)) * float(kSide) / float(city::kMapDepth));
}

Frame OverlayTest::Draw() {
    test::Im3dCapture capture({RW_PRIM_TRIANGLE_STRIP});
    test::EngineCallLog log;
    Frame frame;
    // An EXPECT, because Google Test's ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(RwCamera_BeginUpdate(camera));
    districts.Render(camera);
    RwCamera_EndUpdate(camera);
    frame.states = log.States();
    // Copied into the frame because the capture and the log end with this function.
    for (const test::Im3dBatch& batch : test::Im3dCapture::batches)
        frame.strips.push_back(batch.vertices);
    for (const test::EngineCall* draw : log.Draws()) frame.draws2D.push_back(draw->vertices);
    return frame;
}

void OverlayTest::SetReputations(int site, float shop, float rival) {
    ShopSite& s = SiteAt(site);
    // A shop reputation of 0 leaves an empty site empty, but is still applied where a shop stands.
    if (shop > 0.0f || s.GetShop()) model_kit::ReachReputation(ShopAt(1, site), shop);
    if (s.GetRival()) model_kit::ReachRivalReputation(*s.GetRival(), rival);
}

void OverlayTest::Hover(int openGroup, HoverCode code) {
    CityIconsScreenTestSeam::ReadGroupAsOpen(*icons, openGroup);
    SKDistrictTestSeam::HoverItem(districts, code);
}

Image GreenDisc(const RwBitmap* map, uint8_t colour, int column, int row, int radius) {
    Image image(size_t(map->width) * map->height * 4, 0);
    for (int y = 0; y < map->height; ++y)
        for (int x = 0; x < map->width; ++x) {
            const int dx = x - column, dy = y - row;
            // The circle's edge is outside: with radius 3, an offset of 3, 0 gives 9 and is left
            // out, while 2, 2 gives 8 and is painted.
            if (map->pixels[y * map->stride + x] != colour || dx * dx + dy * dy >= radius * radius)
                continue;
            uint8_t* p = &image[(size_t(y) * map->width + x) * 4];
            p[1] = 255;
            p[3] = 160;
        }
    return image;
}

Image BoxAverage(const Image& image, int width, int height) {
    Image out(image.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, count = 0;
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        sum += image[(size_t(ny) * width + nx) * 4 + c];
                        ++count;
                    }
                // Divided by the neighbours found, 9 inside and 4 in a corner, and cut to a whole
                // number: a lone 255 gives 28 inside and 63 in a corner.
                out[(size_t(y) * width + x) * 4 + c] = uint8_t(sum / count);
            }
    return out;
}

Image ImageOf(const RwBitmap* image) {
    Image out;
    for (int y = 0; y < image->height; ++y) {
        const uint8_t* row = image->pixels + size_t(y) * image->stride;
        // Takes just the pixels of each row, four bytes each, and leaves out any padding up to the
        // stride.
        out.insert(out.end(), row, row + 4 * image->width);
    }
    return out;
}

}  // namespace overlay_test
