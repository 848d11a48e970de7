/*
 * Advances a shop by one frame. Tick takes the real time step, scales a second one by the
 * session's speed factor, and hands one or the other to the saucer, the props, the camera and the
 * people. Customers and franchise girls who have left are also removed here. A removal takes the
 * actor out of its list, the world and an open context menu first, and deletes it last, because
 * other parts hold plain pointers to it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_instance.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/inches.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kWalkOutRaise = 2500;
constexpr float kWalkOutGauges = 150.0f;

bool Paused() {
    const MainFramework* app = GetApplication();
    return app && app->menuOpen;
}

// Without a session, game time equals real time. With a factor of 2, Tick turns a dt of 0.02 s
// into a game step of 0.04 s.
float SpeedFactor() {
    const GameSession* session = GetGame().session.get();
    return session ? session->GetSpeedFactor() : 1.0f;
}

template <class Member>
Member* Owner(const std::vector<Member*>& actors, const RpClump* clump,
              bool (*follows)(const Actor*)) {
    for (Member* actor : actors)
        if (actor->clump == clump && follows(actor)) return actor;
    return nullptr;
}

bool InsideAfterCounter(const Actor* actor) { return actor->DoorPass() == 1; }
bool InsideBetweenDoors(const Actor* actor) {
    return actor->DoorPass() == 1 || actor->DoorPass() == 3;
}

}  // namespace

bool ShopScene::Tick(float dt) {
    MessageReceiver::Update(dt);
    sounds_.UpdateMurmur(Customers().All());
    // An open menu gives the saucer a step of 0, which holds its countdown and capture still.
    // UpdateBeam below takes the plain dt.
    UpdateUfo(Paused() ? 0.0f : dt);
    mess_.AnswerCleanUp();
    UpdateBeam(dt);
    // Trash, characters, doors and mess run on the game clock.
    const float step = dt * SpeedFactor();
    UpdateTrash(step);
    UpdateEggs(dt);
    for (const SceneModelOwner& prop : assets_.Props()) prop->Update(dt);
    UpdateFollowCamera(dt);
    UpdateShopEvents(dt);
    UpdateDoors(step);
    UpdateHenchman(step);
    UpdateCustomers(step);
    UpdateFranchiseStaff(step);
    for (GeneralStaff* member : Staff().General()) {
        // RunUpdate takes its step by pointer, so a fresh copy keeps anything written there from
        // reaching the next member.
        float memberStep = step;
        member->RunUpdate(&memberStep);
    }
    mess_.FadeDecals(step);
    UpdateAppliances(dt, step);
    if (SceneModel* steam = appliances_.Steam()) steam->Update(dt);
    return true;
}

// The eggs run on real time; their collector is the lead girl, else the
// lead staff member, kept while the shop has neither.
void ShopScene::UpdateEggs(float dt) {
    if (!eggs_) return;
    eggs_->Update(dt);
    if (Staff().LeadGirl())
        eggs_->SetCollector(Staff().LeadGirl());
    else if (Staff().LeadStaff())
        eggs_->SetCollector(Staff().LeadStaff());
}

// The camera stays only on the clump of a listed actor at the right door pass: 1 for customers, 1
// or 3 for girls, general staff and characters. With no camera, target or such owner, the
// following ends.
void ShopScene::UpdateFollowCamera(float dt) {
    if (!cameras_.Following()) return;
    RpClump* target = nullptr;
    RwXform* frame = nullptr;
    HelperCamera* followCamera = cameras_.FollowCamera();
    const bool found = followCamera && followCamera->FindTarget(&target, &frame);
    const bool followed = found && (Owner(Customers().All(), target, InsideAfterCounter) ||
                                    Owner(Staff().Girls(), target, InsideBetweenDoors) ||
                                    Owner(Staff().General(), target, InsideBetweenDoors) ||
                                    Owner(Customers().Characters(), target, InsideBetweenDoors));
    if (followed) {
        followCamera->Update(dt);
        return;
    }
    SwitchCamera();
    cameras_.StopFollowing();
}

void ShopScene::UpdateHenchman(float step) {
    Patron* henchman = GetHenchman();
    if (!henchman || henchman->Scene() != this) return;
    henchman->Update(step);
    if (henchman->HasLeftShop()) RemoveHenchman();
}

void ShopScene::UpdateCustomers(float step) {
    // The index moves on only past a customer who stays. After a removal the same slot is tested
    // again against the new count, so nobody who moved into it is skipped.
    for (size_t i = 0; i < customers_.Count();) {
        Patron* customer = customers_.At(i);
        if (customer->DoorPass() != 1 && ContextMenuIsAbout(customer))
            GetGameServices().contextMenuClose();
        if (customer->HasLeftShop()) {
            RemoveCustomer(i);
            continue;
        }
        float customerStep = step;
        customer->RunUpdate(&customerStep);
        OfferService(customer);
        ++i;
    }
}

void ShopScene::OfferService(Customer* customer) {
    ServePoint* point = customer->AssignedServePoint();
    if (!point || !point->WantsService()) return;
    const auto offer = [&](const Worker* member) {
        if (!member) return;
        // A waiting customer is called only by a member who is free at the post; one already at
        // the counter is called either way. The state is read again for each offer, so the girl's
        // call can change what the staff member's offer finds.
        const bool free = member->FreeAtPost() && customer->State() == CustomerState::WaitForStaff;
        if (!free && customer->State() != CustomerState::AtCounter) return;
        const ActorMessage come = ActorMessage::Plain(MsgComeToCounter);
        customer->OnMessage(&come);
        point->MarkServiceCalled();
    };
    offer(point->Girl());
    offer(point->Staff());
}

void ShopScene::RemoveCustomer(size_t index) {
    Patron* customer = customers_.At(index);
    customers_.Release(index);
    TakeOutOfWorld(customer);
    if (ContextMenuIsAbout(customer)) GetGameServices().contextMenuClose();
    ReleaseFromStaff(customer);
    // Gone during its capture or beam: the next attempt takes another
    // customer from the start.
    if (ufo_.BeamedCustomer() == customer) ufo_.EndBeam();
    delete customer;
}

void ShopScene::UpdateFranchiseStaff(float step) {
    // While a mini game host runs, a girl who has left stays in the list and is still updated. The
    // first tick without a host removes her.
    const bool miniGame = GetShopProcess().runningHost != nullptr;
    for (size_t i = 0; i < staff_.Girls().size();) {
        if (staff_.Girls()[i]->HasLeftShop() && !miniGame) {
            RemoveWalkedOutGirl(i);
            continue;
        }
        float memberStep = step;
        staff_.Girls()[i]->RunUpdate(&memberStep);
        ++i;
    }
}

void ShopScene::RemoveWalkedOutGirl(size_t index) {
    Zinnet* girl = staff_.Girls()[index];
    staff_.Release(girl);
    TakeOutOfWorld(girl);
    if (ContextMenuIsAbout(girl)) GetGameServices().contextMenuClose();
    if (GirlDef* record = GetGirlDef(girl->RecordId())) {
        // Kept before the record is cleared, because the organiser call below needs the duty she
        // gave up.
        const int32_t oldDuty = record->duty;
        record->duty = -1;
        if (Company* company = GetGame().company.get()) company->Fire(girl->RecordId());
        // Written past the cap first, so she asks for more next time.
        record->RaiseAskingSalary(kWalkOutRaise);
        record->SetSalary(record->askingSalary);
        record->SetMorale(kWalkOutGauges);
        record->SetSecondGauge(kWalkOutGauges);
        GetGameServices().organiserAssignDuty(oldDuty, -1, GetViewId());
    }
    delete girl;
}
