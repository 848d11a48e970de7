// The district overlays on synthetic district maps: the influence images
// against images the test computes, when they are rebuilt, which overlays a
// frame draws for the hover code and the icon overlay, the glow band's
// vertices and the name labels' bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/main_framework.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_utilities.h"
#include "game/city/influence_image.h"
#include "game/fakes/mini_game_host.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/overlays/overlay_fixture.h"
#include "tests/support/sk_district_test_seam.h"

namespace overlay_test {
namespace {

constexpr uint8_t kColour0 = 16;  // site 0's palette index in the generated city
constexpr int kDistrictGroup = 0x4000;

// Site 0's district on a blank map: a box around its store, narrower than
// the disc so the disc is clipped.
struct Box {
    // The right and bottom edges are exclusive: {70, 70, 71, 71} is one pixel, and a box whose
    // edges coincide holds none.
    int x0, y0, x1, y1;
};
// The box is 70 columns by 45 rows. The measured disc of radius 35 is therefore cut at the left
// (30 columns), the top (20 rows) and the bottom, but not at the right, where 39 columns follow
// the store's.
Box StoreBox() {
    int column = 0, row = 0;
    PixelOf(district_test::GoodStoreAt(0), &column, &row);
    return {column - 30, row - 20, column + 40, row + 25};
}

// The height tells the ground quad from the glow band, whose vertices stand at 0 and 30. The size
// test comes first because an empty strip has no vertex to read.
bool IsInfluence(const std::vector<RwInstantVertex>& strip) {
    return strip.size() == 4 && strip[0].position.y == 0.1f;
}

// Returns the rasters in the order they were set, repeats included. Zero values, which unbind a
// texture, are left out, so a frame can be compared with a plain list of overlays.
std::vector<intptr_t> RastersOf(const Frame& frame) {
    std::vector<intptr_t> rasters;
    for (const auto& [state, value] : frame.states)
        if (state == RW_STATE_TEXTURE_RASTER && value) rasters.push_back(value);
    return rasters;
}

// The largest difference per channel (colour, alpha) between two images.
std::pair<int, int> LargestDifference(const Image& a, const Image& b) {
    int colour = 0, alpha = 0;
    // The loop ends with the shorter image, so an empty one gives {0, 0}. Callers have to
    // establish first that there is an image to compare.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        (i % 4 == 3 ? alpha : colour) = std::max(i % 4 == 3 ? alpha : colour, d);
    }
    return {colour, alpha};
}

Image RasterImage(RwSurface* raster) {
    // The copy belongs to this function and is destroyed once its bytes are taken. A null raster
    // or a failed copy gives an empty image, which callers can tell from a transparent one.
    RwBitmap* image = raster ? CopyRasterToNewImage(raster) : nullptr;
    if (!image) return {};
    Image out = ImageOf(image);
    RwBitmap_Destroy(image);
    return out;
}

// An empty image does not count as zero, so a raster that is missing or could not be read does not
// pass for a transparent one.
bool AllZero(const Image& image) {
    return !image.empty() && std::all_of(image.begin(), image.end(), [](uint8_t b) { return !b; });
}

TEST(BlendColours, DividesEachWeightedProductBy255OnItsOwn) {
    struct Case {
        uint8_t a[4], b[4];
        int weightA, weightB;
        uint8_t expected[4];
    };
    // Sums are held at 255: in the first row alpha is 160 + 160 = 320 and becomes 255. In the last
    // row the first channel is 100 * 128 / 255 = 50 plus 100 * 64 / 255 = 25, each truncated
    // before the sum, which makes 75.
    const Case cases[] = {
        {{0, 255, 0, 160}, {255, 0, 0, 160}, 255, 255, {255, 255, 0, 255}},
        {{0, 255, 0, 160}, {255, 0, 0, 160}, 255, 225, {225, 255, 0, 255}},
        // 254 / 255 twice is 0 + 0, never (254 + 254) / 255 = 1.
        {{254, 254, 254, 254}, {254, 254, 254, 254}, 1, 1, {0, 0, 0, 0}},
        {{100, 200, 10, 0}, {100, 100, 0, 255}, 128, 64, {75, 125, 5, 64}},
    };
    for (const Case& c : cases) {
        uint8_t pixel[4] = {};
        BlendColours(pixel, c.a, c.b, c.weightA, c.weightB);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(pixel[k], c.expected[k]) << c.weightA << " " << k;
    }
}

// Shop and rival circles of radius 10, six pixels apart on one row.
TEST_F(OverlayTest, InsideBothCirclesTheRelativelyNearerKeepsFullWeight) {
    RwBitmap* map = Map(32, 32, 7, 9, 13, 11, 14, 12);  // one foreign pixel
    RwBitmap* image = CreateImage32(32, 32);
    // Each circle is column, row and radius, so the shop's centre is (10, 10) and the rival's (16,
    // 10). Only pixels whose map index is 7 may be painted.
    InfluenceImage_Paint(image, map, 7, {10, 10, 10}, {16, 10, 10});
    struct Case {
        int x, y;
        uint8_t expected[4];
        const char* what;
    };
    // The pixel (13, 10) is 3 from both centres. (12, 10) is 2 from the shop and 4 from the rival,
    // so green stays at 255 and red falls to 225; (14, 10) mirrors it. (1, 10) is 9 from the shop
    // but 15 from the rival, outside that circle. (13, 11) lies inside both and stays empty
    // because of its map index.
    const Case cases[] = {
        {13, 10, {255, 255, 0, 255}, "equal relative distance: yellow, full alpha"},
        {12, 10, {225, 255, 0, 255}, "nearer the shop"},
        {14, 10, {255, 225, 0, 255}, "nearer the rival"},
        {1, 10, {0, 255, 0, 160}, "the shop's alone"},
        {25, 10, {255, 0, 0, 160}, "the rival's alone"},
        {10, 25, {0, 0, 0, 0}, "outside both"},
        {13, 11, {0, 0, 0, 0}, "another district's pixel"},
    };
    for (const Case& c : cases) {
        // Rows are reached through the stride, which need not equal four bytes times the width.
        const uint8_t* p = image->pixels + c.y * image->stride + 4 * c.x;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], c.expected[k]) << c.what << " channel " << k;
    }
    RwBitmap_Destroy(image);
    RwBitmap_Destroy(map);
}

