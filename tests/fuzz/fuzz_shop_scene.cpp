// Fuzz target: a shop's scene file, read by the scene-file cache and then
// built into a shop scene at level 1 (grids, serve points, entrances,
// chairs, shelves, cameras) and unloaded, against the generated shop's
// other files written once into the input folder.

#include <filesystem>
#include <memory>

#include "framework/scene/rws_file.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/shop_process.h"
#include "harness.h"
#include "scene_engine.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/shop_files.h"

namespace {

constexpr char kShopType[] = "fuzz_shop0";
constexpr char kInputFile[] = "Shops/Models/fuzz_shop1_&.rws";
constexpr char kInputName[] = "Shops/Models/fuzz_shop1.rws";

// The company whose city names the shop type, the shop and the trash file.
struct ShopWorld {
    ShopWorld() {
        std::filesystem::create_directories(fuzz::HostPath("Shops/Models"));
        if (!Mkdata_WriteShopFiles(fuzz::HostPath("")))
            fuzz::Fail("the shop files were not written");
        GetGame().company = std::make_unique<Company>(CompanyState{});
        CityRecord city;
        city.shoptype = kShopType;
        GetGame().company->SetCity(std::make_unique<CityDef>(city));
    }
    Shop shop;
};

ShopWorld& World() {
    static ShopWorld world;
    return world;
}

void readShopScene(const uint8_t* data, size_t size) {
    ShopWorld& world = World();
    fuzz::WriteFile(kInputFile, data, size);
    if (RWSfile* file = RWSfile::Load(kInputName, 0)) file->Release();
    auto scene = std::make_unique<shop_test::TestShopScene>();
    ShopSceneTestSeam::ShowingShop(*scene, &world.shop);
    scene->Load(1, false);
    scene.reset();
    ShopProcess_Reset();
}

}  // namespace

VELLORAN_FUZZ_TARGET(shop_scene) {
    fuzz::StartSceneEngine();
    return fuzz::Run(data, size, readShopScene);
}
