#pragma once
// The level-3 generated shop's view with its upkeep member, and the floor
// blocks mess and trash can take.

#include <gtest/gtest.h>

#include <string>

#include "framework/scene/scene_names.h"
#include "game/shop/general_staff.h"
#include "tests/game/shop/shop_view_fixture.h"

namespace shop_test {

class MessTest : public ShopViewTest {
protected:
    static constexpr int kUpkeepStaff = 201;
    static constexpr int kUpkeepDuty = 2;
    // The first level with a kitchen, where the upkeep member idles.
    static constexpr int kLevel = 3;

    void SetUp() override {
        ShopViewTest::SetUp();
        view = MakeView(0, kLevel, true);
        ASSERT_NE(view, nullptr);
        upkeep = PlaceStaff(view, kUpkeepStaff, kUpkeepDuty);
        ASSERT_NE(upkeep, nullptr);
    }
    void TearDown() override {
        views.clear();
        ShopViewTest::TearDown();
    }
    int Key(int column, int row) const { return column + view->Grids().Floor().columnCount * row; }
    PathCell& Block(int column, int row) const { return view->Grids().Floor().Cell(column, row); }
    // The middle of the block's floor.
    RwVec3 BlockCentre(int column, int row) const {
        const WalkGrid& grid = view->Grids().Floor();
        return {column * WalkGrid::kCell + grid.origin.x + WalkGrid::kCell,
                grid.Cell(column, row).height,
                row * WalkGrid::kCell + grid.origin.z + WalkGrid::kCell};
    }
    // The n-th free, unmarked block (row by row), which trash can take.
    bool FreeBlock(int n, int* column, int* row) const {
        const WalkGrid& grid = view->Grids().Floor();
        for (int r = 0; r + 1 < grid.rowCount; r += 2)
            for (int c = 0; c + 1 < grid.columnCount; c += 2) {
                if (!view->IsCellFree(c, r, nullptr, true, &view->Grids().Floor())) continue;
                if (grid.Cell(c, r).HasAnyMark() || n-- > 0) continue;
                *column = c;
                *row = r;
                return true;
            }
        return false;
    }
    // Thrown or dropped at free blocks until a spill (or not) lands.
    const TrashObject* DropUntil(bool spill, bool thrown, int* key) {
        for (int n = 0; n < 40; ++n) {
            int column = 0;
            int row = 0;
            if (!FreeBlock(n, &column, &row)) return nullptr;
            RwVec3 at{};
            view->Grids().Floor().CellToWorld(column, row, &at);
            at.y += 20.0f;
            view->DropTrash(&at, thrown);
            const auto found = view->Mess().Trash().find(Key(column, row));
            if (found == view->Mess().Trash().end()) continue;
            const std::string name = GetClumpNameOrEmpty(found->second.clump);
            if ((name != "trash_cup") != spill) continue;
            *key = found->first;
            return &found->second;
        }
        return nullptr;
    }
    bool Learned(int key) const { return upkeep->Cleaning().Jobs().count(key) == 1; }

    ShopView* view = nullptr;
    GeneralStaff* upkeep = nullptr;
};

}  // namespace shop_test
