#pragma once
// How far a walking actor's body advances: the foot that landed last is
// planted, and the body moves as far as that foot moves back relative to it.

#include "engine/core/matrix.h"

class ActorFeet {
public:
    // Takes the feet's spacing and offsets from the body; no foot planted.
    void Reset(const RwXformMatrix* a, const RwXformMatrix* b, const RwVec3& body);
    // The next closing of the feet lands a step.
    void ExpectStep() { spreading_ = 1; }
    void LiftPlantedFoot() { planted_ = nullptr; }
    // True when the feet close after spreading: a step lands this frame.
    bool StepLands(const RwXformMatrix& a, const RwXformMatrix& b) const;
    // Tracks both feet, planting the one ahead along forward (given only when
    // a step lands); the planted foot's movement back, or 0 with none planted.
    float Advance(RwXformMatrix* a, RwXformMatrix* b, const RwVec3& body, const RwVec3* forward);
    // Where the last step landed.
    const RwVec3& PlantedFootPosition() const { return plantedPosition_; }

private:
    uint8_t spreading_ = 0;
    RwVec3 plantedPosition_{};
    RwXformMatrix* planted_ = nullptr;  // one of the two foot matrices
    RwVec3 plantedOffset_{};
    float distance_ = 0.0f;
    RwVec3 offsetA_{};
    RwVec3 offsetB_{};
};
