#pragma once
// A shop scene the tests, the fuzz target and the bench can make: the
// view's operations do nothing.

#include "game/shop/shop_scene.h"

namespace shop_test {

class TestShopScene : public ShopScene {
public:
    bool CreateCaptureTargets() override { return true; }
    void ReleaseCaptureTargets() override {}
    int GetViewId() override { return viewId; }
    void ShowThoughtIcon(int, int, Actor*) override {}
};

}  // namespace shop_test
