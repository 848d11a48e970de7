#pragma once
// The paths of the generated cities' ambient life, the same in all three:
// the sun's circle, the airliners' and the trains' loops, the boat's course
// on the water before the districts, the people's promenade beside it, and
// the traffic file's road spline, a figure-eight over the streets crossing
// itself once at kRoadCrossing with a dead-end spur. Each is a list of
// control points; the scene writers store them as splines named by groups.

#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/scene_writers.h"

namespace mkdata::city {

// What a city's ambient life has besides its movers, sun and boat: the
// benchmark's baseline writes a city without both.
struct CityLife {
    bool traffic = true;      // the traffic file with its road spline
    bool peoplePaths = true;  // "peoplespline1" in the world file
};

// Closed: one point an hour from midnight, straight below the city, over
// the east horizon at 06:00 to 45 degrees up towards -z at noon.
std::vector<RwVec3> SunPath();
inline constexpr float kSunRadius = 800.0f;
// Closed loops: the airliners 150 up, the trains round the districts.
std::vector<RwVec3> AirlinerPath();
std::vector<RwVec3> TrainLine();
// The water before the districts, the boat's closed course on it and the
// open promenade along its far shore.
inline constexpr Rect kWater{-220.0f, 70.0f, 220.0f, 190.0f};
inline constexpr uint32_t kWaterColour = 0x2860A0FF;
std::vector<RwVec3> BoatPath();
std::vector<RwVec3> PeoplePath();
// Closed: every point a corner or junction, every road longer than 12.
std::vector<RwVec3> RoadPath();
inline constexpr RwVec3 kRoadCrossing{0.0f, 0.0f, -260.0f};
// The spur's tip, reached and left by the same point.
inline constexpr RwVec3 kRoadSpurTip{-140.0f, 0.0f, -360.0f};

// The spline of the points (RP_CURVE_OPEN or RP_CURVE_CLOSED) in a group
// of that name.
std::vector<SceneWriter> CurveGroup(const std::string& name, const std::vector<RwVec3>& points,
                                    int32_t type);

// "Cities/Models/obj_city_carspline" + the city's word + ".rws".
std::string TrafficFile(int city);

// The two car models' prelit colours (R, G, B, A bytes).
inline constexpr uint32_t kCarColours[2] = {0xFF7800FF, 0x00FF40FF};

}  // namespace mkdata::city

// The traffic file of the city, written through the caller's started engine
// or one of its own; false when it cannot be written.
bool Mkdata_WriteCityTraffic(const std::string& dir, int city);
