/*
 * Populates the city with crowds of walking billboards, each crowd a vector of records drawn by
 * one imposter. Init borrows the ground, camera and traffic, resamples its own copies of the free
 * paths, and loads the crowds before it places their records. Update shades and moves a crowd's
 * walkers, then updates its quads, which Render draws. The borrowed objects must stay alive until
 * Release.
 */
#include "game/city/city_pedestrians.h"

#include <string>

#include "engine/plugins/curve.h"
#include "framework/scene/scene_curves.h"
#include "game/city/city_ground_image.h"
#include "game/city/city_traffic.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kFreePathPrefix[] = "peoplespline";
constexpr float kFreePathSpacing = 5.0f;
constexpr char kCustomerModels[] = "Customers/Models/chr_cu00_customers.rws";
constexpr const char* kCrowdModels[CityPedestrians::kCrowds] = {
    "chr_cu08_mimi", "chr_cu01_youngman", "chr_cu06_blondgirl", "chr_cu14_biker",
    "chr_cu10_jamiedude"};
constexpr uint8_t kWhiteGrey = 255;

}  // namespace

void CityPedestrians::Init(const CityGroundImage* ground, RwCamera* camera,
                           const std::map<std::string, RpCurve*>& splines, CityTraffic& traffic) {
    // Clears the last city first, so a repeated Init neither leaks its path copies nor adds to
    // them.
    Release();
    ground_ = ground;
    camera_ = camera;
    traffic_ = &traffic;
    for (int n = 1;; ++n) {
        const auto found = splines.find(kFreePathPrefix + std::to_string(n));
        // The numbering must run unbroken from 1: with paths 1, 2 and 4 the search ends at 3 and
        // path 4 goes unused.
        if (found == splines.end()) break;
        if (RpCurve* path = ResampleCurve(found->second, kFreePathSpacing))
            freePaths_.push_back(path);
    }
    LoadCrowds();
    for (int crowd = 0; crowd < kCrowds; ++crowd) PlaceRecords(crowd);
}

// A crowd whose model is missing keeps no billboards; its records still walk.
void CityPedestrians::LoadCrowds() {
    ShopScene::PrepareCustomerModels();
    for (int crowd = 0; crowd < kCrowds; ++crowd)
        crowds_[crowd].CreateImposter(kCustomerModels, kCrowdModels[crowd]);
}

void CityPedestrians::PlaceRecords(int crowd) {
    const std::vector<RoadNode>& nodes = traffic_->Nodes();
    const int graph = NodeWithExit(nodes, 0) >= 0 ? kGraphWalkers : 0;
    const int free = freePaths_.empty() ? 0 : kFreePathWalkers;
    std::vector<Pedestrian>& records = records_[crowd];
    // With both kinds present this is 120 records, the first 100 on the graph. The vector gets its
    // full size before AddGroup takes the address of its first billboard, as growing it later
    // would move the records.
    records.resize(size_t(graph + free));
    if (records.empty()) return;
    crowds_[crowd].AddGroup(&records.front().billboard, int32_t(sizeof(Pedestrian)),
                            int32_t(records.size()));
    for (int i = 0; i < graph; ++i) PlaceGraphWalker(&records[size_t(i)], nodes);
    for (int i = graph; i < graph + free; ++i)
        PlaceFreePathWalker(&records[size_t(i)], int32_t(freePaths_.size()));
}

void CityPedestrians::Update(float scaledDt) {
    std::vector<RoadNode>* nodes = traffic_ ? &traffic_->Nodes() : nullptr;
    for (int crowd = 0; crowd < kCrowds; ++crowd) {
        for (Pedestrian& walker : records_[crowd]) {
            // Reset for each walker, so without a ground image everyone stays white.
            uint8_t grey = kWhiteGrey;
            if (ground_) ground_->ShadeAt(walker.billboard.placement.pos, &grey);
            ShadeWalker(&walker, grey);
            // The path index is -1 - exit: exit -1 means path 0 and exit -3 means path 2.
            if (walker.OnFreePath())
                UpdateFreePathWalker(&walker, freePaths_[size_t(-1 - walker.exit)], scaledDt);
            else
                UpdateGraphWalker(&walker, nodes, scaledDt);
        }
        if (camera_ && !records_[crowd].empty()) crowds_[crowd].UpdateQuads(camera_, scaledDt);
    }
}

void CityPedestrians::Render() {
    for (int crowd = 0; crowd < kCrowds; ++crowd)
        if (!records_[crowd].empty()) crowds_[crowd].Render();
}

void CityPedestrians::Release() {
    for (int crowd = 0; crowd < kCrowds; ++crowd) {
        crowds_[crowd].ClearImposter();
        records_[crowd].clear();
    }
    // Only the resampled copies are destroyed; the curves passed to Init are left alone.
    for (RpCurve* path : freePaths_) RpCurve_Destroy(path);
    freePaths_.clear();
    ground_ = nullptr;
    camera_ = nullptr;
    traffic_ = nullptr;
}
