#pragma once
// Models that move as one piece: a clump whose one atomic is skinned wholly
// to one bone resting at the clump's frame, or hangs unskinned from that
// bone's frame, and the two-key turn that plays on it.

#include <cstdint>
#include <string>

#include "engine/core/vector.h"
#include "engine/plugins/rot_quat.h"
#include "tools/mkdata/scene_writers.h"

namespace mkdata {

// The clump named name whose bone, of that node id, is the frame named
// boneFrame below its root ("" the root itself) at position; that frame
// owns the bone tree. Null when a part cannot be made.
RpClump* BuildOneBoneClump(const std::string& name, const std::string& boneFrame,
                           const RwVec3& position, int32_t node, const AtomicSpec& atomic);
// As BuildOneBoneClump, but the atomic's frame hangs from the bone's frame
// (its position then counts from the bone) and nothing is skinned: the
// atomic goes wherever the clump's frame is put, also while no animation
// plays (a skinned one then stays in the pose bound where it was cloned),
// and turns with the bone when one does.
RpClump* BuildOneBoneRigidClump(const std::string& name, const std::string& boneFrame,
                                const RwVec3& position, int32_t node, const AtomicSpec& atomic);
// The bone at position turning from rest to `end` over the seconds.
SceneWriter OneBoneTurn(const RwVec3& position, const RtRotQuat& end, float seconds);

}  // namespace mkdata
