#pragma once
// The one way tests put a shop door into a situation its characters reach
// only after many steps or a written scene file: a slide of another size,
// caught half closed, swung to an angle between other limits, an inner
// door, a leaf without its partner.

#include "game/shop/shop_door.h"

class ShopDoorTestSeam {
public:
    // A slide leaf that wide, sliding at that speed.
    static void ResizeSlide(ShopDoor& door, float width, float speed) {
        door.width_ = width;
        door.speed_ = speed;
    }
    // Closing, still that far open.
    static void ClosingFrom(ShopDoor& door, float offset) {
        door.slideOffset_ = offset;
        door.state_ = ShopDoor::State::Closing;
    }
    // Taken for closed where it stands.
    static void Shut(ShopDoor& door) { door.state_ = ShopDoor::State::Closed; }
    // Swung to the angle between other limits (radians), the leaf posed there.
    static void SwungTo(ShopDoor& door, float angle, float maxAngle, float minAngle) {
        door.swingAngle_ = angle;
        door.maxAngle_ = maxAngle;
        door.minAngle_ = minAngle;
        door.Pose();
    }
    // An inner door, or one whose sides the staff's walks mind.
    static void MakeInner(ShopDoor& door, bool inner) { door.internal_ = inner; }
    // Its partner forgotten: a single door from now on.
    static void StandAlone(ShopDoor& door) { door.linked_ = nullptr; }
};
