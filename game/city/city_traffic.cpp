/*
 * Runs the cars on the city's roads. BuildRoads turns the spline in the city's traffic file into a
 * graph of nodes, and CreateCars, which must come after it, places cars on that graph and gives
 * them cloned models. Each Update first moves the cars' matrices along the graph, then copies them
 * to the models and shades these by the ground below. Release drops the models and the graph
 * together.
 */
#include "game/city/city_traffic.h"

#include <algorithm>
#include <string>

#include "engine/core/colour.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "game/city/city_ground_image.h"
#include "game/city/city_view.h"

namespace {

constexpr const char* kCityWords[SKCity::kCities] = {"Seattle", "LosAngeles", "NewYork"};
constexpr char kTrafficPrefix[] = "Cities/Models/obj_city_carspline";
constexpr char kRoadPath[] = "carspline";
constexpr char kCarModels[] = "Cities/Models/obj_city_cars.rws";

// Cars modulate their material colour by a grey of the ground under them.
RpDrawable* ShadeDrawable(RpDrawable* drawable, void* data) {
    const uint8_t grey = *static_cast<const uint8_t*>(data);
    // The renderer applies the material colour only to geometry flagged for modulation, so without
    // this the grey would not show.
    if (drawable->geometry) drawable->geometry->format |= RP_GEOM_MODULATE;
    FwAtomicData* fw = FwAtomicData_Of(drawable);
    fw->colourOverride = RwColour32{grey, grey, grey, 255};
    fw->flags |= FW_ATOMIC_COLOUR_OVERRIDE;
    return drawable;
}

void ShadeCar(RpClump* clump, uint8_t grey) {
    RpClump_ForAllDrawables(clump, ShadeDrawable, &grey);
}

}  // namespace

std::string CarSplineFileName(int cityIndex) {
    const bool known = cityIndex >= 0 && cityIndex < SKCity::kCities;
    return std::string(kTrafficPrefix) + (known ? kCityWords[cityIndex] : "") + ".rws";
}

// A negative count is treated as zero. The points are all or nothing: if the check fails, the list
// is emptied so that no partial road is used.
bool CarSplinePoints(const RpCurve* roadPath, std::vector<RwVec3>* points) {
    const int32_t count = std::max(RpCurve_CountPoints(roadPath), 0);
    points->assign(size_t(count), RwVec3{});
    for (int32_t i = 0; i < count; ++i) RpCurve_GetPoint(roadPath, i, &(*points)[size_t(i)]);
    if (RoadPointsSound(points->data(), count)) return true;
    points->clear();
    return false;
}

void CityTraffic::BuildRoads(int cityIndex, const CityGroundImage* ground) {
    Release();
    // This has to follow Release, which clears the ground pointer. The image is not owned and must
    // outlive its use here.
    ground_ = ground;
    const int index = cityIndex >= 0 && cityIndex < SKCity::kCities ? cityIndex : 0;
    RWSfile* file = RWSfile::Load(CarSplineFileName(index).c_str(), 0);
    if (!file) return;
    const auto path = file->curveMap.find(kRoadPath);
    if (path != file->curveMap.end()) BuildGraph(path->second);
    // The graph is built from copied points, so the file can go as soon as BuildGraph is done.
    file->Release();
}

// Replaces the old graph in either case; an unsound spline leaves it empty, and CreateCars then
// makes no cars.
void CityTraffic::BuildGraph(const RpCurve* roadPath) {
    std::vector<RwVec3> points;
    nodes_.clear();
    if (CarSplinePoints(roadPath, &points))
        nodes_ = BuildRoadGraph(points.data(), int32_t(points.size()));
}

void CityTraffic::CreateCars(RpWorld* world) {
    if (nodes_.empty()) return;
    RWSfile* file = RWSfile::Load(kCarModels, 0);
    if (!file) return;
    cars_ = PlaceCars(&nodes_, int32_t(file->clumps.size()));
    for (CityCar& car : cars_) {
        // Each car gets its own clone, so several can share a model and the file can be released
        // afterwards. A car whose clone fails stays in the list and still takes part in the
        // traffic, but has nothing to draw.
        car.clump = RpClump_Clone(file->clumps[size_t(car.model)]);
        if (!car.clump) continue;
        ShadeCar(car.clump, 255);
        RwXform_Transform(car.clump->xform, &car.matrix, RW_COMBINE_REPLACE);
        if (world) RpWorld_AddClump(world, car.clump);
    }
    file->Release();
}

void CityTraffic::Update(float scaledDt) {
    UpdateCars(&cars_, &nodes_, scaledDt);
    PlaceAndShadeClumps();
}

// Without the ground image cars keep their last grey (white at first).
void CityTraffic::PlaceAndShadeClumps() {
    // When the ground gives no shade at a car's position, the car is moved but keeps its last
    // colour.
    for (CityCar& car : cars_) {
        if (!car.clump) continue;
        RwXform_Transform(car.clump->xform, &car.matrix, RW_COMBINE_REPLACE);
        uint8_t grey = 0;
        if (ground_ && ground_->ShadeAt(car.matrix.pos, &grey)) ShadeCar(car.clump, grey);
    }
}

void CityTraffic::Release() {
    for (CityCar& car : cars_) DestroyClumpInWorld(car.clump);
    cars_.clear();
    nodes_.clear();
    ground_ = nullptr;
}
