#pragma once
// A door of a shop or its kitchen, named by the scene file's companion XML:
// a sliding leaf moves along its own z axis, a swinging one turns about its
// vertical as the characters near it push.

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "framework/scene/inches.h"

class Actor;
struct RpClump;

struct ShopDoor {
    enum class Kind : int32_t { Slide = 0, Swing = 1 };
    enum class State : int32_t { Opening = 0, Closing = 1, Open = 2, Closed = 3 };
    static constexpr float kDefaultRadius = Inches(15);

    // A character within the radius: how hard and which way it pushes.
    struct NearActor {
        Actor* actor = nullptr;  // borrowed
        float push = 0.0f;
        float weight = 0.0f;
    };

    // Updates the character's entry, appending one when it has none.
    void AddNearActor(Actor* actor);
    // Push along the leaf's right axis from the leaf's present centre (0 at
    // the centre itself), weight 1 there falling to 0 at the radius.
    void UpdateNearActor(NearActor* entry) const;
    // The character's first entry goes.
    void Forget(const Actor* actor);
    // One slide step of that length; true once the leaf is fully open or
    // closed (the state then says which).
    bool Slide(float step, bool open);
    // One swing step: the near characters' pushes, the clamp and the pull
    // back; held open stands at maxAngle.
    void Swing(float dt, bool heldOpen);
    // The frame placed for the present offset or angle.
    void Pose() const;
    // `from` in front of the door and `to` behind it.
    bool Separates(const RwVec3& from, const RwVec3& to) const;

    RpClump* clump = nullptr;  // in its world, owned by the world's props
    RwXformMatrix restMatrix{};
    Kind kind = Kind::Slide;
    RwVec3 point{};
    float width = 0.0f;
    float maxAngle = 0.0f;  // radians
    float minAngle = 0.0f;
    float speed = 0.0f;
    float radius = kDefaultRadius;
    float radiusSquared = kDefaultRadius * kDefaultRadius;
    float slideOffset = 0.0f;
    float swingAngle = 0.0f;
    uint8_t internal = 0;
    uint8_t left = 0;
    RwVec3 openDirection{};
    std::vector<NearActor> nearActors;
    State state = State::Closed;
    ShopDoor* linked = nullptr;  // the other leaf, in the same vector
};
