#include "game/shop/actor.h"

bool Actor::Update(float dt) {
    if (!MessageReceiver::Update(dt)) return false;
    return SceneModel::Update(dt);
}
