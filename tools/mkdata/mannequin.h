#pragma once
// The shop characters' sample figure: a skinned box about 66 units tall (a
// scene unit is about an inch) on a skeleton carrying the bone ids the
// characters read (head 0 with the eyes 1 on it; 2 the hips, which carry
// the tree below the placement frame; 5, 10 and 30 the spine and hands, 20
// what the right hand holds; 26 and 46 the feet;
// the girls' remapped 7 and 58 on the spine, 11 and 32 on the hands, 27
// and 28 on one foot, 48 and 49 on the other),
// a body drawable whose frame and texture names agree in characters 5-8,
// one morph target, and keyframe animations of known lengths named with two
// prefixes. "walk" slides each planted foot 25.4 back per half second.

#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "framework/scene/inches.h"
#include "tools/mkdata/scene_writers.h"

struct RpClump;
struct RtKeyAnim;
struct RwTex;

namespace mkdata {

inline constexpr float kMannequinHeight = 66.0f;
inline constexpr float kMannequinStride = Inches(10);  // a planted foot's slide per step
inline constexpr char kMannequinMorphTarget[] = "smile";
inline constexpr int32_t kMannequinHeadBone = 0;
// On the head's front, above the shop's counter: what the mini-games' first
// person views look from.
inline constexpr int32_t kMannequinEyeBone = 1;
inline constexpr RwVec3 kMannequinEyes{0.0f, 0.0f, 4.0f};
// On the right hand: what the figure holds.
inline constexpr int32_t kMannequinHoldBone = 20;
inline constexpr int32_t kMannequinFootBones[2] = {26, 46};
// The body's U coordinates round each ring, in turn.
inline constexpr float kMannequinU[4] = {0.002f, 0.5f, 0.999f, -0.002f};

struct MannequinAnim {
    // kNod: the head bows steeply down twice, at a quarter and three
    // quarters; kFall: the body ends lying on the floor; kSwing: the
    // right hand swings down and forward, to kMannequinSwingHand at half
    // time, and back; kLunge: the whole body thrusts forward by
    // kMannequinLunge at half time, and back; kLeftJab and kRightJab: a
    // lunge whose left or right hand shoots a further kMannequinJabReach
    // forward and in to the middle; kDown: the body lies as a fall ends.
    enum Kind { kPose, kWalk, kStillWalk, kNod, kFall, kSwing, kLunge, kLeftJab, kRightJab, kDown };
    std::string name;  // after the prefixes: "idle01", "walk", ...
    float duration = 1.0f;
    Kind kind = kPose;  // kStillWalk: a walk whose feet never cross
};

// The skinned box's extent: the figure's body, or an item worn over it.
struct MannequinBody {
    float halfWidth = 10.0f;
    float halfDepth = 5.0f;
    float bottom = 0.0f;
    float top = kMannequinHeight;
};

// The frames a girl's head, neck and arm items hang on ("Head" on the head,
// "Neck" on the spine, "R_Lower_Arm" and "L_Lower_Arm" on her hands).
inline constexpr const char* kMannequinWearFrames[4] = {"Head", "Neck", "R_Lower_Arm",
                                                        "L_Lower_Arm"};

// A head and two fists, each a box in a drawable of its own on the head and
// hand bones, apart from the body (a texture dressing the body leaves them
// be): over a body that ends at kMannequinShoulders, from close by, which
// fist comes is plain to see.
struct MannequinFists {
    RwTex* head = nullptr;
    RwTex* fists = nullptr;
};
inline constexpr float kMannequinShoulders = 56.0f;

struct MannequinSpec {
    std::string group;      // the model's group and root frame name
    std::string bodyFrame;  // the drawable's frame
    RwTex* texture = nullptr;
    std::string animPrefix;  // two "_"-ended prefixes, "anm_cu00_"
    std::vector<MannequinAnim> anims;
    std::string material;  // the body material's name; empty: none
    MannequinBody body{};
    // Her bone frames carry kMannequinWearFrames' names.
    bool wearFrames = false;
    // The body answers line and box queries through a one-leaf tree: a
    // click picks the figure, a thrown plate hits it.
    bool collides = false;
    // Both null: the body alone.
    MannequinFists fists{};
};

// What a shop character plays: idles, walks, "order" (1.2 s), the
// customer's receiving, eating, sickness ("throwup" 3 s, nodding clear of
// its half-second blends),
// "slipup" (1.5 s, falling) and moods, and the staff's greeting (0.8 s),
// refusal, fetch, till, cleaning, mop walk and cooking.
std::vector<MannequinAnim> MannequinAnims();
// How far down the head's forward axis points at the bottom of a nod.
inline constexpr float kMannequinNodDown = 0.9659258f;  // sin 75 degrees
// Where a swing's right hand (bone 10) comes to, from the clump's origin:
// low and in front of her, so what hangs from it sweeps the floor there.
inline constexpr RwVec3 kMannequinSwingHand{0.0f, 13.0f, Inches(6.5)};
// How far a lunge carries the hips, and the body with them, forward.
inline constexpr float kMannequinLunge = Inches(2);
// How much further a jab carries its fist.
inline constexpr float kMannequinJabReach = Inches(2);
// The spine's height over the floor at the end of a fall.
inline constexpr float kMannequinFallenSpine = 3.0f;
RpClump* BuildMannequin(const MannequinSpec& spec);
RtKeyAnim* BuildMannequinAnim(const MannequinAnim& anim);
// The group: the figure, then each animation in a group of its full name.
std::vector<SceneWriter> MannequinGroup(const MannequinSpec& spec);
// The companion XML's "Expressions" element: a track on the morph target
// while "idle01" plays.
std::string MannequinExpressionsXml();

}  // namespace mkdata
