#include "game/shop/actor.h"

#include <algorithm>

#include "game/shop/customer.h"
#include "game/shop/serve_point.h"

bool Actor::Update(float dt) {
    if (!MessageReceiver::Update(dt)) return false;
    return SceneModel::Update(dt);
}

void Actor::LeaveServePointQueue() {
    if (!servePoint || servePoint->queue.empty()) return;
    std::vector<Customer*>& queue = servePoint->queue;
    const auto it = std::find_if(queue.begin(), queue.end(), [this](const Customer* c) {
        return static_cast<const Actor*>(c) == this;
    });
    if (it == queue.end()) return;
    queue.erase(it);
    if (servePoint->lastInLine == this) {
        servePoint->lastInLine = queueAhead == this ? nullptr : static_cast<Customer*>(queueAhead);
        if (queueAhead && queueAhead != this) queueAhead->queueBehind = nullptr;
    } else {
        if (queueBehind) queueBehind->queueAhead = queueAhead == this ? queueBehind : queueAhead;
        if (queueAhead && queueAhead != this) queueAhead->queueBehind = queueBehind;
    }
    queueAhead = nullptr;
    queueBehind = nullptr;
    servePoint = nullptr;
}
