/*
 * Keeps a staff girl's model and the separate models she wears in the same world, plays named
 * animations on her and picks the thought pictures over her. Both world methods walk outfit_,
 * which the outfit code fills, and ask Hides about a slot before showing its item, so covered hair
 * or shoes stay unseen though still worn. Release undoes all this and also runs from the
 * destructor.
 */
#include "game/shop/franchise_girl.h"

#include "engine/world/clump.h"
#include "game/model/girl_def.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kZinnetNamedBlend = 0.5f;
constexpr int kZinnetGreetingIcon = 0;
constexpr int kTroubleIcon = 5;
constexpr int kZinnetBreakIcon = 11;
constexpr int kZinnetIconOverActor = 0;

}  // namespace

Zinnet::Zinnet(GirlDef* record, RwTex* texture) : FranchiseStaffBase(record) {
    AdoptModelTexture(texture);
}

Zinnet::~Zinnet() { Release(); }

std::u16string Zinnet::GetName() { return Record() ? Record()->name : std::u16string(); }

bool Zinnet::PlayNamedAnimation(const std::string& name, int32_t flags) {
    if (name.empty()) return false;
    SetPlayingAnimationName(name);
    SceneModel::PlayRequest play;
    play.name = name;
    // 0 plays it once: a swing or a greeting ends, and what loops under it
    // shows again.
    play.loop = flags ? 1 : 0;
    play.fadeInTime = kZinnetNamedBlend;
    play.fadeOutTime = kZinnetNamedBlend;
    return PlayAnim(play);
}

// Removal reaches hidden items too, so none stays behind; adding skips hidden slots, and a null
// destination adds no item.
void Zinnet::SetInWorld(RpWorld* destination, bool add) {
    PutModelInWorld(destination, add);
    for (const auto& [slot, item] : outfit_) {
        if (!add)
            item->MoveToWorld(nullptr);
        else if (destination && !Hides(slot))
            item->MoveToWorld(destination);
    }
}

void Zinnet::MoveToWorld(RpWorld* destination) {
    Worker::MoveToWorld(destination);
    for (const auto& [slot, item] : outfit_) item->MoveToWorld(Hides(slot) ? nullptr : destination);
}

// Worn items go first, before the model they are attached to is let go.
bool Zinnet::Release() {
    TakeOffAll();
    PutModelInWorld(nullptr, false);
    ReleaseModelTexture();
    Worker::Release();
    return true;
}

void Zinnet::DrawStatusIcons() {
    if (!Scene()) return;
    if (State() == WorkerState::Greeting)
        Scene()->ShowThoughtIcon(kZinnetGreetingIcon, kZinnetIconOverActor, this);
    else if (State() == WorkerState::Clean || (Record() && Record()->morale == 0.0f))
        Scene()->ShowThoughtIcon(kTroubleIcon, kZinnetIconOverActor, this);
    // Tested apart from the chain above, so a greeting girl whose break timer has started gets two
    // icon calls, the break's last.
    if (Errands().BreakTimerStarted())
        Scene()->ShowThoughtIcon(kZinnetBreakIcon, kZinnetIconOverActor, this);
    else if (WalkingOut())
        Scene()->ShowThoughtIcon(kTroubleIcon, kZinnetIconOverActor, this);
}
