#pragma once
// A shop scene the tests, the fuzz target and the bench can make: the
// view's operations do nothing but count their calls.

#include "game/shop/shop_scene.h"

namespace shop_test {

class TestShopScene : public ShopScene {
public:
    bool CreateCaptureTargets() override {
        ++captureTargetsMade;
        return true;
    }
    void ReleaseCaptureTargets() override { ++captureTargetsReleased; }
    int GetViewId() override { return viewId; }
    void ShowThoughtIcon(int, int, Actor*) override {}
    void SwitchCamera() override { ++cameraSwitches; }

    int captureTargetsMade = 0;
    int captureTargetsReleased = 0;
    int cameraSwitches = 0;
};

}  // namespace shop_test
