// The traffic's and pedestrians' owners over curves made in the test: how
// many walkers each crowd gets, the crowds' quads after the records, and
// the heap left alone once everything runs.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/image/bitmap.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/scene/fw_records.h"
#include "game/city/car_traffic.h"
#include "game/city/city_ground_image.h"
#include "game/city/city_pedestrians.h"
#include "game/city/city_traffic.h"
#include "game/shop/shop_process.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/game/city/traffic/traffic_fixture.h"
#include "tests/support/heap/heap_count.h"
#include "tests/support/vector_expect.h"
#include "tools/mkdata/city_life.h"

namespace traffic_test {
namespace {

// The shell's engine and data; without the customers' models the crowds
// draw nothing, which spares rendering their atlases.
class AmbientOwnersTest : public app_test::VideoShellTest {
protected:
    void SetUp() override {
        VideoShellTest::SetUp();
        RemoveData("Customers/Models/chr_cu00_customers_&.rws");
        // The road feeds the graph that cars and graph walkers use, and the promenade is the one
        // free path the strollers can get. The owners receive both as raw pointers, so the fixture
        // keeps the curves for the whole test.
        const std::vector<RwVec3> road = FigureEight();
        roadPath = RpCurve_Create(int32_t(road.size()), RP_CURVE_OPEN, road.data());
        const RwVec3 promenade[] = {{-60, 0, 50}, {0, 0, 55}, {60, 0, 50}, {90, 0, 20}};
        freePath = RpCurve_Create(4, RP_CURVE_OPEN, promenade);
        ASSERT_NE(roadPath, nullptr);
        ASSERT_NE(freePath, nullptr);
    }
    // Undoes SetUp in reverse. Pedestrians go before the traffic they were initialised with, and
    // both before the curves they were given. One test has already released both owners by the
    // time this runs, so Release has to bear a second call.
    void TearDown() override {
        pedestrians.Release();
        traffic.Release();
        RpCurve_Destroy(roadPath);
        RpCurve_Destroy(freePath);
        ShopProcess_Reset();
        VideoShellTest::TearDown();
    }

    RpCurve* roadPath = nullptr;
    RpCurve* freePath = nullptr;
    CityTraffic traffic;
    CityPedestrians pedestrians;
};

TEST_F(AmbientOwnersTest, EachCrowdHoldsGraphWalkersWithNodesAndStrollersWithAFreePath) {
    struct Case {
        const char* name;
        bool roads;
        const char* freePathName;
        int graphWalkers, strollers;
    };
    // The counts are for one crowd, not for the city. In the second case the path exists but is
    // named with a 2, and without a first path no stroller appears. In the third, strollers do not
    // depend on the road graph.
    const Case cases[] = {
        {"roads and a free path", true, "peoplespline1", 100, 20},
        {"free paths start at 1", true, "peoplespline2", 100, 0},
        {"no nodes", false, "peoplespline1", 0, 20},
        {"neither", false, "boatspline1", 0, 0},
    };
    for (const Case& c : cases) {
        // The last two cases build no graph, so without this release they would still find the
        // nodes of the case before.
        traffic.Release();
        if (c.roads) traffic.BuildGraph(roadPath);
        const std::map<std::string, RpCurve*> splines{{c.freePathName, freePath}};
        // The pedestrians are not released between cases, so Init has to replace the old crowds:
        // the last case expects nobody right after one with 20 strollers in a crowd. Ground and
        // camera are null, so the update below also has to run without them.
        pedestrians.Init(nullptr, nullptr, splines, traffic);
        int total = 0;
        for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd) {
            int graph = 0, free = 0;
            for (const Pedestrian& walker : pedestrians.Records(crowd)) {
                if (walker.OnFreePath()) {
                    ++free;
                    EXPECT_EQ(walker.exit, -1);
                    EXPECT_GE(walker.sideOffset, -10.0f);
                    EXPECT_LE(walker.sideOffset, 10.0f);
                    EXPECT_GE(walker.pace, 0.0008f);
                    EXPECT_LE(walker.pace, 0.0014f);
                } else {
                    ++graph;
                    // A graph walker stores an index into the traffic's nodes, not a pointer. It
                    // is meaningful only with the graph that Init was given, and its exit must be
                    // a slot that leads somewhere.
                    const RoadNode& node = traffic.Nodes()[size_t(walker.node)];
                    EXPECT_NE(node.exits[walker.exit].target, -1);
                    EXPECT_LE(walker.sideOffset, -2.5f);
                    EXPECT_GE(walker.sideOffset, -2.9f);
                }
                EXPECT_TRUE(walker.walking);
                EXPECT_EQ(walker.billboard.animIndex, 1);
            }
            EXPECT_EQ(graph, c.graphWalkers) << c.name;
            EXPECT_EQ(free, c.strollers) << c.name;
            total += graph + free;
        }
        EXPECT_EQ(total, CityPedestrians::kCrowds * (c.graphWalkers + c.strollers)) << c.name;
        // Nobody to walk: the update has nothing to do and no walker to index.
        pedestrians.Update(0.5f);
    }
    traffic.BuildGraph(roadPath);
    pedestrians.Init(nullptr, nullptr, {{"peoplespline1", freePath}}, traffic);
    int all = 0;
    for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd)
        all += int(pedestrians.Records(crowd).size());
    // The loop's total is measured against kCrowds and would follow a change of it. This fixed
    // number would not: 5 crowds of 100 graph walkers and 20 strollers make 600.
    EXPECT_EQ(all, 600);
}

