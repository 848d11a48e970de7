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
    modelTexture = texture;
}

GeneralStaff::~GeneralStaff() { Release(); }

std::u16string GeneralStaff::GetName() { return staffDef ? staffDef->name : std::u16string(); }

bool GeneralStaff::InitFromRecord() {
    if (!GeneralStaffBase::InitFromRecord()) return false;
    if (!LoadModel(staffDef->rwsFileName.c_str())) return false;
    AddRosterFrame();
    if (!staffDef->overridePath.empty()) ApplyOverrideTexture();
    return true;
}

void GeneralStaff::ApplyOverrideTexture() {
    overrideTexture = RwTex_Read((kTextureFolder + staffDef->overridePath).c_str(), nullptr);
    if (overrideTexture) DressBody(clump, overrideTexture);
}

bool GeneralStaff::PlayNamedAnimation(const std::string& name, int32_t) {
    if (name == playingName) return false;
    playingName = name;
    PlayBlended(name, kNamedBlend, true);
    return true;
}

void GeneralStaff::SetInWorld(RpWorld* destination, bool add) { PutModelInWorld(destination, add); }

void GeneralStaff::DrawStatusIcons() {
    if (!Scene()) return;
    if (State() == kStateGreeting) Scene()->ShowThoughtIcon(kGreetingIcon, kIconOverActor, this);
    if (State() == kStateClean) Scene()->ShowThoughtIcon(kCleaningIcon, kIconOverActor, this);
    if (breakTimerStarted) Scene()->ShowThoughtIcon(kBreakIcon, kIconOverActor, this);
}

bool GeneralStaff::Release() {
    playingName.clear();
    SetInWorld(nullptr, false);
    if (modelTexture) RwTex_Release(modelTexture);
    modelTexture = nullptr;
    Worker::Release();
    if (overrideTexture) RwTex_Release(overrideTexture);
    overrideTexture = nullptr;
    return true;
}
