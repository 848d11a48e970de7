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

class ShopDoor {
public:
    enum class Kind : int32_t { Slide = 0, Swing = 1 };
    enum class State : int32_t { Opening = 0, Closing = 1, Open = 2, Closed = 3 };
    static constexpr float kDefaultRadius = Inches(15);

    // What the reader finds for a leaf: its element's attributes and the
    // clump's measures.
    struct Setting {
        Kind kind = Kind::Slide;
        float width = 0.0f;
        RwVec3 point{};  // the centre of its floor
        float speed = 0.0f;
        float radius = kDefaultRadius;
        float maxAngle = 0.0f;  // radians
        float minAngle = 0.0f;
        bool internal = false;
        bool left = false;
    };

    // A character within the radius: how hard and which way it pushes.
    struct NearActor {
        Actor* actor = nullptr;  // borrowed
        float push = 0.0f;
        float weight = 0.0f;
    };

    // Closed, at rest where the clump stands now.
    ShopDoor(RpClump* clump, const Setting& setting);

    // The reader pairs the leaves, then turns the free ones to open inward:
    // a leaf of a pair along the right axis of the leaf whose name sorts
    // first, a single door along its own, reversed unless it opens to the
    // left.
    void LinkTo(ShopDoor* other) { linked_ = other; }
    void ChooseOpenDirection();

    // Updates the character's entry, appending one when it has none.
    void AddNearActor(Actor* actor);
    // Push along the leaf's right axis from the leaf's present centre (0 at
    // the centre itself), weight 1 there falling to 0 at the radius.
    void UpdateNearActor(NearActor* entry) const;
    // The character's first entry goes.
    void Forget(const Actor* actor);
    // A slide leaf set moving; it moves by Slide.
    void StartOpening() { state_ = State::Opening; }
    void StartClosing() { state_ = State::Closing; }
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

    RpClump* Clump() const { return clump_; }
    const RwXformMatrix& RestMatrix() const { return restMatrix_; }
    Kind DoorKind() const { return kind_; }
    bool Swings() const { return kind_ == Kind::Swing; }
    const RwVec3& Point() const { return point_; }
    float Width() const { return width_; }
    float Speed() const { return speed_; }
    float Radius() const { return radius_; }
    float RadiusSquared() const { return radiusSquared_; }
    float MaxAngle() const { return maxAngle_; }
    float MinAngle() const { return minAngle_; }
    float SlideOffset() const { return slideOffset_; }
    float SwingAngle() const { return swingAngle_; }
    // An inner door: the staff's walks ignore which side they end on.
    bool Internal() const { return internal_; }
    const RwVec3& OpenDirection() const { return openDirection_; }
    const std::vector<NearActor>& NearActors() const { return nearActors_; }
    State CurrentState() const { return state_; }
    // The other leaf, in the same vector; null for a single door.
    ShopDoor* Linked() const { return linked_; }

private:
    friend class ShopDoorTestSeam;

    RpClump* clump_ = nullptr;  // in its world, owned by the world's props
    RwXformMatrix restMatrix_{};
    Kind kind_ = Kind::Slide;
    RwVec3 point_{};
    float width_ = 0.0f;
    float maxAngle_ = 0.0f;  // radians
    float minAngle_ = 0.0f;
    float speed_ = 0.0f;
    float radius_ = kDefaultRadius;
    float radiusSquared_ = kDefaultRadius * kDefaultRadius;
    float slideOffset_ = 0.0f;
    float swingAngle_ = 0.0f;
    bool internal_ = false;
    bool left_ = false;
    RwVec3 openDirection_{};
    std::vector<NearActor> nearActors_;
    State state_ = State::Closed;
    ShopDoor* linked_ = nullptr;
};
