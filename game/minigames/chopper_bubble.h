#pragma once
// The cash a shot-down UFO leaves behind in the chopper game: a glass sphere
// around a wad of notes, pulsing blue once a second and bobbing in the air
// until the helicopter flies through it. The game keeps one prototype that is
// never shown and clones it for each bubble.

#include <memory>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "framework/scene/scene_model.h"

struct RpClump;
struct RpWorld;
struct RwTex;
struct RwXform;

class CashBubble : public SceneModel {
public:
    static constexpr float kSphereScale = 5.0f;

    CashBubble() = default;
    // The sphere cloned, the fields copied and the cash model cloned.
    CashBubble(const CashBubble& source);
    // Both clumps leave their world first.
    ~CashBubble() override;

    SceneModel* Clone() override;

    // The prototype: the sphere and the cash from their files, both released
    // again. False when either model cannot be made.
    bool LoadPrototype();
    // A live bubble at m: the sphere five times the size, see-through and
    // mirroring the reflection texture from the camera, the cash inside
    // render only, both in the world. Null when the clone fails.
    std::unique_ptr<CashBubble> Spawn(const RwXformMatrix& m, RpWorld* world, RwTex* reflection,
                                      RwXform* cameraFrame) const;
    // The pulse and the bob of one frame.
    void Animate(float dt);
    // The clump is the sphere's or the cash's.
    bool Owns(const RpClump* clump) const;

    // The wad of notes inside; null before the prototype is loaded.
    SceneModel* Cash() const { return cash_.get(); }
    void DropCash() { cash_.reset(); }
    float PulsePhase() const { return pulsePhase_; }  // 0..1

private:
    void LeaveWorld();

    float bobPhase_ = 0.0f;  // radians
    float baseHeight_ = 0.0f;
    RwColour32 colour_{0, 0, 0, 0};
    float pulsePhase_ = 0.0f;  // 0..1
    std::unique_ptr<SceneModel> cash_;
};
