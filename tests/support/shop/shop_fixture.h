#pragma once

// The shop tests' world: the application over the shell's video on the
// recording device (with the framework's plug-ins), the generated data
// directory, both style guides, the game tables and a company in city 0
// whose sites own shops at chosen levels; and scenes of them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/main_framework.h"
#include "game/model/shop.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tools/mkdata/shop_scene.h"

namespace shop_test {

// The generated shop's walk cell, the unit its test points are given in.
inline constexpr float C = mkdata::kShopCell;

class ShopTest : public app_test::VideoShellTest {
protected:
    explicit ShopTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : VideoShellTest(backend) {}
    void SetUp() override;
    void TearDown() override;

    // The shop of that site (made when missing) at that level.
    Shop& ShopAt(int level, int site = 0);
    // A scene initialised for the shop, not loaded.
    std::unique_ptr<TestShopScene> MakeScene(Shop& shop);
    // The shop of that site at that level with its scene loaded; null (and
    // a failure) when it does not load.
    std::unique_ptr<TestShopScene> LoadedScene(int level, int site = 0);
    // A data file's name on disk ("_&" added to scene files).
    static std::string OnDisk(const std::string& sceneFile);
    // Writes the shop scene of a description over the data directory's.
    void WriteShop(const mkdata::ShopDescription& shop);
    // Removes a data file before anything loads it; RestoreData writes the
    // whole directory again.
    void HideData(const std::string& relative);

    MainFramework* app = nullptr;
};

}  // namespace shop_test
