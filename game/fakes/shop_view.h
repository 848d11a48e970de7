#pragma once

// The screen of one owned shop (id 0x2000 + its view index) and the shop
// scene's shared resources, until the shop simulation exists.

#include "game/fakes/fake_screen.h"

class ShopView : public FakeScreen {
public:
    explicit ShopView(int viewIndex);
};

class ShopScene {
public:
    static void ReleaseSharedResources();
};
