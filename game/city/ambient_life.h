#pragma once
// The city's ambient life, with no bearing on the business game: the sun
// and its light, road traffic, pedestrians, three airliners on their flight
// path, the trains on the rail line and the boats with their wakes. Built from the city file at
// every load, advanced and drawn every frame, torn down at unload. A file without a given spline or
// model file simply has none of that kind of mover.

#include <map>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/plugins/curve.h"
#include "framework/scene/resource_owners.h"
#include "game/city/city_boat.h"
#include "game/city/city_pedestrians.h"
#include "game/city/city_sun.h"
#include "game/city/city_traffic.h"
#include "game/city/path_mover.h"

class RWSfile;
class SKCity;
struct RpLight;
struct RpWorld;
struct RwCamera;
struct RwTex;

class SKCar {
public:
    using SplineTable = std::map<std::string, RpCurve*>;

    static constexpr int32_t kAirliners = 3;
    static constexpr int32_t kTrains = 4;
    static constexpr int32_t kCarsPerTrain = 9;

    SKCar() = default;
    ~SKCar();
    SKCar(const SKCar&) = delete;
    SKCar& operator=(const SKCar&) = delete;

    // After the city view's world, camera, scene models and districts exist.
    void InitCar(SKCity* city, RWSfile* cityFile, RwCamera* camera);
    // dt in real seconds: the movers take it times the game speed, the sun
    // as it is.
    void Update(float dt);
    void Render(RwCamera* camera);
    void Release();
    // The city's rain calls it every frame: the flare fades out while it rains.
    void SetSunFlareEnabled(bool on);
    // Null when the city has none; bump-mapped drawables take its frame.
    RpLight* GetSunLight() const { return sun_.SunLight(); }

    CitySun& Sun() { return sun_; }
    const CitySun& Sun() const { return sun_; }
    CityTraffic& Traffic() { return traffic_; }
    const CityTraffic& Traffic() const { return traffic_; }
    const CityPedestrians& Pedestrians() const { return pedestrians_; }
    const std::vector<PathMover>& Airliners() const { return airliners_; }
    const std::vector<PathMover>& TrainCars() const { return trainCars_; }
    const std::vector<Boat>& Boats() const { return boats_; }
    // The file's "boatspline1", 2, ... (not owned).
    const std::vector<RpCurve*>& BoatPaths() const { return boatPaths_; }
    // Read only when the city has boats.
    const RwTex* WakeRaster() const { return wakeRaster_.get(); }
    // The rail line resampled.
    const RpCurve* TrainLine() const { return trainLine_.get(); }
    const SKCity* City() const { return city_; }

    // InitCar's and Update's steps for the road traffic and the walkers
    // (the traffic and pedestrian layers do the work). dt: scaled seconds.
    void BuildRoads();
    void CreateCars(RpWorld* world);
    void CreatePedestrians(const SplineTable& splines);
    void UpdateCars(float dt);
    void UpdatePedestrians(float dt);

private:
    friend class SKCarTestSeam;

    void CreateAirliners(RpWorld* world, const SplineTable& splines);
    void CreateTrains(RpWorld* world, const SplineTable& splines);
    void CreateBoats(const SplineTable& splines);
    void UpdateBoats(float scaledDt, float runningTime);
    void RenderWakes();

    std::vector<RpCurve*> boatPaths_;
    TextureOwner wakeRaster_;
    float wakeTimer_ = 0.0f;  // scaled seconds to the next wake point
    std::vector<PathMover> airliners_;
    std::vector<PathMover> trainCars_;
    std::vector<Boat> boats_;
    RwCamera* camera_ = nullptr;
    CitySun sun_;
    CityTraffic traffic_;
    CityPedestrians pedestrians_;
    ReleasedBy<RpCurve, &RpCurve_Destroy> trainLine_;
    SKCity* city_ = nullptr;
};
