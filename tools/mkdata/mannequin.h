#pragma once
// The shop characters' sample figure: a skinned box about 66 units tall (a
// scene unit is about an inch) on a skeleton carrying the bone ids the
// characters read (head 0; 2 the hips, which carry the tree below the
// placement frame; 5, 10 and 30 the spine and hands; 26 and 46 the feet),
// a body drawable whose frame and texture names agree in characters 5-8,
// one morph target, and keyframe animations of known lengths named with two
// prefixes. "walk" slides each planted foot 25.4 back per half second.

#include <string>
#include <vector>

#include "tools/mkdata/scene_writers.h"

struct RpClump;
struct RtKeyAnim;
struct RwTex;

namespace mkdata {

inline constexpr float kMannequinHeight = 66.0f;
inline constexpr float kMannequinStride = 25.4f;  // a planted foot's slide per step
inline constexpr char kMannequinMorphTarget[] = "smile";
inline constexpr int32_t kMannequinHeadBone = 0;
inline constexpr int32_t kMannequinFootBones[2] = {26, 46};
// The body's U coordinates round each ring, in turn.
inline constexpr float kMannequinU[4] = {0.002f, 0.5f, 0.999f, -0.002f};

struct MannequinAnim {
    enum Kind { kPose, kWalk, kStillWalk };
    std::string name;  // after the prefixes: "idle01", "walk", ...
    float duration = 1.0f;
    Kind kind = kPose;  // kStillWalk: a walk whose feet never cross
};

struct MannequinSpec {
    std::string group;      // the model's group and root frame name
    std::string bodyFrame;  // the drawable's frame
    RwTex* texture = nullptr;
    std::string animPrefix;  // two "_"-ended prefixes, "anm_cu00_"
    std::vector<MannequinAnim> anims;
};

// idle01, idle02, idleaction01, walk, walkfood, wave and order (1.2 s).
std::vector<MannequinAnim> MannequinAnims();
RpClump* BuildMannequin(const MannequinSpec& spec);
RtKeyAnim* BuildMannequinAnim(const MannequinAnim& anim);
// The group: the figure, then each animation in a group of its full name.
std::vector<SceneWriter> MannequinGroup(const MannequinSpec& spec);
// The companion XML's "Expressions" element: a track on the morph target
// while "idle01" plays.
std::string MannequinExpressionsXml();

}  // namespace mkdata
