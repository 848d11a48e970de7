/*
 * Runs one animated model on its own deep copy of a clump. Init clones the clump, indexes its
 * morph targets and particle drawables and binds its skeleton; starting an animation then adds an
 * instance with its own key player. Each update advances morphs and particles, computes instance
 * weights, blends the instances into the bone tree's player, rebuilds bone matrices and refreshes
 * the bounding sphere before passing on to attached children. Attaching hangs the clump, and bones
 * with matching ids, under another model's frames. Release undoes attachments before destroying
 * the clump, and Init begins with it, so a model can be reused.
 */
#include "framework/scene/scene_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"

namespace {

// Skinned atomics are culled once per model by its sphere, never by their own.
constexpr float kUnculledRadius = 10000000.0f;
// A measured radius at or below this counts as no usable sphere.
constexpr float kNoSphere = 0.000001f;

// A fade time of zero gives 0 instead of infinity.
float Reciprocal(float t) { return t != 0.0f ? 1.0f / t : 0.0f; }

std::string LowerCase(std::string text) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The model's own record of its clump.
FwClumpData* ClumpRecord(RpClump* clump) {
    // A negative offset means there is no record to reach, so callers test the result for null.
    return gFwOffsets.clump >= 0 ? FwClumpData_Of(clump) : nullptr;
}

// Searches by bone id, which need not equal the position in the array; the first match wins.
RpBoneNode* FindNode(RpBoneTree* tree, int32_t id) {
    for (int32_t i = 0; i < tree->nodeCount; ++i)
        if (tree->nodes[i].id == id) return &tree->nodes[i];
    return nullptr;
}

bool IsSkinned(const RpDrawable* atomic) {
    return atomic->geometry && RpBoneSkin_GetOfGeom(atomic->geometry);
}

}  // namespace

SceneModel::SceneModel() = default;

// The copy gets its own clump but shares the animation pointers. Playing instances and the
// attachment to a parent are not carried over.
SceneModel::SceneModel(const SceneModel& source)
    : trackPlayer(source.trackPlayer),
      speed(source.speed),
      particlesOn(source.particlesOn),
      updateBones(source.updateBones) {
    // Has to come before the maps are filled, because Init calls Release, which clears them.
    if (source.clump) Init(source.clump);
    // Records are copied as they are, so instances in the copy carry the
    // same names as in the source.
    animations = source.animations;
    for (const auto& [name, anim] : source.morphAnimations) AddMorphAnim(name, anim);
    if (morphWeights.size() == source.morphWeights.size()) morphWeights = source.morphWeights;
}

SceneModel::~SceneModel() { Release(); }

SceneModel* SceneModel::Clone() { return new (std::nothrow) SceneModel(*this); }

bool SceneModel::IsSpecial() { return false; }

// Goes from id to node to the node's matrix index. The result points into the tree itself, so it
// lasts no longer than the tree, and null means no tree, no such bone or no matrices.
RwXformMatrix* SceneModel::GetBoneMatrix(int32_t boneId) {
    RpBoneNode* node = boneTree ? FindNode(boneTree, boneId) : nullptr;
    return node && boneTree->matrices ? &boneTree->matrices[node->index] : nullptr;
}

RwXform* SceneModel::GetBoneXform(int32_t boneId) {
    RpBoneNode* node = boneTree ? FindNode(boneTree, boneId) : nullptr;
    return node ? node->frame : nullptr;
}

// Morphs advance by scaled time and particles by plain dt; UpdateAnimation also gets plain dt
// because it applies the speed itself.
bool SceneModel::Update(float dt) {
    if (currentMorphAnim) {
        for (RpDrawable* atomic : morphAtomics) RpDeltaShape_AddTime(atomic, dt * speed);
    }
    UpdateParticles(dt);
    UpdateAnimation(dt);
    return true;
}

