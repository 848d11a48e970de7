#pragma once
// A door of a shop or its kitchen, named by the scene file's companion XML.

struct RpClump;

struct ShopDoor {
    RpClump* clump = nullptr;  // in its world, owned by the world
};
