#pragma once
// A character standing and walking in a shop: an animated model that takes
// messages. This holds what the scene's walk grids and serve points read;
// the character's own behaviour grows on it.

#include <cstdint>

#include "engine/core/vector.h"
#include "framework/scene/scene_model.h"
#include "game/shop/message_receiver.h"
#include "game/shop/walk_grid.h"

class PathFinder;
class ShopScene;
struct ServePoint;

class Actor : public SceneModel, public MessageReceiver {
public:
    Actor() = default;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // The model's animations, on both bases' slot.
    bool Update(float dt) override;
    // Out of its serve point's queue and chain; nothing without one.
    void LeaveServePointQueue();

    PathFinder* pathFinder = nullptr;  // the scene's, not owned
    WalkCell currentCell;
    WalkGrid* grid = nullptr;  // floor, upper level or kitchen; not owned
    ServePoint* servePoint = nullptr;
    float blockedTimer = 0.0f;    // above 0 while waiting for a blocked cell
    Actor* queueAhead = nullptr;  // itself when first in line
    Actor* queueBehind = nullptr;
    ShopScene* scene = nullptr;         // not owned
    RwVec3 position{0.0f, 0.0f, 0.0f};  // where the character stands in its world
    // The derived class's state machine; the scene and the view set some.
    int32_t state = -1;
    int32_t previousState = -1;
    // Passages through door radii: 0 away, 2 came near, 1 went away again,
    // 3 came near a second time.
    int32_t doorPass = 0;
};
