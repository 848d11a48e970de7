#pragma once
// The robbers' way through the shop: the entrances, then the waypoints, then
// the exits, from the shop's "robEn", "robWp" and "robEx" locators in order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/vector.h"

class ShopScene;

class RobberyRoute {
public:
    RobberyRoute() = default;
    RobberyRoute(std::vector<RwVec3> stops, int32_t entrances, int32_t exits);

    // Up to 2 entrances, 50 waypoints and 2 exits, each list up to its
    // first missing number; empty without a shop.
    void Load(ShopScene* shop);

    bool Empty() const { return stops_.empty(); }
    int32_t Size() const { return int32_t(stops_.size()); }
    const RwVec3& Stop(int32_t index) const { return stops_[size_t(index)]; }
    int32_t EntranceCount() const { return entranceCount_; }
    int32_t ExitCount() const { return exitCount_; }
    // The entry a robber stops at before the exits (or the last one).
    int32_t FirstExit() const;

private:
    std::vector<RwVec3> stops_;
    int32_t entranceCount_ = 0;
    int32_t exitCount_ = 0;
};
