/*
 * Works out the control points of each moving thing's course and turns such a list into scene
 * writers, which stream it as a curve inside a named group. The closed loops of airliners, trains
 * and boat share one ellipse helper, the sun has its own tilted circle, and the road and the
 * promenade are fixed corners. Mkdata_WriteCityTraffic joins the steps for the road spline; the
 * other paths are handed out as plain points for other writers to store.
 */
#include "tools/mkdata/city_life.h"

#include <cmath>
#include <filesystem>

#include "engine/core/angles.h"
#include "engine/plugins/curve.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/scene_engine.h"

namespace mkdata::city {

namespace {

constexpr float kSunTilt = 0.70710677f;  // noon's sun stands 45 degrees up
constexpr const char* kCityWords[kCities] = {"Seattle", "LosAngeles", "NewYork"};

// Points round an ellipse about the middle, level at height y, starting
// at +z and turning towards +x.
std::vector<RwVec3> Ellipse(float x, float y, float z, float radiusX, float radiusZ, int count) {
    std::vector<RwVec3> points;
    for (int k = 0; k < count; ++k) {
        const float a = kTwoPi * float(k) / float(count);
        points.push_back({x + radiusX * std::sin(a), y, z + radiusZ * std::cos(a)});
    }
    return points;
}

}  // namespace

std::vector<RwVec3> SunPath() {
    std::vector<RwVec3> points;
    for (int hour = 0; hour < 24; ++hour) {
        // Hour 6 is a quarter turn and gives (800, 0, 0) but for rounding; hour 12 gives about (0,
        // 566, -566). Height and z stay opposite, which keeps the tilted circle's radius at
        // kSunRadius.
        const float a = kTwoPi * float(hour) / 24.0f;
        const float below = std::cos(a) * kSunTilt;
        points.push_back({kSunRadius * std::sin(a), -kSunRadius * below, kSunRadius * below});
    }
    return points;
}

std::vector<RwVec3> AirlinerPath() { return Ellipse(0.0f, 150.0f, -250.0f, 350.0f, 350.0f, 16); }

std::vector<RwVec3> TrainLine() { return Ellipse(0.0f, 0.0f, -250.0f, 330.0f, 245.0f, 24); }

std::vector<RwVec3> BoatPath() {
    // The water's middle is (0, 130) and its half sizes are 220 and 60, so the margins of 40 and
    // 25 leave radii of 180 and 35.
    const float x = (kWater.x0 + kWater.x1) / 2;
    const float z = (kWater.z0 + kWater.z1) / 2;
    return Ellipse(x, 0.0f, z, (kWater.x1 - kWater.x0) / 2 - 40.0f,
                   (kWater.z1 - kWater.z0) / 2 - 25.0f, 12);
}

std::vector<RwVec3> PeoplePath() {
    const float z = kWater.z0 - 6.0f;
    return {{-200.0f, 0.0f, z},
            {-100.0f, 0.0f, z - 3.0f},
            {0.0f, 0.0f, z},
            {100.0f, 0.0f, z - 3.0f},
            {200.0f, 0.0f, z}};
}

std::vector<RwVec3> RoadPath() {
    const RwVec3& c = kRoadCrossing;
    // Listed on both sides of the tip, so the curve runs out along the spur and back before it
    // closes from z -360 to the start at z -260.
    const RwVec3 spurRoot{-90.0f, 0.0f, kRoadSpurTip.z};
    // Along the middle street through the crossing, round the near loop,
    // through the crossing again up the middle, round the far loop with the
    // spur into the first district.
    return {{-90.0f, 0.0f, c.z},
            c,
            {90.0f, 0.0f, c.z},
            {90.0f, 0.0f, -55.0f},
            {0.0f, 0.0f, -55.0f},
            c,
            {0.0f, 0.0f, -465.0f},
            {-90.0f, 0.0f, -465.0f},
            spurRoot,
            kRoadSpurTip,
            spurRoot};
}

std::vector<SceneWriter> CurveGroup(const std::string& name, const std::vector<RwVec3>& points,
                                    int32_t type) {
    // Captures a copy of the points, as the writer runs after this function has returned.
    const SceneWriter curve = [points, type](RwByteStream* s) {
        RpCurve* made = RpCurve_Create(int32_t(points.size()), type, points.data());
        const bool written = made && RpCurve_StreamWrite(made, s);
        if (made) RpCurve_Destroy(made);
        return written;
    };
    return {GroupStart(name), curve, GroupEnd()};
}

std::string TrafficFile(int city) {
    return std::string("Cities/Models/obj_city_carspline") + kCityWords[city] + ".rws";
}

}  // namespace mkdata::city

bool Mkdata_WriteCityTraffic(const std::string& dir, int city) {
    namespace c = mkdata::city;
    const mkdata::SceneEngine engine;
    if (!engine.Started()) return false;
    const std::filesystem::path path =
        std::filesystem::path(dir) / RWSfile::MakeSceneFileName(c::TrafficFile(city));
    return mkdata::WriteSceneFile(path.string(),
                                  c::CurveGroup("carspline", c::RoadPath(), RP_CURVE_CLOSED));
}
