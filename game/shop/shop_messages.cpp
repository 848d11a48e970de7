// What the scene itself is told: by its characters as messages, by the
// context menu as commands and lookups.

#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

// The girl serving him in line; one away from the line fights the girl
// the player set on him.
int32_t FighterId(const Customer& customer) {
    const ServePoint* point = customer.AssignedServePoint();
    const Zinnet* girl = point && point->Girl() ? point->Girl() : customer.Pounder();
    return girl ? girl->RecordId() : -1;
}

}  // namespace

bool ShopScene::OnMessage(const ActorMessage* message) {
    switch (message->type) {
        case MsgServePointFree:
            WakeWaitingCustomer(message->GetServePoint());
            return true;
        case MsgStartPatronPounding: {
            auto* customer = dynamic_cast<Customer*>(message->GetActor());
            // A fight only on the shop floor, not upstairs or in the kitchen.
            if (!customer || customer->Grid() != &Grids().Floor()) return false;
            return LaunchMessageGame(MiniGameHost::kPatronPounding, customer, FighterId(*customer));
        }
        case MsgStartGeezerGamble:
            return LaunchMessageGame(MiniGameHost::kGeezerGamble, Customers().Pounder(),
                                     Customers().ParticipantId());
        case MsgStaffWalksOut:
            return LaunchMessageGame(MiniGameHost::kStaffWalkOut, Customers().Pounder(),
                                     message->GetNumber());
        case MsgFocusCamera:
            FollowActor(message->GetActor());
            return true;
        default:
            return false;
    }
}

bool ShopScene::LaunchMessageGame(int type, Customer* pounder, int32_t participant) {
    if (GetShopProcess().runningHost) return false;
    Customer* const previousPounder = Customers().Pounder();
    const int32_t previousParticipant = Customers().ParticipantId();
    customers_.NoteForGame(pounder, participant);
    if (LaunchShopMiniGame(type)) return true;
    customers_.NoteForGame(previousPounder, previousParticipant);
    return false;
}

// Only a girl idle at the post with nobody to serve; the time the scene
// holds goes with the customer.
void ShopScene::WakeWaitingCustomer(ServePoint* point) {
    if (!point || !point->IsTaken() || !point->Girl()) return;
    const Zinnet* girl = point->Girl();
    if (!girl->FreeAtPost()) return;
    for (Customer* customer : point->Queue()) {
        if (!customer || customer->State() != CustomerState::WaitForStaff) continue;
        const ActorMessage come = ActorMessage::Plain(MsgComeToCounter);
        customer->OnMessage(&come);
        if (ExtraTime() > 0.0f) customer->SetExtraTime(TakeExtraTime());
        return;
    }
}

void ShopScene::RunApplianceCommand(int command, int facilityType) {
    switch (command) {
        case kCommandClean:
            SendLeadStaffMessage(facilityType);
            break;
        case kCommandRepair:
            RepairAppliance(facilityType);
            break;
        case kCommandSell:
            if (!GetShop() || GetShop()->GetSlotState(facilityType) != SlotState::InUse)
                RemoveAppliance(facilityType);
            break;
        default:
            break;
    }
}

void ShopScene::SendLeadStaffMessage(int value) {
    MessageReceiver* lead = Staff().LeadGirl();
    if (!lead) lead = Staff().LeadStaff();
    if (!lead) return;
    const ActorMessage clean = ActorMessage::Number(MsgApplianceMess, value);
    lead->OnMessage(&clean);
}

int ShopScene::GetCellMessKind(int key) const {
    const auto decal = mess_.Decals().find(key);
    if (decal != mess_.Decals().end()) return decal->second.Kind();
    return mess_.Trash().count(key) ? kTrashMessKind : -1;
}