// The old content goes first, so a null source or a failed clone leaves the model empty and
// returns false.
bool SceneModel::Init(RpClump* source) {
    Release();
    clump = source ? CloneClumpDeep(source) : nullptr;
    if (!clump) return false;
    const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
    for (RpDrawable* atomic : atomics) {
        if (atomic->geometry && RpDeltaShape_CountTargets(atomic->geometry) > 0)
            AddMorphTargets(atomic);
    }
    morphWeights.assign(morphTargetNames.size(), 0.0f);
    morphTargetIndex_.clear();
    // Needs the complete name list, hence a second pass. Each atomic gets one row with a column
    // per name, holding its own target number or -1. Atomics with targets {smile, blink} and
    // {blink} give the names smile, blink and the table 0, 1, -1, 0.
    for (RpDrawable* atomic : morphAtomics) {
        const int32_t count = RpDeltaShape_CountTargets(atomic->geometry);
        for (const std::string& name : morphTargetNames) {
            int32_t own = -1;
            for (int32_t t = 0; t < count && own < 0; ++t) {
                const char* targetName = RpDeltaShape_GetTarget(atomic->geometry, t)->name;
                if (targetName && LowerCase(targetName) == name) own = t;
            }
            morphTargetIndex_.push_back(own);
        }
    }
    for (RpDrawable* atomic : atomics) {
        if (RpParticleSys_GetOfDrawable(atomic)) particleAtomics.push_back(atomic);
    }
    if (FwClumpData* record = ClumpRecord(clump)) {
        record->owner = this;
        // The clone copied the source's pointer; this clump's sphere is ours.
        record->boundingSphere = nullptr;
    }
    // Runs after the record was reset: it may store this model's sphere there, which the reset
    // would wipe out.
    SetUpBones();
    return true;
}

// Names are kept in lower case and once each, in the order first met, so atomics sharing a target
// name share one weight.
void SceneModel::AddMorphTargets(RpDrawable* atomic) {
    morphAtomics.push_back(atomic);
    const int32_t count = RpDeltaShape_CountTargets(atomic->geometry);
    for (int32_t t = 0; t < count; ++t) {
        const char* targetName = RpDeltaShape_GetTarget(atomic->geometry, t)->name;
        const std::string name = LowerCase(targetName ? targetName : "");
        if (std::find(morphTargetNames.begin(), morphTargetNames.end(), name) ==
            morphTargetNames.end())
            morphTargetNames.push_back(name);
    }
}

void SceneModel::SetUpBones() {
    mainInstance = nullptr;
    skin = FindClumpSkin(clump);
    boneTree = FindClumpBoneTree(clump);
    // Without both a skin and a bone tree, the clump's own sphere serves and the atomics keep
    // their culling spheres.
    if (!boneTree || !skin) {
        GetClumpWorldSphere(clump, &sphere);
        return;
    }
    boneTree->flags = (boneTree->flags & ~(RP_BONE_WORLD_TO_XFORMS | RP_BONE_ROOT_RELATIVE)) |
                      RP_BONE_LOCAL_TO_XFORMS;
    BindBones(boneTree);
    sphere = {{0.0f, 0.0f, 0.0f}, 0.0f};

    // The rest pose stands in the frames: measure it there.
    const uint32_t flags = boneTree->flags;
    // The flag is set just for this measurement; restoring the saved word puts the tree back to
    // using its matrices.
    boneTree->flags |= RP_BONE_NO_MATRICES;
    GetBoneTreeSphere(boneTree, &sphere);
    boneTree->flags = flags;
    // Leaving here keeps the atomics' own spheres, since there is no model sphere to cull by
    // instead.
    if (sphere.radius <= kNoSphere) return;
    RwXformMatrix toClump;
    // Stores the centre in clump space so that it can follow the clump later. With a clump at x 10
    // and a centre at x 12 the local x is 2; moved to x 50 without rotation, the centre becomes
    // 52.
    MatrixInvert(&toClump, RwXform_GetWorldMatrix(clump->xform));
    RwVec3_TransformPoint(&localSphereCentre, &sphere.centre, &toClump);
    // The record holds the member's address, so later changes to the sphere are seen without
    // setting it again.
    if (FwClumpData* record = ClumpRecord(clump)) record->boundingSphere = &sphere;
    for (RpDrawable* atomic : CollectClumpAtomics(clump))
        atomic->localSphere.radius = kUnculledRadius;
}

