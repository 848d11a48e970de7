#pragma once
// SceneModel: an animated model owning a deep clone of a clump. Keyframe
// animations registered by name play as timed instances (fade in, hold,
// fade out) blended onto the clump's bone tree every frame; delta-morph
// targets are driven by name and weight; particle systems on its atomics are
// updated; a bounding sphere is kept for culling; and a model can ride on
// another model's skeleton. Game classes derive from it.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/core/matrix.h"

class MorphTrackPlayer;
struct RpBoneSkin;
struct RpBoneTree;
struct RpClump;
struct RpDeltaShapeAnim;
struct RpDrawable;
struct RtKeyAnim;
struct RtKeyPlayer;
struct RwXform;

class SceneModel {
public:
    struct RegisteredAnim {
        RtKeyAnim* anim;   // not owned: it belongs to its scene file
        std::string name;  // letter case as registered
    };

    // All times are animation time: real seconds x speed.
    struct AnimInstance {
        RtKeyAnim* anim = nullptr;
        RtKeyPlayer* player = nullptr;  // owned
        uint8_t main = 0;
        float startDelay = 0.0f;
        float playTimeLeft = 0.0f;  // 0: until stopped
        float fadeInElapsed = 0.0f;
        float fadeOutLeft = 0.0f;
        float fadeOutTime = 0.0f;
        float fadeInTime = 0.0f;
        float recipFadeOut = 0.0f;  // 0 for a time of 0
        float recipFadeIn = 0.0f;
        float weight = 0.0f;
        std::string name;  // the registered name
    };

    struct StartRequest {
        std::string name;
        float startDelay = 0.0f;
        float playTime = 0.0f;  // 0: a main instance, until replaced or stopped
        float fadeInTime = 0.0f;
        float fadeOutTime = 0.0f;
        uint8_t scale = 0;  // fade times are fractions of the duration
    };

    struct PlayRequest {
        std::string name;
        uint8_t loop = 0;
        float fadeInTime = 0.0f;
        float fadeOutTime = 0.0f;
        uint8_t scale = 0;
    };

    SceneModel();
    // Shares the track player; copies speed, flags, clump (cloned again),
    // animations, morph animations and weights; no instance, parent or child.
    SceneModel(const SceneModel& source);
    SceneModel& operator=(const SceneModel&) = delete;
    virtual ~SceneModel();

    // Null when allocation fails.
    virtual SceneModel* Clone();
    // Answers false; derived models may say otherwise.
    virtual bool IsSpecial();
    // In the tree's matrix array; null without a node of that id.
    virtual RwXformMatrix* GetBoneMatrix(int32_t boneId);
    virtual RwXform* GetBoneXform(int32_t boneId);
    virtual bool Update(float dt);

    // False only when the clump cannot be cloned.
    bool Init(RpClump* source);
    // Children are detached first, then the model is emptied.
    bool Release();

    // Registered under the lower-cased name (the caller's text is left as
    // it is); an existing key refuses.
    bool AddAnim(const std::string& name, RtKeyAnim* anim);
    bool AddAnims(const std::map<std::string, RtKeyAnim*>& anims);
    bool AddMorphAnim(const std::string& name, RpDeltaShapeAnim* anim);
    // Exact keys: callers pass lower-case names.
    bool HasAnim(const std::string& name) const;
    float GetAnimLength(const std::string& name) const;
    float GetAnimDuration(const std::string& name) const;  // divided by the speed

    // The name, else name + "_01", else name + "01" is played.
    bool PlayAnim(PlayRequest request);
    bool StartAnim(StartRequest request);
    void StopMainAnim(float fade);
    AnimInstance* FindActiveAnim(const std::string& name);
    AnimInstance* FindMainAnim();
    bool SetAnimTime(const std::string& name, float t);
    void SetTime(float t);
    void ClearAnims();

    // Null stops the morph animation.
    bool PlayMorphAnim(const char* name);
    // On every morph atomic whose geometry has that target.
    bool SetMorphWeight(const std::string& name, float weight);

    // Rides on the parent's skeleton, leaving any former parent first.
    void AttachTo(SceneModel* parent);
    SceneModel* DetachFromParent();

    void UpdateBones();
    void ComputeBindPose();
    void GetBoundingBox(RwBounds3* box);
    // The text after the second "_"; "" with fewer than two.
    static std::string StripTwoNamePrefixes(const std::string& name);

    RpClump* clump = nullptr;
    float time = 0.0f;
    std::map<std::string, RegisteredAnim> animations;
    std::list<AnimInstance> instances;
    std::vector<RpDrawable*> particleAtomics;
    std::vector<std::string> morphTargetNames;
    std::vector<RpDrawable*> morphAtomics;
    std::vector<float> morphWeights;
    std::map<std::string, RpDeltaShapeAnim*> morphAnimations;
    std::string currentMorphAnimName;
    RpDeltaShapeAnim* currentMorphAnim = nullptr;
    std::list<SceneModel*> children;
    SceneModel* parent = nullptr;
    AnimInstance* mainInstance = nullptr;
    RpBoneTree* boneTree = nullptr;
    RpBoneSkin* skin = nullptr;
    MorphTrackPlayer* trackPlayer = nullptr;  // the derived class's
    float speed = 1.0f;
    uint8_t particlesOn = 0;
    uint8_t updateBones = 1;
    RwSphere sphere{{0.0f, 0.0f, 0.0f}, 0.0f};
    RwVec3 localSphereCentre{0.0f, 0.0f, 0.0f};

private:
    void SetUpBones();
    void BindBones(RpBoneTree* tree);
    void UpdateAnimation(float dt);
    void FollowWithoutInstances();
    void UpdateInstanceWeights(float step, float* share, int32_t* shared);
    void BlendInstances(float step, float share, int32_t shared);
    void UpdateParticles(float dt);
    void RemoveInstance(std::list<AnimInstance>::iterator at);
    const RegisteredAnim* FindWithSuffixes(const std::string& name) const;
    void AddMorphTargets(RpDrawable* atomic);

    // Per morph atomic, its own target index of each model-wide name (-1
    // where its geometry lacks it): morphAtomics.size() x names.
    std::vector<int32_t> morphTargetIndex_;
};