// The city view's camera and its ground image, one grey over the whole
// generated road.
class CityWithGround {
public:
    explicit CityWithGround(uint8_t grey) : camera(CreateCameraOnFrame()) {
        CityGroundImage::Image image(RwBitmap_Create(4, 4, 8));
        if (image && RwBitmap_AllocPixels(image.get()))
            std::fill_n(image->pixels, 4 * image->stride, grey);
        // x from -200 to 200 and z from -500 to 100 over the four pixels.
        RwXformMatrix toImage = RwXformMatrix_Identity();
        // Worked through: x = -200 gives -2 + 2 = 0 and x = 200 gives 2 + 2 = 4; z = -500 gives
        // -3.33 + 3.33 = 0 and z = 100 gives 0.67 + 3.33 = 4. A road outside these ranges would
        // miss the image.
        toImage.right.x = 0.01f;
        toImage.at.z = 4.0f / 600.0f;
        toImage.pos = RwVec3{2.0f, 0.0f, 500.0f * 4.0f / 600.0f};
        RwXformMatrix_MarkChanged(&toImage);
        ground.Set(std::move(image), toImage);
    }
    ~CityWithGround() {
        if (camera) DestroyCameraAndFrame(camera);
    }
    // The destructor destroys the camera through a raw pointer, so a copy would destroy it twice.
    CityWithGround(const CityWithGround&) = delete;
    CityWithGround& operator=(const CityWithGround&) = delete;

    RwCamera* camera;
    CityGroundImage ground;
};

// Appends the drawable's colour override to the vector behind data. Returning the drawable instead
// of null lets the clump's walk go on, as RenderWare callbacks do.
RpDrawable* CollectColour(RpDrawable* drawable, void* data) {
    static_cast<std::vector<RwColour32>*>(data)->push_back(
        FwAtomicData_Of(drawable)->colourOverride);
    return drawable;
}

