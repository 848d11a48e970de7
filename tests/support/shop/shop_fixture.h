#pragma once

// The shop tests' world: the application over the shell's video on the
// recording device (with the framework's plug-ins), the generated data
// directory, both style guides, the game tables and a company in city 0
// whose first site owns a shop at a chosen level; and a scene of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/main_framework.h"
#include "game/model/shop.h"
#include "game/shop/shop_scene.h"
#include "tests/framework/app/shell_fixture.h"

namespace shop_test {

// The scene with the view's parts a test does not need.
class TestShopScene : public ShopScene {
public:
    bool CreateCaptureTargets() override { return true; }
    void ReleaseCaptureTargets() override {}
    int GetViewId() override { return viewId; }
    void ShowThoughtIcon(int, int, Actor*) override {}
};

class ShopTest : public app_test::VideoShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shop of that site (made when missing) at that level.
    Shop& ShopAt(int level, int site = 0);
    // A scene initialised for the shop, not loaded.
    std::unique_ptr<TestShopScene> MakeScene(Shop& shop);
    // The shop type's scene file of that level, as the data directory holds it.
    std::string SceneFileOf(int level) const;
    // Removes a data file before anything loads it; RestoreData writes the
    // whole directory again.
    void HideData(const std::string& relative);
    void RestoreData();

    MainFramework* app = nullptr;
};

}  // namespace shop_test
