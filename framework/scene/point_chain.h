#pragma once
// A chain of points joined by links of fixed length, moved by Verlet steps
// under gravity: point 0 is held at an anchor, the last point optionally at
// an end position, the rest swing.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"

class PointChain {
public:
    struct Link {
        int32_t first;
        int32_t second;
        float restLength;
    };

    // segments + 1 points at the origin; a count below 0 gives none.
    void Create(int32_t segments, float restLength, const RwVec3& gravity, uint32_t passes);
    // Hangs straight down from the anchor at rest.
    void Reset(const RwVec3& anchor);
    // One step; nothing for a dt of 0.
    void Update(float dt);

    void SetAnchor(const RwVec3& anchor) { anchor_ = anchor; }
    void SetEndPosition(const RwVec3& position) { endPosition_ = position; }
    void SetPinEnd(bool pinned) { pinEnd_ = pinned ? 1 : 0; }
    const std::vector<RwVec3>& GetPositions() const { return positions_; }
    const std::vector<RwVec3>& GetPreviousPositions() const { return previousPositions_; }

private:
    void Relax();

    std::vector<RwVec3> positions_;
    std::vector<RwVec3> previousPositions_;
    std::vector<RwVec3> accelerations_;
    std::vector<Link> links_;
    RwVec3 gravity_{0.0f, 0.0f, 0.0f};
    RwVec3 anchor_{0.0f, 0.0f, 0.0f};
    RwVec3 endPosition_{0.0f, 0.0f, 0.0f};
    uint32_t passes_ = 0;
    uint8_t pinEnd_ = 0;
};