// Given the model's own tree, this just attaches it and sets the bind pose. Given another model's
// tree, it first hangs each own bone frame under the frame with the same id there; bones without a
// match stay where they are.
void SceneModel::BindBones(RpBoneTree* tree) {
    if (tree != boneTree) {
        boneTree->flags |= RP_BONE_NO_MATRICES;
        const RwVec3 origin{0.0f, 0.0f, 0.0f};
        for (int32_t i = 0; i < boneTree->nodeCount; ++i) {
            RwXform* own = boneTree->nodes[i].frame;
            RpBoneNode* match = FindNode(tree, boneTree->nodes[i].id);
            if (!own || !match || !match->frame) continue;
            // Replacing the frame's matrix with a zero translation removes its own offset, so the
            // bone sits exactly on its match.
            RwXform_Translate(own, &origin, RW_COMBINE_REPLACE);
            RwXform_AddChild(match->frame, own);
        }
    }
    for (RpDrawable* atomic : CollectClumpAtomics(clump)) {
        // Skinned atomics stay tied to this model's tree even when the frames follow another one.
        if (IsSkinned(atomic)) RpBoneSkin_SetDrawableTree(atomic, boneTree);
    }
    RpBoneTree_AttachToXforms(boneTree);
    ComputeBindPose();
}

void SceneModel::ComputeBindPose() {
    if (!skin || !boneTree || !boneTree->matrices || !clump || !clump->xform) return;
    const RwXformMatrix* world = RwXform_GetWorldMatrix(clump->xform);
    // Skin and tree may disagree on the number of bones; the smaller count stays inside both
    // arrays.
    const int32_t count = std::min(int32_t(skin->boneCount), boneTree->nodeCount);
    for (int32_t i = 0; i < count; ++i) {
        RwXformMatrix bind;
        // The skin stores inverse bind matrices, so inverting one gives the bone's rest placement
        // in the clump, which the clump's world matrix then carries into the world.
        MatrixInvert(&bind, &skin->inverseMatrices[i]);
        RwXformMatrix_Multiply(&boneTree->matrices[i], &bind, world);
    }
}

// Children are detached first, while the clump's frames still exist; each detach removes that
// child from the list, which ends the loop.
bool SceneModel::Release() {
    while (!children.empty()) children.front()->DetachFromParent();
    // Brings the bone frames back under this clump, so none is left hanging under the parent when
    // the clump is destroyed.
    DetachFromParent();
    ClearAnims();
    // Drops the pointers without freeing the animations; of the animation data, the model frees
    // just the players it created.
    animations.clear();
    morphAnimations.clear();
    currentMorphAnim = nullptr;
    currentMorphAnimName.clear();
    if (clump) {
        if (boneTree) boneTree->flags &= ~RP_BONE_NO_MATRICES;
        RpClump_Destroy(clump);
        clump = nullptr;
    }
    boneTree = nullptr;
    skin = nullptr;
    particleAtomics.clear();
    morphTargetNames.clear();
    morphAtomics.clear();
    morphWeights.clear();
    morphTargetIndex_.clear();
    return true;
}

// The key is lower case while the record keeps the name as given. The first registration wins: a
// second name differing only in case returns false and changes nothing.
bool SceneModel::AddAnim(const std::string& name, RtKeyAnim* anim) {
    if (!anim) return false;
    return animations.try_emplace(LowerCase(name), RegisteredAnim{anim, name}).second;
}

// Stops at the first refusal; animations added before it stay registered.
bool SceneModel::AddAnims(const std::map<std::string, RtKeyAnim*>& anims) {
    for (const auto& [name, anim] : anims) {
        if (!AddAnim(name, anim)) return false;
    }
    return true;
}

// Unlike AddAnim, this keeps the name's case and replaces an earlier entry.
bool SceneModel::AddMorphAnim(const std::string& name, RpDeltaShapeAnim* anim) {
    if (name.empty()) return false;
    morphAnimations[name] = anim;
    return true;
}

