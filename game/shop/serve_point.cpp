/*
 * Keeps the layout, the posted staff and the queue of one counter. People are held by plain
 * pointers and nothing here deletes them, so whoever goes must be taken out through Release or
 * Leave first. The line's end is kept apart from the queue and changed separately.
 */
#include "game/shop/serve_point.h"

#include <algorithm>
#include <utility>

#include "engine/core/vector.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"

namespace {

// The offset's coordinate along a frame axis, whatever the axis's length.
float AlongFrameAxis(const RwVec3& offset, const RwVec3& axis) {
    // Dividing by the squared length measures in axis lengths: an offset of 6 along an axis of
    // length 2 gives 12 / 4 = 3. An axis of zero length gives 0.
    const float length2 = RwVec3_Dot(axis, axis);
    return length2 > 0.0f ? RwVec3_Dot(offset, axis) / length2 : 0.0f;
}

}  // namespace

ServePoint::ServePoint(const RwXformMatrix& queueFrame, const RwXformMatrix* registerLocator,
                       const RwXformMatrix* serveLocator, RwVec3 servePos,
                       std::vector<RwVec3> queueSlots)
    : frame_(queueFrame),
      servePos_(servePos),
      registerLocator_(registerLocator),
      serveLocator_(serveLocator),
      queueSlots_(std::move(queueSlots)) {}

bool ServePoint::RegionHolds(const RwVec3& point) const {
    const RwVec3 offset = RwVec3_Sub(point, frame_.pos);
    const float x = AlongFrameAxis(offset, frame_.right);
    const float z = AlongFrameAxis(offset, frame_.at);
    return x >= region_.minimum.x && x <= region_.maximum.x && z >= region_.minimum.z &&
           z <= region_.maximum.z;
}

Worker* ServePoint::Server() const {
    return girl_ ? static_cast<Worker*>(girl_) : static_cast<Worker*>(staff_);
}

void ServePoint::Release(const Worker* member) {
    if (girl_ == member) girl_ = nullptr;
    if (staff_ == member) staff_ = nullptr;
    Free();
}

// The end of the line is not touched here; EndLineAt moves it.
bool ServePoint::Leave(const Actor* actor) {
    const auto found = std::find_if(queue_.begin(), queue_.end(), [actor](const Customer* c) {
        return static_cast<const Actor*>(c) == actor;
    });
    if (found == queue_.end()) return false;
    queue_.erase(found);
    return true;
}

void ServePoint::EmptyQueue() {
    queue_.clear();
    // Cleared with the queue, so that no end remains for an empty line.
    lastInLine_ = nullptr;
}
