#pragma once
// A shop scene the tests, the fuzz target and the bench can make: the
// view's operations do nothing but count their calls, but for the thought
// pictures, which a test that reads a frame back may have drawn as the
// shop's view draws them. And an owned shop's screen (0x2000) over such a
// scene, for screens that read the viewed shop's scene.

#include "game/shop/shop_scene.h"
#include "game/shop/thought_icon.h"

namespace shop_test {

class TestShopScene : public ShopScene {
public:
    bool CreateCaptureTargets() override {
        ++captureTargetsMade;
        return true;
    }
    void ReleaseCaptureTargets() override { ++captureTargetsReleased; }
    int GetViewId() override { return 0; }
    void ShowThoughtIcon(int icon, int kind, Actor* actor) override {
        if (drawsThoughts) DrawThoughtIcon(*this, icon, kind, actor, Cameras().Current(), false);
    }
    void SwitchCamera() override { ++cameraSwitches; }

    int captureTargetsMade = 0;
    int captureTargetsReleased = 0;
    int cameraSwitches = 0;
    // Through the current camera, as the view draws them.
    bool drawsThoughts = false;
};

class TestSceneView : public ShopScreen {
public:
    int GetID() override { return kShopViewBit; }
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool OnActivate(bool) override { return true; }
    ShopSimulation* GetScene() override { return &scene; }
    const ShopSimulation* GetScene() const override { return &scene; }

    TestShopScene scene;
};

}  // namespace shop_test
