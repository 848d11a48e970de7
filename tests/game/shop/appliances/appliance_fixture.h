#pragma once
// Real views of the generated shops with appliances installed through the
// scene: their facilities by type, their models' positions and the money
// the company has.

#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_bounds.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/shop/appliance.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {

class ApplianceTest : public ShopViewTest {
protected:
    // On the shop floor at level 1; in the kitchen from level 3.
    static constexpr int kFryer = 15;
    static constexpr int kOverlay = kMkdataOverlayFacility;
    static constexpr int kJuicer = kMkdataJuicerFacility;
    static constexpr int kSpotless = kMkdataSpotlessFacility;
    static constexpr int kPlant = kMkdataPlantTypes[0];
    static constexpr int kFloorFitting = kMkdataKitchenFacilities;

    void TearDown() override {
        views.clear();
        ShopViewTest::TearDown();
    }

    ShopView* Loaded(int level) {
        view = MakeView(0, level, true);
        return view;
    }
    static FacilityDef& Facility(int type) {
        FacilityDef* facility = FindFacilityByType(type);
        EXPECT_NE(facility, nullptr) << type;
        return *facility;
    }
    Appliance* Install(int type) {
        EXPECT_TRUE(view->InstallAppliance(&Facility(type))) << type;
        return view->FindAppliance(type);
    }
    static RwVec3 PositionOf(RpClump* clump) {
        RwXform_SyncDirty();
        return RwXform_GetWorldMatrix(clump->xform)->pos;
    }
    static Company& TheCompany() { return *GetGame().company; }

    ShopView* view = nullptr;
};

}  // namespace shop_test