TEST_F(AmbientOwnersTest, TrafficComesFromTheCitysFileAndItsCarModels) {
    struct Case {
        const char* name;
        const char* hidden;
        bool roads, cars;
    };
    // The last case keeps the car models, yet expects no cars, because without nodes there is
    // nowhere to place them.
    const Case cases[] = {
        {"Seattle's traffic", nullptr, true, true},
        {"no car models", "Cities/Models/obj_city_cars_&.rws", true, false},
        {"no traffic file", "Cities/Models/obj_city_carsplineSeattle_&.rws", false, false},
    };
    const RwBounds3 box{{-1000, -1000, -1000}, {1000, 1000, 1000}};
    for (const Case& c : cases) {
        // Brings back the file the previous case removed, so that the effects of two missing files
        // do not mix.
        ASSERT_TRUE(RestoreData());
        if (c.hidden) RemoveData(c.hidden);
        // A grey of 100 differs both from the 255 that new cars carry and from the white used off
        // the image, so finding 100 later proves that the ground was sampled under the car.
        CityWithGround view(100);
        RpWorld* world = RpWorld_Create(&box);
        traffic.BuildRoads(0, &view.ground);
        traffic.CreateCars(world);
        const std::vector<RoadNode>& nodes = traffic.Nodes();
        EXPECT_EQ(nodes.empty(), !c.roads) << c.name;
        if (c.roads) {
            const int32_t crossing =
                NodeNear(nodes, mkdata::city::kRoadCrossing.x, mkdata::city::kRoadCrossing.z);
            // NodeNear gives -1 when no node is close, and the result is used as an index next, so
            // the test has to stop here.
            ASSERT_GE(crossing, 0) << c.name;
            EXPECT_EQ(ExitCount(nodes[size_t(crossing)]), 4);
            EXPECT_EQ(NodeNear(nodes, mkdata::city::kRoadSpurTip.x, mkdata::city::kRoadSpurTip.z),
                      -1);
        }
        ASSERT_EQ(traffic.Cars().size(), c.cars ? 100u : 0u) << c.name;
        std::vector<RwColour32> colours;
        for (const CityCar& car : traffic.Cars()) {
            ASSERT_NE(car.clump, nullptr);
            EXPECT_EQ(RpClump_GetWorld(car.clump), world);
            RpClump_ForAllDrawables(car.clump, CollectColour, &colours);
        }
        // Creating the cars does not shade them; they stay at full white until the first update.
        for (const RwColour32& colour : colours) EXPECT_EQ(colour.red, 255) << c.name;
        // The ground's grey under each car after an update.
        traffic.Update(0.1f);
        colours.clear();
        for (const CityCar& car : traffic.Cars())
            RpClump_ForAllDrawables(car.clump, CollectColour, &colours);
        for (const RwColour32& colour : colours) {
            EXPECT_EQ(colour.red, 100);
            EXPECT_EQ(colour.blue, 100);
            EXPECT_EQ(colour.alpha, 255);
        }
        // The cars' clumps belong to this case's world, while the traffic lives on in the fixture,
        // so they must go before the world does.
        traffic.Release();
        RpWorld_Destroy(world);
    }
}

TEST_F(AmbientOwnersTest, CrowdQuadsFollowTheRecordsOfTheSameUpdate) {
    CityWithGround view(255);
    ASSERT_NE(view.camera, nullptr);
    ASSERT_NE(view.ground.Picture(), nullptr);
    traffic.BuildGraph(roadPath);
    pedestrians.Init(&view.ground, view.camera, {{"peoplespline1", freePath}}, traffic);
    for (int frame = 0; frame < 3; ++frame) {
        pedestrians.Update(0.5f);
        for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd) {
            for (const Pedestrian& walker : pedestrians.Records(crowd)) {
                const RwInstantVertex* quad = walker.billboard.quad;
                // Corners 0 and 2 are the bottom of the quad, so their middle is where the walker
                // stands. A stroller covers at least 0.0008 * 0.5 = 0.0004 of its path in a step,
                // roughly 0.06 units here, so quads built before the walkers moved would miss the
                // 0.001 tolerance.
                const RwVec3 bottomMiddle =
                    RwVec3_Scale(RwVec3_Add(quad[0].position, quad[2].position), 0.5f);
                test::ExpectNear(bottomMiddle, walker.billboard.placement.pos, 1e-3f);
                EXPECT_EQ(quad[3].colour, 0xFFFEFEFEu);
            }
        }
    }
}

TEST_F(AmbientOwnersTest, ThousandUpdatesAtSpeedTwentyAllocateNothingOnceWarm) {
    CityWithGround view(180);
    const RwBounds3 box{{-1000, -1000, -1000}, {1000, 1000, 1000}};
    RpWorld* world = RpWorld_Create(&box);
    traffic.BuildRoads(0, &view.ground);
    traffic.CreateCars(world);
    pedestrians.Init(&view.ground, view.camera, {{"peoplespline1", freePath}}, traffic);
    // Without this check an empty city would pass the allocation count for the wrong reason.
    ASSERT_EQ(traffic.Cars().size(), 100u);
    // One frame at 60 frames a second with the game at speed 20, about 0.33 scaled seconds.
    const float dt = 20.0f / 60.0f;
    const auto update = [&] {
        traffic.Update(dt);
        pedestrians.Update(dt);
    };
    // The warm-up covers about 333 scaled seconds, more than forty signal cycles of eight, which
    // gives the containers time to reach their largest size.
    for (int i = 0; i < 1000; ++i) update();
    // Lane queues and turn paths keep their storage.
    const test::HeapCount heap;
    // The counter was made after the warm-up, so the growth of the first thousand updates is not
    // held against these.
    for (int i = 0; i < 1000; ++i) update();
    EXPECT_EQ(heap.Allocations(), 0);
    pedestrians.Release();
    traffic.Release();
    RpWorld_Destroy(world);
}

}  // namespace
}  // namespace traffic_test