TEST_F(OverlayTest, BothReputationsZeroMakeNoRasterAndDrawNothing) {
    UseMap(Map(kSide, kSide, 0, kColour0, 40, 40, 120, 120));
    Draw();
    // One district has its turn every two seconds, so eight steps of two seconds take the six
    // sites round more than once. With the first frame before and the full build after, each way
    // of building has had its chance to make a raster.
    for (int step = 0; step < 8; ++step) districts.Update(camera, 2.0f);
    districts.BuildAllInfluenceTextures();
    const Frame frame = Draw();
    ASSERT_EQ(SKDistrictTestSeam::Influence(districts).size(), districts.Sites().size());
    for (const DistrictInfluence& record : SKDistrictTestSeam::Influence(districts))
        EXPECT_EQ(record.raster, nullptr);
    EXPECT_TRUE(frame.strips.empty());
    EXPECT_TRUE(frame.draws2D.empty());
}

TEST_F(OverlayTest, AFullReputationShopShowsAGreenDiscOfTheMeasuredRadiusClippedToItsDistrict) {
    const Box box = StoreBox();
    RwBitmap* map = Map(kSide, kSide, 0, kColour0, box.x0, box.y0, box.x1, box.y1);
    UseMap(map);
    int column = 0, row = 0;
    PixelOf(district_test::GoodStoreAt(0), &column, &row);
    // (44 rows + 69 columns) / pi.
    const int radius = 35;
    // The box spans 45 rows and 70 columns, but the measure takes last minus first, hence 44 and
    // 69. 113 / pi is 35.97, truncated to 35.
    ASSERT_EQ(InfluenceImage_MeasureRadius(map, kColour0), radius);

    // The helpers' images, before and after the four blurs.
    Image expected = GreenDisc(map, kColour0, column, row, radius);
    RwBitmap* image = CreateImage32(kSide, kSide);
    // The rival's circle has radius 0 and adds nothing, so the image is the shop's green disc
    // alone.
    InfluenceImage_Paint(image, map, kColour0, {column, row, radius}, {0, 0, 0});
    EXPECT_EQ(ImageOf(image), expected) << "before the blur";
    // The reference image is blurred in step with the painted one, so after the loop both have had
    // four passes and must agree byte for byte.
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(InfluenceImage_Blur(image));
        expected = BoxAverage(expected, kSide, kSide);
    }
    EXPECT_EQ(ImageOf(image), expected) << "after four blurs";
    RwBitmap_Destroy(image);

    // Built by the first frame, read back within the block compression's error.
    SetReputations(0, 300.0f, 0.0f);
    // The reputations are set before this frame because the first frame builds the influence
    // textures; no update is needed for the raster to exist.
    const Frame frame = Draw();
    ASSERT_NE(SKDistrictTestSeam::Influence(districts)[0].raster, nullptr);
    EXPECT_EQ(SKDistrictTestSeam::Influence(districts)[0].radius, radius);
    for (size_t site = 1; site < SKDistrictTestSeam::Influence(districts).size(); ++site)
        EXPECT_EQ(SKDistrictTestSeam::Influence(districts)[site].raster, nullptr) << site;
    // Colour and alpha are measured apart because they have different tolerances, 45 and 12. The
    // expected image is the blurred one, as the raster is built after the blurs.
    const auto [colourError, alphaError] = LargestDifference(
        RasterImage(SKDistrictTestSeam::Influence(districts)[0].raster), expected);
    EXPECT_LE(colourError, 45);
    EXPECT_LE(alphaError, 12);

    // One ground quad over the map rectangle, blended, depth-tested, unwritten.
    ASSERT_EQ(frame.strips.size(), 1u);
    const auto& quad = frame.strips[0];
    ASSERT_TRUE(IsInfluence(quad));
    // Strip order: the two corners at z -500, then the two at z 100. The map's first row (v 0)
    // therefore lies at z -500 and its first column (u 0) at x -300.
    const float corners[4][4] = {
        {-300, -500, 0, 0}, {300, -500, 1, 0}, {-300, 100, 0, 1}, {300, 100, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad[k].position.x, corners[k][0]);
        EXPECT_EQ(quad[k].position.z, corners[k][1]);
        EXPECT_EQ(quad[k].u, corners[k][2]);
        EXPECT_EQ(quad[k].v, corners[k][3]);
        EXPECT_EQ(quad[k].colour, 0xFFFFFFFFu);
    }
    const RwRenderStateValue states[] = {
        {RW_STATE_TEXTURE_RASTER, intptr_t(SKDistrictTestSeam::Influence(districts)[0].raster)},
        {RW_STATE_VERTEX_ALPHA, 1},
        {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
        {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
        {RW_STATE_DEPTH_WRITE, 0},
        {RW_STATE_DEPTH_TEST, 1},
        {RW_STATE_CULL_MODE, RW_CULL_NONE},
        {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
        {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR}};
    // The search shows that each state was set to this value at some point in the frame, not in
    // which order or that it was still in force at the draw.
    for (const auto& state : states)
        EXPECT_NE(std::find(frame.states.begin(), frame.states.end(), state), frame.states.end())
            << "state " << state.first;
}

// Rows and columns of one, two and more pixels, and the largest sums (every
// byte 255): each channel the average of the neighbours inside the image.
TEST_F(OverlayTest, TheBlurAveragesEachChannelOverItsNeighboursInsideImagesOfEveryShape) {
    struct Case {
        int width, height;
        bool saturated;
    };
    // A 1 x 1 image has no neighbours and must keep its value, while single rows and columns lack
    // them on two whole sides. In the saturated image each average must come out as 255 again,
    // which a sum that overflowed would miss.
    const Case cases[] = {{1, 1, false}, {1, 5, false}, {5, 1, false},
                          {2, 2, false}, {7, 3, false}, {6, 4, true}};
    // The fixed seed makes the bytes the same in every run. It stands outside the loop so that the
    // sequence goes on from one shape to the next.
    uint32_t draw = 1;
    for (const Case& c : cases) {
        RwBitmap* image = CreateImage32(c.width, c.height);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < c.height; ++y)
            for (int i = 0; i < 4 * c.width; ++i) {
                // Unsigned arithmetic wraps at 2^32, which this generator relies on. The byte is
                // taken from bits 16 to 23 because the lowest bits of such a generator repeat
                // after short periods.
                draw = draw * 1103515245u + 12345u;
                image->pixels[size_t(y) * image->stride + size_t(i)] =
                    c.saturated ? 255 : uint8_t(draw >> 16);
            }
        // The expected image has to be computed first, since the blur overwrites its input.
        const Image expected = BoxAverage(ImageOf(image), c.width, c.height);
        ASSERT_TRUE(InfluenceImage_Blur(image));
        EXPECT_EQ(ImageOf(image), expected) << c.width << " x " << c.height;
        RwBitmap_Destroy(image);
    }
}

TEST_F(OverlayTest, ADistrictIsRebuiltOnlyWhenItsReputationsChangeOneEveryTwoSeconds) {
    const Box box = StoreBox();
    UseMap(Map(kSide, kSide, 0, kColour0, box.x0, box.y0, box.x1, box.y1));
    Draw();
    for (int site = 0; site < 6; ++site) SetReputations(site, 100.0f + float(site), 0.0f);
    // One character per site: '+' once its record holds a positive shop reputation. The record
    // takes the value when the district is refreshed, so the string shows which sites have had
    // their turn since the reputations were set.
    const auto built = [this] {
        std::string s;
        for (const DistrictInfluence& record : SKDistrictTestSeam::Influence(districts))
            s += record.shopReputation > 0.0f ? '+' : '-';
        return s;
    };
    EXPECT_EQ(built(), "------") << "nothing before the first refresh";
    districts.Update(camera, 0.5f);
    EXPECT_EQ(built(), "+-----") << "the first update after the first frame";
    districts.Update(camera, 1.0f);
    EXPECT_EQ(built(), "+-----");
    // This second step of one second makes 2.0 since site 0's turn, which is enough for site 1's.
    districts.Update(camera, 1.0f);
    EXPECT_EQ(built(), "++----") << "two seconds later, the next";

    FakeMiniGameHost host;
    // The shop process is shared and the host lives on this stack, so the pointer is cleared again
    // right after the update, before anything is checked.
    GetShopProcess().runningHost = &host;
    districts.Update(camera, 2.0f);
    GetShopProcess().runningHost = nullptr;
    EXPECT_EQ(built(), "++----") << "none during a mini-game";
    app->inactive = true;
    // The position in the round is kept as well as the string: an update while inactive must not
    // pass over a district, which would then lose its turn.
    const int next = SKDistrictTestSeam::NextInfluence(districts);
    districts.Update(camera, 2.0f);
    app->inactive = false;
    EXPECT_EQ(built(), "++----") << "none while the application is inactive";
    EXPECT_EQ(SKDistrictTestSeam::NextInfluence(districts), next);
    districts.Update(camera, 2.0f);
    EXPECT_EQ(SKDistrictTestSeam::NextInfluence(districts), (next + 1) % 6);

    // Unchanged reputations keep the raster as built, even over another map.
    SetReputations(0, 300.0f, 0.0f);
    districts.BuildInfluenceTexture(0);
    const Image green = RasterImage(SKDistrictTestSeam::Influence(districts)[0].raster);
    ASSERT_FALSE(AllZero(green));
    // This map has an empty box, so no pixel carries site 0's index and a real rebuild would give
    // a transparent image. That makes a kept raster distinguishable from a rebuilt one.
    UseMap(Map(kSide, kSide, 0, 0, 0, 0, 0, 0));
    districts.BuildInfluenceTexture(0);
    EXPECT_EQ(RasterImage(SKDistrictTestSeam::Influence(districts)[0].raster), green);
    // Going from 300 to 200 is what permits the rebuild. The raster still exists afterwards, but
    // every byte is zero because the district has no pixels on this map.
    SetReputations(0, 200.0f, 0.0f);
    districts.BuildInfluenceTexture(0);
    EXPECT_TRUE(AllZero(RasterImage(SKDistrictTestSeam::Influence(districts)[0].raster)));
}

TEST_F(OverlayTest, TheHoverCodeAndTheIconOverlayChooseWhatIsDrawn) {
    const Box box = StoreBox();
    RwBitmap* map = Map(kSide, kSide, 0, kColour0, box.x0, box.y0, box.x1, box.y1);
    for (int y = 150; y < 200; ++y)
        for (int x = 150; x < 200; ++x) map->pixels[y * map->stride + x] = 32;  // site 1
    UseMap(map);
    // Site 0 has only a shop and site 1 only a rival. One reputation above zero is enough for a
    // raster, so both sites have one to be recognised by.
    SetReputations(0, 300.0f, 0.0f);
    SetReputations(1, 0.0f, 200.0f);
    Draw();
    const intptr_t raster0 = intptr_t(SKDistrictTestSeam::Influence(districts)[0].raster);
    const intptr_t raster1 = intptr_t(SKDistrictTestSeam::Influence(districts)[1].raster);
    ASSERT_NE(raster0, 0);
    ASSERT_NE(raster1, 0);
    const intptr_t glow = intptr_t(SKDistrictTestSeam::GlowTexture(districts)->surface);
    const intptr_t atlas =
        intptr_t(SKDistrictTestSeam::LabelAtlas(districts, 1)->surface);  // labels 0 and 1
    // The rasters are listed in the order the frame sets them: influence, then glow band, then
    // label atlas. A label is also expected as exactly one 2D draw.
    struct Case {
        const char* what;
        bool visible;
        int group;
        HoverCode code;
        std::vector<intptr_t> rasters;
        bool label;
    };
    // In the district group the code is the site plus one, so 0x0002 is site 1. A store code is
    // (site + 5) * 16: 0x0060 is 96, and 96 / 16 - 5 = 1, again site 1. The rival code 0x0100
    // leads to site 0. Switching the influence off leaves the band and the label in place.
    const Case cases[] = {
        {"nothing hovered: every district's", true, 0, 0, {raster0, raster1}, false},
        {"no group open: every district's", true, 0, 0x0001, {raster0, raster1}, false},
        {"district group: its influence, band and label",
         true,
         kDistrictGroup,
         0x0002,
         {raster1, glow, atlas},
         true},
        {"influence off: band and label still", false, kDistrictGroup, 0x0001, {glow, atlas}, true},
        {"rival group: the rival's site", true, 0x4002, 0x0100, {raster0}, false},
        {"store code without a shop view: the site's", true, 0x4001, 0x0060, {raster1}, false},
        {"special place: every district's", true, 0x4003, 0x1000, {raster0, raster1}, false},
        {"influence off, no group", false, 0, 0x0001, {}, false},
    };
    for (const Case& c : cases) {
        districts.SetOverlaysVisible(c.visible);
        Hover(c.group, c.code);
        const Frame frame = Draw();
        EXPECT_EQ(RastersOf(frame), c.rasters) << c.what;
        EXPECT_EQ(frame.draws2D.size(), c.label ? 1u : 0u) << c.what;
    }
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    // The last case left the influence off, but this hover would still draw the band and the
    // label, as the table shows. An empty frame is therefore due to the mini-game.
    Hover(kDistrictGroup, 0x0001);
    const Frame during = Draw();
    GetShopProcess().runningHost = nullptr;
    EXPECT_TRUE(during.strips.empty() && during.draws2D.empty()) << "nothing during a mini-game";
    EXPECT_EQ(districts.HoverText(), SiteAt(0).GetFullName()) << "the band names its district";
}

TEST_F(OverlayTest, TheBandTakesItsColourByLabelIndexFadingToNothingAtTheTop) {
    UseMap(Map(kSide, kSide, 0, kColour0, 40, 40, 60, 60));
    const uint32_t colours[] = {0xEB8124, 0x00FFFF, 0xFF0000, 0x0000FF, 0x24D604,
                                0x00FF00, 0xCC66D4, 0x808000, 0xFF80C0};
    Hover(kDistrictGroup, 0x0001);
    // The loop goes one past the colour table at both ends, so -1 and 9 check that an index
    // without a colour draws no band.
    for (int label = -1; label <= 9; ++label) {
        SKDistrictTestSeam::MoveLabel(districts, 0, label);
        // The colour is stored in the ribbon's vertices, so the ribbon is built again after the
        // label has moved.
        districts.BuildGlowRibbon(SKDistrictTestSeam::DistrictMap(districts), 0);
        const Frame frame = Draw();
        const bool coloured = label >= 0 && label <= 8;
        // There are nine colours but eight name labels: label 8 gets a band and no name.
        EXPECT_EQ(frame.draws2D.size(), label >= 0 && label <= 7 ? 1u : 0u) << label;
        // No reputation is set here, so there is no influence quad and the band is the frame's one
        // strip. The assertion guards the access to it below.
        ASSERT_EQ(frame.strips.size(), coloured ? 1u : 0u) << label;
        if (!coloured) continue;
        const auto& strip = frame.strips[0];
        EXPECT_EQ(strip.size(), SKDistrictTestSeam::GlowRibbons(districts)[0].vertices.size());
        for (const RwInstantVertex& v : strip) {
            const bool top = v.position.y == 30.0f;
            EXPECT_TRUE(top || v.position.y == 0.0f);
            // Top and ground share the colour and differ in alpha. For label 0 the ground is
            // 0x80EB8124 and the top 0x00EB8124.
            EXPECT_EQ(v.colour, (top ? 0u : 0x80000000u) | colours[label]) << label;
        }
    }
}

TEST_F(OverlayTest, TheBandRunsAlongTheBorderAndBackOnTheOtherSide) {
    struct Case {
        const char* what;
        Box district;
        int edgePixels;
    };
    // A box's border is both its widths and both its heights less the four corners counted twice:
    // 40 + 20 - 4 = 56 pixels for the first.
    const Case cases[] = {
        {"a 20 x 10 box", {40, 40, 60, 50}, 2 * 20 + 2 * 10 - 4},
        {"one pixel", {70, 70, 71, 71}, 1},
        {"the whole map: its border is an edge", {0, 0, kSide, kSide}, 4 * kSide - 4},
        {"no pixel of its colour", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const Box& b = c.district;
        UseMap(Map(kSide, kSide, 0, kColour0, b.x0, b.y0, b.x1, b.y1));
        const std::vector<RwInstantVertex>& v =
            SKDistrictTestSeam::GlowRibbons(districts)[0].vertices;
        // A district without pixels still has a ribbon: four zeroed vertices, which are invisible
        // and have no area.
        if (c.edgePixels == 0) {
            ASSERT_EQ(v.size(), 4u) << c.what;
            for (const RwInstantVertex& z : v) {
                EXPECT_EQ(z.colour, 0u);
                EXPECT_EQ(z.position.x, 0.0f);
            }
            continue;
        }
        // Every second border pixel gives a point of four vertices, and two more close the loop.
        // 56 pixels make 28 points, so a side has 4 * 28 + 2 = 114 vertices and the ribbon 228.
        // Rounding up gives a single pixel its one point: 6 and 12.
        const size_t half = 4 * size_t((c.edgePixels + 1) / 2) + 2;
        ASSERT_EQ(v.size(), 2 * half) << c.what;
        for (size_t i = 0; i + 2 < half; i += 4) {
            // Top and ground at one point, with u 0 and then u 1.
            EXPECT_EQ(v[i].position.x, v[i + 1].position.x) << c.what;
            EXPECT_EQ(v[i].position.y, 30.0f);
            EXPECT_EQ(v[i + 1].position.y, 0.0f);
            EXPECT_EQ(v[i + 2].position.x, v[i].position.x);
            EXPECT_EQ(std::pair(v[i].u, v[i + 2].u), std::pair(0.0f, 1.0f));
            EXPECT_EQ(std::pair(v[i].v, v[i + 1].v), std::pair(0.0f, 1.0f));
        }
        EXPECT_EQ(v[half - 2].position.x, v[0].position.x) << "closed";
        EXPECT_EQ(v[half - 1].position.y, 0.0f);
        // The back follows the same points in the same order with ground and top exchanged, which
        // turns the strip's faces the other way.
        for (size_t i = 0; i < half; i += 2) {
            EXPECT_EQ(v[half + i].position.y, 0.0f) << "ground first behind";
            EXPECT_EQ(v[half + i].position.x, v[i + 1].position.x);
            EXPECT_EQ(v[half + i + 1].position.y, 30.0f);
            EXPECT_EQ(v[half + i].u, 0.0f);
        }
        // Points follow each other along the border: no jump across the box.
        float longest = 0.0f;
        // A pixel is 600 / kSide units wide. Consecutive points are two pixels apart, at most two
        // in x and two in z, so their summed distance is at most four pixels; one unit is left as
        // slack.
        for (size_t i = 4; i + 2 < half; i += 4)
            longest = std::max(longest, std::fabs(v[i].position.x - v[i - 4].position.x) +
                                            std::fabs(v[i].position.z - v[i - 4].position.z));
        EXPECT_LE(longest, 4 * 600.0f / kSide + 1.0f) << c.what;
    }
}

TEST_F(OverlayTest, TheBandScrollsOneWayInFrontAndTheOtherBehind) {
    UseMap(Map(kSide, kSide, 0, kColour0, 40, 40, 44, 43));
    SKDistrictTestSeam::RestartGlow(districts);
    districts.Update(camera, 1.3f);  // 2 x 1.3 = 2.6
    const std::vector<RwInstantVertex>& v = SKDistrictTestSeam::GlowRibbons(districts)[0].vertices;
    // The 4 x 3 box has 10 border pixels, so 5 points and 22 vertices a side. That makes 22 pairs
    // in all, the first 11 of them in front.
    const size_t pairs = v.size() / 2, front = (pairs + 1) / 2;
    for (size_t j = 0; j < pairs; ++j) {
        // Only the fraction of 2.6 is kept. In front u runs 0.6, 1.6, 2.6 and so on; behind it
        // starts again at -0.6, then 0.4, so the two sides move in opposite directions.
        const float u = j < front ? 0.6f + float(j) : -0.6f + float(j - front);
        EXPECT_NEAR(v[2 * j].u, u, 1e-4f) << j;
        EXPECT_EQ(v[2 * j + 1].u, v[2 * j].u) << j;
    }
}

TEST_F(OverlayTest, TheBandsVertexTotalIsReservedOnceForTheCity) {
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3DX));
    size_t total = 0;
    for (const GlowRibbon& ribbon : SKDistrictTestSeam::GlowRibbons(districts))
        total += ribbon.vertices.size();
    EXPECT_GE(size_t(layer->VertexRoom()), total);
    // The room is read before any band is drawn, so a layer that grew during one of the three
    // frames would show a different number.
    const int32_t room = layer->VertexRoom();
    Hover(kDistrictGroup, 0x0001);
    for (int frame = 0; frame < 3; ++frame) Draw();
    EXPECT_EQ(layer->VertexRoom(), room) << "drawing the band grows nothing";
}

