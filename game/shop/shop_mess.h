#pragma once
// The shop floor's mess: the decals (dirt, vomit and the UFO's scorch
// marks) and the trash objects keyed by the floor cell of their 2x2 block,
// the files and pictures they are made from, the floor cell the player
// picked and the paid clean-up of the scorch marks. The scene lays and
// clears mess on its floor grid and tells the cleaner.

#include <cstdint>
#include <map>
#include <vector>

#include "framework/scene/decal_projector.h"
#include "framework/scene/resource_owners.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/popup_box.h"
#include "game/shop/mess_decal.h"
#include "game/shop/trash_object.h"

class WalkGrid;
struct RpWorld;
struct RwTex;

class ShopMess {
public:
    static constexpr int32_t kDirtTextures = 9;

    ShopMess() = default;
    ShopMess(const ShopMess&) = delete;
    ShopMess& operator=(const ShopMess&) = delete;

    // --- The records.
    const std::map<int32_t, MessDecal>& Decals() const { return decals_; }
    const std::map<int32_t, TrashObject>& Trash() const { return trash_; }
    size_t Count() const { return decals_.size() + trash_.size(); }
    // Replaces the block's decal.
    void PutDecal(int32_t key, MessDecal decal) { decals_[key] = std::move(decal); }
    // Replaces the block's trash, the old object released.
    void PutTrash(int32_t key, TrashObject trash);
    // A decal fades out; a trash object leaves the world.
    void Clean(int32_t key);
    // A decal that has faded out goes.
    void FadeDecals(float step);
    // Falling trash lands, landed trash settles; the keys of those that
    // came to rest this step (the cleaner's jobs) in Settled.
    void UpdateTrash(float step, const WalkGrid& floor);
    const std::vector<int32_t>& Settled() const { return settled_; }
    // Every record gone, the floor's blocks of the records open again.
    void Clear(WalkGrid* floor);

    // --- Making decals: the projection's patches, false when it made none.
    bool Project(RpWorld* world, const RwVec3& from, const RwVec3& direction, const RwVec3& up,
                 float depth, float size, int32_t queryFlags, DecalPieces* into);
    const DecalProjector& Projector() const { return projector_; }

    // --- What it is made from.
    bool LoadTrashFile();
    RWSfile* TrashFile() const { return trashFile_.get(); }
    void ReleaseTrashFile() { trashFile_.reset(); }
    // The customers' crumbs.
    void LoadCrumbs();
    RWSfile* CrumbFile() const { return crumbFile_.get(); }
    void ReleaseCrumbs() { crumbFile_.reset(); }
    void LoadDirtTextures();
    void ReleaseDirtTextures();
    RwTex* DirtTexture(int32_t kind) const { return dirtTextures_[kind].get(); }

    // --- The player's pick of a floor cell's decal or trash.
    void PickDecal(int32_t key) { pickedMessKey_ = key; }
    void PickTrash(int32_t key) { pickedTrashKey_ = key; }
    int32_t PickedDecal() const { return pickedMessKey_; }

    // --- The paid clean-up of the scorch marks.
    // Only with scorch marks: the box asks.
    void OfferCleanUp();
    // The box's tick pays and fades the scorch marks, when the cash is there.
    void AnswerCleanUp();
    // A level change forgets the question.
    void WithdrawCleanUp() { cleanUpPending_ = false; }
    bool CleanUpPending() const { return cleanUpPending_; }
    PopupBox& CleanUpBox() { return cleanUpBox_; }

private:
    friend class ShopSceneTestSeam;

    std::map<int32_t, MessDecal> decals_;
    std::map<int32_t, TrashObject> trash_;
    std::vector<int32_t> settled_;
    SceneFileOwner trashFile_;
    SceneFileOwner crumbFile_;
    TextureOwner dirtTextures_[kDirtTextures];
    DecalProjector projector_;
    int32_t pickedMessKey_ = -1;
    int32_t pickedTrashKey_ = -1;
    PopupBox cleanUpBox_;
    bool cleanUpPending_ = false;
};