// Expects the name in lower case, like the keys: an animation added as Walk is found as walk.
bool SceneModel::HasAnim(const std::string& name) const { return animations.count(name) != 0; }

float SceneModel::GetAnimLength(const std::string& name) const {
    const auto found = animations.find(name);
    return found != animations.end() ? found->second.anim->duration : 0.0f;
}

// Playing time at the current speed: a length of 3 at speed 2 gives 1.5.
float SceneModel::GetAnimDuration(const std::string& name) const {
    return GetAnimLength(name) / speed;
}

// The exact name comes first, so for run the order is run, run_01, run01.
const SceneModel::RegisteredAnim* SceneModel::FindWithSuffixes(const std::string& name) const {
    for (const std::string& key : {name, name + "_01", name + "01"}) {
        const auto found = animations.find(key);
        if (found != animations.end()) return &found->second;
    }
    return nullptr;
}

bool SceneModel::PlayAnim(PlayRequest request) {
    // With scale set, the fades are fractions of the duration: 0.25 of a 4-second animation is 1
    // second.
    if (request.scale) {
        const float duration = GetAnimDuration(request.name);
        request.fadeInTime *= duration;
        request.fadeOutTime *= duration;
    }
    float playTime = 0.0f;
    // Looping keeps a play time of 0, which StartAnim takes to mean a main animation. A one-shot
    // of 4 seconds with a fade-out of 0.5 plays for 3.5, so the fade ends together with the
    // animation.
    if (!request.loop) {
        const RegisteredAnim* record = FindWithSuffixes(request.name);
        if (!record) return false;
        // A fade-out as long as the animation leaves it playing as a main one.
        playTime = std::max(record->anim->duration - request.fadeOutTime, 0.0f);
    }
    // Passes scale as zero, since the fades are already in seconds and must not be multiplied
    // twice.
    return StartAnim({request.name, 0.0f, playTime, request.fadeInTime, request.fadeOutTime, 0});
}

bool SceneModel::StartAnim(StartRequest request) {
    if (request.scale) {
        const float duration = GetAnimDuration(request.name);
        request.fadeInTime *= duration;
        request.fadeOutTime *= duration;
    }
    const RegisteredAnim* record = FindWithSuffixes(request.name);
    if (!record || !boneTree) return false;
    RtKeyAnim* anim = record->anim;
    RtKeyPlayer* player = RtKeyPlayer_Create(RtKeyAnim_CountNodes(anim), anim->scheme->slotSize);
    if (!player) return false;
    const bool main = request.playTime == 0.0f;
    // A new main instance replacing another keeps the pose it blends from.
    if (!RtKeyPlayer_SetAnim(player, anim) ||
        (!(main && mainInstance) && !RtKeyPlayer_SetAnim(boneTree->player, anim))) {
        // No instance holds the player yet, so it has to be freed here.
        RwKernel_Free(player);
        return false;
    }
    // List elements keep their addresses, which is what lets mainInstance point at one while
    // others come and go.
    AnimInstance& instance = instances.emplace_back();
    instance.anim = anim;
    instance.player = player;
    instance.main = main ? 1 : 0;
    instance.startDelay = request.startDelay;
    instance.playTimeLeft = request.playTime;
    instance.fadeOutLeft = request.fadeOutTime;
    instance.fadeOutTime = request.fadeOutTime;
    instance.fadeInTime = request.fadeInTime;
    instance.recipFadeOut = Reciprocal(request.fadeOutTime);
    instance.recipFadeIn = Reciprocal(request.fadeInTime);
    // Keeps the registered spelling, which FindActiveAnim and the track player calls use, rather
    // than the requested name.
    instance.name = record->name;
    if (main) {
        // The former main instance fades out over its own fade-out time.
        if (mainInstance) mainInstance->main = 0;
        mainInstance = &instance;
    }
    if (trackPlayer) trackPlayer->LoadTracks(request.name, nullptr, record->name);
    return true;
}

