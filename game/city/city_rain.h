#pragma once
// New York's rain: a particle model that follows the camera and switches on
// and off at random intervals of game time; the sun's flare fades while it
// rains.

#include "engine/core/vector.h"

class CityScene;
class SKCar;
class SceneModel;
struct RwCamera;

class CityRain {
public:
    // The rain model made among the scene's models, emitting; none without
    // its file.
    void Load(CityScene& scene);
    // Forgets the model (the scene owns it).
    void Release() { model_ = nullptr; }
    // Follows the camera and, when its time is up, switches the rain and
    // the sun's flare.
    void Update(const RwCamera* camera, SKCar& ambientLife);

    // Null outside New York.
    const SceneModel* Model() const { return model_; }
    // Scaled seconds to the next switch.
    float Timer() const { return timer_; }
    // The model's place in its file: the offset it keeps from the camera.
    const RwVec3& Offset() const { return offset_; }

private:
    SceneModel* model_ = nullptr;  // one of the scene's models
    RwVec3 offset_{};
    float timer_ = 0.0f;
};
