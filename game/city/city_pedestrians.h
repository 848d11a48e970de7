#pragma once
// The city's pedestrians: five crowds of billboards, one per customer
// model, each of graph walkers on the road graph's sidewalks and, when the
// city file has free paths ("peoplespline1", 2, ...), strollers along them.
// Built at every city load after the traffic, stepped right after it.

#include <map>
#include <string>
#include <vector>

#include "framework/scene/imposter.h"
#include "game/city/pedestrians.h"

class CityGroundImage;
class CityTraffic;
struct RpCurve;
struct RwCamera;

class CityPedestrians {
public:
    static constexpr int kCrowds = 5;
    static constexpr int kGraphWalkers = 100;
    static constexpr int kFreePathWalkers = 20;

    CityPedestrians() = default;
    ~CityPedestrians() { Release(); }
    CityPedestrians(const CityPedestrians&) = delete;
    CityPedestrians& operator=(const CityPedestrians&) = delete;

    // splines: the city scene file's curves by name. Graph walkers only when
    // the traffic has nodes, free-path walkers only with a free path. The
    // ground image shades them and the camera faces their billboards (either
    // may be null).
    void Init(const CityGroundImage* ground, RwCamera* camera,
              const std::map<std::string, RpCurve*>& splines, CityTraffic& traffic);
    // The records, then each crowd's quads for the city's camera.
    void Update(float scaledDt);
    void Render();
    void Release();

    const std::vector<Pedestrian>& Records(int crowd) const { return records_[crowd]; }

private:
    void LoadCrowds();
    void PlaceRecords(int crowd);

    const CityGroundImage* ground_ = nullptr;
    RwCamera* camera_ = nullptr;
    CityTraffic* traffic_ = nullptr;
    std::vector<RpCurve*> freePaths_;  // resampled copies, owned
    Imposter crowds_[kCrowds];
    std::vector<Pedestrian> records_[kCrowds];
};