// Frees the player but not the animation, and clears mainInstance before the element it points to
// is gone.
void SceneModel::RemoveInstance(std::list<AnimInstance>::iterator at) {
    RwKernel_Free(at->player);
    if (mainInstance == &*at) mainInstance = nullptr;
    instances.erase(at);
}

void SceneModel::StopMainAnim(float fade) {
    if (!mainInstance) return;
    AnimInstance* stopped = mainInstance;
    mainInstance = nullptr;
    if (fade != 0.0f) {
        // Not main and with no play time left is the state UpdateInstanceWeights fades out. A fade
        // of 0.5 with steps of 0.1 gives the weights 1, 0.8, 0.6 and so on, then removal.
        stopped->main = 0;
        stopped->fadeOutTime = fade;
        stopped->fadeOutLeft = fade;
        stopped->recipFadeOut = 1.0f / fade;
        stopped->playTimeLeft = 0.0f;
        return;
    }
    // Comes before the removal because the name is read from the instance.
    if (trackPlayer) trackPlayer->RemoveTracks(stopped->name);
    const auto at =
        std::find_if(instances.begin(), instances.end(),
                     [&](const AnimInstance& instance) { return &instance == stopped; });
    RemoveInstance(at);
}

SceneModel::AnimInstance* SceneModel::FindActiveAnim(const std::string& name) {
    for (AnimInstance& instance : instances) {
        if (instance.name == name) return &instance;
    }
    return nullptr;
}

SceneModel::AnimInstance* SceneModel::FindMainAnim() {
    for (AnimInstance& instance : instances) {
        if (instance.main) return &instance;
    }
    return nullptr;
}

bool SceneModel::SetAnimTime(const std::string& name, float t) {
    AnimInstance* instance = FindActiveAnim(name);
    return instance && RtKeyPlayer_SetTime(instance->player, t);
}

void SceneModel::SetTime(float t) {
    time = t;
    for (AnimInstance& instance : instances) {
        const float duration = instance.anim->duration;
        // Wraps the time into each animation: 7.5 in one of length 3 becomes 1.5. A zero length
        // takes 0, as fmod by zero gives no number.
        RtKeyPlayer_SetTime(instance.player, duration > 0.0f ? std::fmod(t, duration) : 0.0f);
    }
}

void SceneModel::ClearAnims() {
    for (AnimInstance& instance : instances) RwKernel_Free(instance.player);
    instances.clear();
    mainInstance = nullptr;
}

// A null name stops the morph animation by handing null to the atomics; an unknown name returns
// false and leaves the current one running.
bool SceneModel::PlayMorphAnim(const char* name) {
    RpDeltaShapeAnim* anim = nullptr;
    if (name) {
        const auto found = morphAnimations.find(name);
        if (found == morphAnimations.end()) return false;
        anim = found->second;
        currentMorphAnimName = name;
    } else {
        currentMorphAnimName.clear();
    }
    currentMorphAnim = anim;
    for (RpDrawable* atomic : morphAtomics) RpDeltaShape_SetAnimation(atomic, anim);
    return true;
}

// The name must be in lower case, as the list is.
bool SceneModel::SetMorphWeight(const std::string& name, float weight) {
    const auto found = std::find(morphTargetNames.begin(), morphTargetNames.end(), name);
    if (found == morphTargetNames.end()) return false;
    const size_t index = size_t(found - morphTargetNames.begin());
    morphWeights[index] = weight;
    for (size_t a = 0; a < morphAtomics.size(); ++a) {
        // Row of the atomic, column of the name: with 3 names, the second atomic and name 1 give
        // entry 4. A -1 there means this atomic lacks the target.
        const int32_t own = morphTargetIndex_[a * morphTargetNames.size() + index];
        if (own < 0) continue;
        if (float* weights = RpDeltaShape_GetWeights(morphAtomics[a])) weights[own] = weight;
    }
    return true;
}

