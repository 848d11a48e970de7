#pragma once
// The player's helicopter in the chopper game: the mouse and the W, A, S and
// D keys turn it and push it about, it bounces off what it hits, off the
// ceiling and off the city's edge, leans with its speed and is followed by
// the camera. The velocity is a displacement per frame in the helicopter's
// own axes (x sideways, y up, z forward), so its speed follows the frame rate.

#include "engine/core/matrix.h"
#include "engine/core/vector.h"

class SKCity;
struct RwCamera;
struct RwXform;

// v moved towards 0 by |step| without crossing it.
float ApproachZero(float v, float step);
// v + d kept within -limit..limit.
float AddClamped(float v, float d, float limit);

class HeliFlight {
public:
    static constexpr float kCeiling = 118.0f;

    // The keys held this frame.
    struct Keys {
        bool left;      // A
        bool right;     // D
        bool forward;   // W
        bool backward;  // S
    };

    // One frame of the controls; dx and dy as the mouse device reports them.
    // The climb rate keeps its value while the mouse is still; dt 0 stops it.
    void UpdateInput(float dt, int dx, int dy, const Keys& keys);
    // A crash: the velocity reflected off the surface and halved. The normal
    // is in world axes, so it is turned into the helicopter's (by the
    // heading the next move uses) first.
    void Bounce(const RwVec3& worldNormal);
    // The next matrix from the position of the frame's start: turned by the
    // heading only (the tilt is display), kept under the ceiling and inside
    // the city's circle, and moved by the velocity.
    void Move(RwXformMatrix* heli, const RwVec3& remembered, const SKCity* city);
    // The display lean of pitch and bank about the frame's own position.
    void ApplyTilt(RwXform* frame) const;
    // Above and behind the helicopter, looking at it.
    static void PlaceChaseCamera(RwCamera* camera, const RwXformMatrix& heli);

    // The velocity as a vector in the helicopter's axes, and turned into the
    // world's by the heading.
    RwVec3 LocalVelocity() const { return RwVec3{velocity_[0], velocity_[1], velocity_[2]}; }
    RwVec3 WorldVelocity() const;
    // Turned by the heading about the world's up axis, at the position.
    RwXformMatrix HeadingMatrix(const RwVec3& position) const;
    // The wreck neither moves nor climbs.
    void Stop() { SetVelocity(RwVec3{0.0f, 0.0f, 0.0f}); }

    // Sideways (0), vertical (1), forward (2): -1..1.
    float VelocityAlong(int axis) const { return velocity_[axis]; }
    float YawRate() const { return yawRate_; }
    float Heading() const { return heading_; }
    float Bank() const { return bank_; }
    float Pitch() const { return pitch_; }

private:
    void SetVelocity(const RwVec3& v);
    // v - 2 (v . n) n, then scaled.
    void Reflect(const RwVec3& n, float scale);

    friend class HeliFlightTestSeam;

    float velocity_[3] = {0.0f, 0.0f, 0.0f};  // sideways, vertical, forward: -1..1
    float yawRate_ = 0.0f;                    // -1..1
    float heading_ = 0.0f;                    // degrees about the world y axis
    float bank_ = 0.0f;                       // degrees, display only
    float pitch_ = 0.0f;                      // degrees, display only
};
