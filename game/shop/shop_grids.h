#pragma once
// The scene's floor plan: the walk grids of the shop (its upper level) and
// the kitchen with their path finders, and what the scene file's locators
// put on them: serve points with their queues, tables of chairs, entrances,
// the stairs and counter, the robbery's waypoints and the test points.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"
#include "framework/scene/path_finder.h"
#include "game/shop/chair.h"
#include "game/shop/serve_point.h"
#include "game/shop/walk_grid.h"

// Where new customers appear and the way they walk in.
struct Entrance {
    RwVec3 position{};
    std::vector<RwVec3> path;
};

class ShopGrids {
public:
    using ServePoints = std::vector<std::unique_ptr<ServePoint>>;
    using Table = std::vector<std::unique_ptr<Chair>>;

    WalkGrid& Floor() { return floor_; }
    const WalkGrid& Floor() const { return floor_; }
    WalkGrid& Upper() { return upper_; }
    const WalkGrid& Upper() const { return upper_; }
    WalkGrid& Kitchen() { return kitchen_; }
    const WalkGrid& Kitchen() const { return kitchen_; }
    PathFinder& FloorPaths() { return floorPaths_; }
    PathFinder& KitchenPaths() { return kitchenPaths_; }

    // The floor box the shop's grids cover, and the kitchen's.
    const RwBounds3& ShopBox() const { return shopBox_; }
    const RwBounds3& KitchenBox() const { return kitchenBox_; }
    void SetShopBox(const RwBounds3& shop) { shopBox_ = shop; }
    void SetKitchenBox(const RwBounds3& kitchen) { kitchenBox_ = kitchen; }
    // Where the floor meets the stairs up; zero without an upper level.
    const RwVec3& StairsPoint() const { return stairsPoint_; }
    void SetStairsPoint(const RwVec3& point) { stairsPoint_ = point; }
    const WalkCell& CounterCell() const { return counterCell_; }
    void SetCounterCell(const WalkCell& cell) { counterCell_ = cell; }

    // Counters in locator order; the points themselves are shared with the
    // characters posted and queued there.
    const ServePoints& Points() const { return servePoints_; }
    void AddServePoint(std::unique_ptr<ServePoint> point) {
        servePoints_.push_back(std::move(point));
    }
    void ClearServePoints() { servePoints_.clear(); }
    const std::vector<Table>& Tables() const { return tables_; }
    void AddTable(Table table) { tables_.push_back(std::move(table)); }
    void ClearTables() { tables_.clear(); }
    // A new order of the tables, for the next choice of seats.
    void ShuffleTables();
    const std::vector<Entrance>& Entrances() const { return entrances_; }
    void AddEntrance(Entrance entrance) { entrances_.push_back(std::move(entrance)); }
    void ClearEntrances() { entrances_.clear(); }
    // The "test" locators, by number.
    const std::vector<const RwXformMatrix*>& TestLocators() const { return testLocators_; }
    void SetTestLocators(std::vector<const RwXformMatrix*> locators) {
        testLocators_ = std::move(locators);
    }
    // The "robWp" locators' points, by number.
    const std::vector<RwVec3>& RobberyWaypoints() const { return robberyWaypoints_; }
    void SetRobberyWaypoints(std::vector<RwVec3> waypoints) {
        robberyWaypoints_ = std::move(waypoints);
    }

    // Where the kitchen staff stand at each installed kitchen appliance, by
    // facility type.
    const std::map<int32_t, RwXformMatrix>& KitchenStaffSpots() const { return kitchenStaffSpots_; }
    void SetKitchenStaffSpot(int32_t facilityType, const RwXformMatrix& spot) {
        kitchenStaffSpots_[facilityType] = spot;
    }
    void ForgetKitchenStaffSpot(int32_t facilityType) { kitchenStaffSpots_.erase(facilityType); }
    void ClearKitchenStaffSpots() { kitchenStaffSpots_.clear(); }

    // What the locators put on the grids goes with the level (the robbery's
    // waypoints stay until read again).
    void ClearLocated();

private:
    WalkGrid upper_;
    WalkGrid floor_;
    WalkGrid kitchen_;
    PathFinder floorPaths_;
    PathFinder kitchenPaths_;
    RwBounds3 shopBox_{};
    RwBounds3 kitchenBox_{};
    RwVec3 stairsPoint_{};
    WalkCell counterCell_;
    ServePoints servePoints_;
    std::vector<Table> tables_;
    std::vector<Entrance> entrances_;
    std::vector<const RwXformMatrix*> testLocators_;  // borrowed from the scene file
    std::vector<RwVec3> robberyWaypoints_;
    std::map<int32_t, RwXformMatrix> kitchenStaffSpots_;
};