TEST_F(OverlayTest, LabelsTakeTheirBandOfTheirAtlasAboveTheDistrict) {
    UseMap(Map(kSide, kSide, 0, kColour0, 40, 40, 60, 60));
    struct Case {
        int label;
        int atlas;
        float v0, v1;
        int height;
    };
    // The v values are in 256ths of the atlas, with tops half a texel inside: 1 / 512 is 0.5 /
    // 256. The pixel heights are listed separately, since they differ from label to label and do
    // not follow exactly from v.
    const Case cases[] = {
        {0, 1, 1.0f / 512, 0.25f, 65},          {1, 1, 65.5f / 256, 0.5f, 64},
        {3, 1, 192.5f / 256, 255.0f / 256, 64}, {4, 2, 1.0f / 512, 62.0f / 256, 63},
        {7, 2, 191.5f / 256, 255.0f / 256, 65},
    };
    Hover(kDistrictGroup, 0x0001);
    for (const Case& c : cases) {
        SKDistrictTestSeam::MoveLabel(districts, 0, c.label);
        const Frame frame = Draw();
        ASSERT_EQ(frame.draws2D.size(), 1u) << c.label;
        const auto& q = frame.draws2D[0];
        ASSERT_GE(q.size(), 4u);
        const RwTex* atlas = c.atlas == 1 ? SKDistrictTestSeam::LabelAtlas(districts, 1)
                                          : SKDistrictTestSeam::LabelAtlas(districts, 2);
        // The label is drawn after the band, so its atlas is the last raster set.
        EXPECT_EQ(RastersOf(frame).back(), intptr_t(atlas->surface)) << c.label;
        float v0 = 1e9f, v1 = -1e9f, u0 = 1e9f, u1 = -1e9f, x0 = 1e9f, x1 = -1e9f, y0 = 1e9f,
              y1 = -1e9f;
        // Taking the extremes makes the checks independent of the order and number of the quad's
        // vertices.
        for (const RwDxIm2DVertex& p : q) {
            v0 = std::min(v0, p.v), v1 = std::max(v1, p.v), u0 = std::min(u0, p.u);
            u1 = std::max(u1, p.u), x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            EXPECT_EQ(p.colour, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(p.rhw, 1.0f);
        }
        EXPECT_FLOAT_EQ(v0, c.v0) << c.label;
        EXPECT_FLOAT_EQ(v1, c.v1) << c.label;
        // Half a texel is left out on either side of a 256 texel width: 0.5 / 256 and 255.5 / 256.
        EXPECT_FLOAT_EQ(u0, 0.001953125f);
        EXPECT_FLOAT_EQ(u1, 0.998046875f);
        // 300 ahead, centred: s = 1 - 300 / (2000 - 1).
        const float s = 1.0f - 300.0f / 1999.0f;
        // s is about 0.85, so the label is about 217.6 pixels wide, and label 0 is about 55.2
        // high.
        EXPECT_NEAR(x1 - x0, 256.0f * s, 0.5f) << c.label;
        EXPECT_NEAR(y1 - y0, s * float(c.height), 0.5f) << c.label;
        EXPECT_NEAR((x0 + x1) / 2, kWidth / 2.0f, 0.5f);
        // Screen y grows downwards, so y1 is the lower edge. It lies half a label height above the
        // district's point, which puts the label's middle a full height above it.
        EXPECT_NEAR(y1, kHeight / 2.0f - 0.5f * (y1 - y0), 0.5f) << "raised by half its height";
    }
}

// A district without its store's or rival's place, or without a pixel of
// its colour, shows no reach there.
TEST_F(OverlayTest, MissingPlacesAndAbsentColoursReachNothing) {
    const Box box = StoreBox();
    UseMap(Map(kSide, kSide, 0, kColour0, box.x0, box.y0, box.x1, box.y1));
    Draw();
    const std::string name = SiteAt(0).GetName();
    struct Case {
        const char* what;
        const char* hidden;  // a locator renamed, or none
        float shop, rival;
        bool colourAbsent;
        bool green, red;
    };
    // The reputations differ from row to row on purpose: a district whose reputations are
    // unchanged keeps its raster, and the row would then check the image of the one before.
    const Case cases[] = {
        {"both places", nullptr, 300.0f, 300.0f, false, true, true},
        {"no store place", "locator-goodstore-", 300.0f, 299.0f, false, false, true},
        {"no rival place", "locator-badstore-", 298.0f, 300.0f, false, true, false},
        {"no pixel of its colour", nullptr, 297.0f, 300.0f, true, false, false},
    };
    for (const Case& c : cases) {
        RwXform* locator =
            c.hidden ? FindClumpXformByName(locators, (c.hidden + name).c_str()) : nullptr;
        if (c.hidden) {
            ASSERT_NE(locator, nullptr) << c.what;
            SetXformName(locator, "elsewhere");
        }
        // The radius is kept between builds, so it has to be forgotten for the new palette index
        // to be measured. Index 200 occurs nowhere on this map.
        SKDistrictTestSeam::ForgetRadius(districts, 0);
        SKDistrictTestSeam::RecolourSite(districts, 0, c.colourAbsent ? 200 : kColour0);
        SetReputations(0, c.shop, c.rival);
        districts.BuildInfluenceTexture(0);
        // The name is restored before the checks, so the next row finds the locator again whatever
        // this one's result.
        if (locator) SetXformName(locator, (c.hidden + name).c_str());
        // The radius comes from the district's pixels alone. It stays 35 when a place is missing
        // and is 0 only when the colour is absent.
        EXPECT_EQ(SKDistrictTestSeam::Influence(districts)[0].radius, c.colourAbsent ? 0 : 35)
            << c.what;
        const Image image = RasterImage(SKDistrictTestSeam::Influence(districts)[0].raster);
        ASSERT_FALSE(image.empty()) << c.what;
        bool green = false, red = false;
        // Where both circles overlap, red and green are both high and the pixel counts for
        // neither. A flag therefore needs a pixel that one circle reaches almost alone, with
        // margins for the blur and the compression.
        for (size_t i = 0; i < image.size(); i += 4) {
            green |= image[i + 1] > 128 && image[i] < 64;
            red |= image[i] > 128 && image[i + 1] < 64;
        }
        EXPECT_EQ(green, c.green) << c.what;
        EXPECT_EQ(red, c.red) << c.what;
    }
}

}  // namespace
}  // namespace overlay_test
