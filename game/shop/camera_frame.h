#pragma once
// One view of a shop: a camera of the scene file with the movement limits
// and field-of-view range its companion document gives it.

#include <string>

struct RwCamera;

struct CameraFrame {
    float left = 0.0f;
    float right = 0.0f;
    float up = 0.0f;
    float down = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float minFov = 0.0f;
    float maxFov = 0.0f;
    float fov = 0.0f;
    std::string name;
    RwCamera* camera = nullptr;  // borrowed: the world's clump owns it
};
