/*
 * Builds the robbers' path as one flat list in which only the entrance and exit counts mark where
 * each section begins.
 */
#include "game/minigames/robbery_route.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/shop/shop_scene.h"

namespace {

constexpr int kMostEntrances = 2;
constexpr int kMostWaypoints = 50;
constexpr int kMostExits = 2;

}  // namespace

RobberyRoute::RobberyRoute(std::vector<RwVec3> stops, int32_t entrances, int32_t exits)
    : stops_(std::move(stops)), entranceCount_(entrances), exitCount_(exits) {}

void RobberyRoute::Load(ShopScene* shop) {
    stops_.clear();
    char name[24];
    RwVec3 at{};
    auto read = [&](const char* format, int most) {
        int count = 0;
        for (; count < most; ++count) {
            std::snprintf(name, sizeof name, format, count);
            if (!shop || !shop->GetLocator(name, &at, nullptr)) break;
            stops_.push_back(at);
        }
        return count;
    };
    entranceCount_ = read("robEn%d", kMostEntrances);
    read("robWp%d", kMostWaypoints);
    exitCount_ = read("robEx%d", kMostExits);
}

int32_t RobberyRoute::FirstExit() const {
    const int32_t n = Size();
    // With 2 entrances, 5 waypoints and 2 exits this is min(7, 8) = 7; the same route without
    // exits gives min(7, 6) = 6, the last stop. An empty route gives 0, which is then no valid
    // index for Stop().
    return std::max(0, std::min(n - exitCount_, n - 1));
}
