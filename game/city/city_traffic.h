#pragma once
// The city's road traffic, built at every city load from the city's traffic
// file and the car models, stepped every frame with the speed-scaled time,
// torn down at unload. The pedestrians walk its graph and set the crossing
// flags its cars obey.

#include <string>
#include <vector>

#include "game/city/car_traffic.h"
#include "game/city/road_graph.h"

class CityGroundImage;
struct RpCurve;
struct RpWorld;

// "Cities/Models/obj_city_carspline" + "Seattle", "LosAngeles" or "NewYork"
// for cities 0 to 2 + ".rws"; any other index adds no city word.
std::string CarSplineFileName(int cityIndex);
// The control points of the file's road spline, which the cars and the
// chopper game's UFOs follow; false, with none, when a point is not sound
// (RoadPointsSound).
bool CarSplinePoints(const RpCurve* roadPath, std::vector<RwVec3>* points);

class CityTraffic {
public:
    CityTraffic() = default;
    ~CityTraffic() { Release(); }
    CityTraffic(const CityTraffic&) = delete;
    CityTraffic& operator=(const CityTraffic&) = delete;

    // The graph from the "carspline" of the city's traffic file (the first
    // city's for an unknown index); none without the file or the spline.
    // The ground image (may be null) shades the cars.
    void BuildRoads(int cityIndex, const CityGroundImage* ground);
    // The cars cloned into the world; none without a graph or car models.
    void CreateCars(RpWorld* world);
    void Update(float scaledDt);
    void Release();

    // The graph alone from a road spline.
    void BuildGraph(const RpCurve* roadPath);

    std::vector<RoadNode>& Nodes() { return nodes_; }
    const std::vector<CityCar>& Cars() const { return cars_; }

private:
    void PlaceAndShadeClumps();

    const CityGroundImage* ground_ = nullptr;
    std::vector<RoadNode> nodes_;
    std::vector<CityCar> cars_;
};