void SceneModel::AttachTo(SceneModel* newParent) {
    for (SceneModel* up = newParent; up; up = up->parent) {
        if (up == this) return;  // would ride on itself
    }
    // Checked before detaching, so a refused attachment leaves the present parent in place.
    if (!clump || !clump->xform || !newParent->clump || !newParent->clump->xform) return;
    if (parent) DetachFromParent();
    RwXform_AddChild(newParent->clump->xform, clump->xform);
    // With a skeleton on both sides, matching bones follow the parent's bones one by one instead
    // of just the clump's frame.
    if (boneTree && newParent->boneTree) BindBones(newParent->boneTree);
    newParent->children.push_back(this);
    parent = newParent;
}

// Reverses BindBones by hanging the bone frames directly under this clump's frame. Returns the
// former parent, or null when there was none.
SceneModel* SceneModel::DetachFromParent() {
    if (!parent) return nullptr;
    if (clump && clump->xform && boneTree) {
        boneTree->flags &= ~RP_BONE_NO_MATRICES;
        for (int32_t i = 0; i < boneTree->nodeCount; ++i) {
            RwXform* own = boneTree->nodes[i].frame;
            // The clump's own frame is skipped because a frame cannot be its own child.
            if (own && own != clump->xform) RwXform_AddChild(clump->xform, own);
        }
    }
    if (clump && clump->xform) RwXform_Detach(clump->xform);
    SceneModel* former = parent;
    former->children.remove(this);
    parent = nullptr;
    return former;
}

void SceneModel::UpdateBones() {
    if (boneTree) RpBoneTree_UpdateMatrices(boneTree);
}

void SceneModel::GetBoundingBox(RwBounds3* box) {
    // Bones without a skin are boxed by their positions; otherwise the clump supplies the box, and
    // without a clump it is zero.
    if (boneTree && boneTree->nodeCount > 0 && !skin && boneTree->matrices) {
        *box = EmptyBox();
        for (int32_t i = 0; i < boneTree->nodeCount; ++i) GrowBox(box, boneTree->matrices[i].pos);
        return;
    }
    if (clump) {
        GetClumpWorldBox(clump, box);
    } else {
        *box = RwBounds3{};
    }
}

std::string SceneModel::StripTwoNamePrefixes(const std::string& name) {
    const size_t first = name.find('_');
    // Keeps npos when there is no first underscore; adding 1 to it would wrap to 0 and search from
    // the start again. The name a_b_walk_01 gives walk_01, and one with fewer than two underscores
    // gives an empty string.
    const size_t second = first == std::string::npos ? first : name.find('_', first + 1);
    return second == std::string::npos ? std::string() : name.substr(second + 1);
}

void SceneModel::UpdateParticles(float dt) {
    for (RpDrawable* atomic : particleAtomics) {
        RpEmitter* last = RpParticleSys_GetOfDrawable(atomic);
        if (!last) continue;
        RpEmitter* emitter = last;
        do {
            emitter->flags =
                particlesOn ? (emitter->flags | rpEMITTEREMIT) : (emitter->flags & ~rpEMITTEREMIT);
            // The walk ends at a null link or back at the starting emitter, so both open and
            // circular chains work.
            emitter = emitter->next;
        } while (emitter && emitter != last);
        RpParticleSys_UpdateDrawable(atomic, &dt);
    }
}

void SceneModel::FollowWithoutInstances() {
    if (!boneTree || sphere.radius == 0.0f) return;
    if (parent) {
        // The parent refreshes its sphere before updating its children, so this copies the current
        // one.
        sphere = parent->sphere;
    } else if (clump->xform) {
        // Moves the centre alone; the radius stays as measured at rest.
        RwVec3_TransformPoint(&sphere.centre, &localSphereCentre,
                              RwXform_GetWorldMatrix(clump->xform));
    }
}

