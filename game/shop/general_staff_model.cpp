// A general staff member's model: loaded from the record's scene file, its
// frames named for the roster, the override texture on the body, the
// animations played by name and the status pictures over the head.

#include <string>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "game/model/table_records.h"
#include "game/shop/customer_models.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kNamedBlend = 0.5f;
constexpr int kGreetingIcon = 0;
constexpr int kCleaningIcon = 5;
constexpr int kBreakIcon = 11;
constexpr int kIconOverActor = 0;

}  // namespace

GeneralStaff::GeneralStaff(StaffDef* record, RwTex* texture) : GeneralStaffBase(record) {
    AdoptModelTexture(texture);
}

GeneralStaff::~GeneralStaff() { Release(); }

std::u16string GeneralStaff::GetName() { return Record() ? Record()->name : std::u16string(); }

bool GeneralStaff::Init() {
    // Called by its qualified name: InitFromRecord is overridden to call Init, so a plain call
    // would recurse. Its success also means the record is not null for the lines below.
    if (!GeneralStaffBase::InitFromRecord()) return false;
    if (!LoadModel(Record()->rwsFileName.c_str())) return false;
    AddRosterFrame();
    // Comes after LoadModel because it dresses the model's clump; a texture that cannot be read
    // does not fail Init.
    if (!Record()->overridePath.empty()) ApplyOverrideTexture();
    return true;
}

void GeneralStaff::ApplyOverrideTexture() {
    overrideTexture_ = RwTex_Read((kTextureFolder + Record()->overridePath).c_str(), nullptr);
    if (overrideTexture_) DressBody(clump, overrideTexture_);
}

bool GeneralStaff::PlayNamedAnimation(const std::string& name, int32_t) {
    // A name already playing is not restarted, so a step may ask for it repeatedly; false means
    // nothing new began.
    if (name == playingName_) return false;
    playingName_ = name;
    PlayBlended(name, kNamedBlend, true);
    return true;
}

void GeneralStaff::SetInWorld(RpWorld* destination, bool add) { PutModelInWorld(destination, add); }

void GeneralStaff::DrawStatusIcons() {
    if (!Scene()) return;
    if (State() == WorkerState::Greeting)
        Scene()->ShowThoughtIcon(kGreetingIcon, kIconOverActor, this);
    if (State() == WorkerState::Clean)
        Scene()->ShowThoughtIcon(kCleaningIcon, kIconOverActor, this);
    // Not tied to the state, so it can show along with one of the two icons above.
    if (Errands().BreakTimerStarted()) Scene()->ShowThoughtIcon(kBreakIcon, kIconOverActor, this);
}

bool GeneralStaff::Release() {
    // Cleared so that the same name can start again after a new Init; otherwise PlayNamedAnimation
    // would take it as already playing.
    playingName_.clear();
    SetInWorld(nullptr, false);
    ReleaseModelTexture();
    Worker::Release();
    if (overrideTexture_) RwTex_Release(overrideTexture_);
    overrideTexture_ = nullptr;
    return true;
}