// Sets each started instance's weight and returns the mean weight of the non-main ones with their
// count. Weights 0.5 and 1 give a share of 0.75, which leaves 0.25 for the main instance.
void SceneModel::UpdateInstanceWeights(float step, float* share, int32_t* shared) {
    float sum = 0.0f;
    int32_t count = 0;
    for (auto at = instances.begin(); at != instances.end();) {
        AnimInstance& instance = *at;
        if (instance.startDelay > 0.0f) {
            ++at;
            continue;
        }
        if (!instance.main && instance.playTimeLeft <= 0.0f) {
            if (instance.fadeOutLeft <= 0.0f) {
                // The iterator moves on before its element is erased; afterwards it could not be
                // advanced.
                RemoveInstance(at++);
                continue;
            }
            instance.weight = instance.fadeOutLeft * instance.recipFadeOut;
            instance.fadeOutLeft = std::max(instance.fadeOutLeft - step, 0.0f);
        } else if (instance.fadeInElapsed < instance.fadeInTime) {
            instance.weight = instance.fadeInElapsed * instance.recipFadeIn;
            // Keeps the fade-out level with the fade-in, so an interruption causes no jump. At
            // weight 0.4 with a fade-out of 0.5, 0.2 is left, which again gives weight 0.4.
            instance.fadeOutLeft = instance.weight * instance.fadeOutTime;
            instance.fadeInElapsed = std::min(instance.fadeInElapsed + step, instance.fadeInTime);
        } else {
            instance.weight = 1.0f;
            instance.fadeOutLeft = instance.fadeOutTime;
        }
        if (!instance.main) {
            sum += instance.weight;
            ++count;
        }
        ++at;
    }
    *share = count > 0 ? sum / float(count) : 0.0f;
    *shared = count;
}

// A running interpolation in list order: each blended instance pulls the
// pose accumulated so far (last frame's to begin with) toward its own.
void SceneModel::BlendInstances(float step, float share, int32_t shared) {
    for (AnimInstance& instance : instances) {
        if (instance.startDelay > 0.0f) {
            // Counted down here and not in the weight pass, so both passes skip the same instances
            // in a frame.
            instance.startDelay -= step;
            continue;
        }
        // A non-main instance gets its weight divided by their count: 0.5 and 1 become 0.25 and
        // 0.5.
        const float blend = instance.main ? 1.0f - share
                            : shared > 0  ? instance.weight / float(shared)
                                          : 0.0f;
        // Time advances even when the blend is zero, so a fully covered animation keeps its place.
        RtKeyPlayer_AddTime(instance.player, step);
        if (blend > 0.0f && blend <= 1.0f) {
            // The tree's player is both input and output, which makes list order matter. StartAnim
            // refuses to run without a tree, so one exists whenever there are instances.
            RtKeyPlayer_Blend(boneTree->player, boneTree->player, instance.player, blend);
            if (trackPlayer) {
                trackPlayer->SetTrackWeight(instance.name, blend);
                trackPlayer->EvaluateTracks(instance.name, instance.player->time);
            }
        }
        // Main instances have a play time of 0 and are left alone; a one-shot that runs out here
        // starts fading on the next update.
        if (instance.playTimeLeft > 0.0f) instance.playTimeLeft -= step;
    }
}

void SceneModel::UpdateAnimation(float dt) {
    if (instances.empty()) {
        FollowWithoutInstances();
    } else {
        const float step = dt * speed;
        time += step;
        float share = 0.0f;
        int32_t shared = 0;
        UpdateInstanceWeights(step, &share, &shared);
        // Track weights are cleared, set during blending and then applied, so an instance not
        // blended this frame contributes none.
        if (trackPlayer) trackPlayer->ResetWeights();
        BlendInstances(step, share, shared);
        if (trackPlayer) trackPlayer->ApplyWeights();
        // With updateBones off the matrices stay as they are until UpdateBones is called.
        if (boneTree && updateBones) RpBoneTree_UpdateMatrices(boneTree);
        if (boneTree) {
            if (skin)
                GetBoneTreeSphere(boneTree, &sphere);
            else
                GetClumpWorldSphere(clump, &sphere);
        }
    }
    // Children come last, after this model's bones and sphere are current, and get plain dt
    // because each applies its own speed.
    for (SceneModel* child : children) child->UpdateAnimation(dt);
}
