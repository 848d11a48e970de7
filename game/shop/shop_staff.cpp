// Staff placement: the staff's records turned into characters standing at
// their posts, taken off again, found by id or duty, and the reset that
// clears the shop of customers and puts every member back at the post.

#include <algorithm>

#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kChefStep = 20.0f;  // a chef stands this far along his post's at axis
constexpr float kIdleRefresh = 10.0f;

const char* KitchenPostName(WorkerDuty duty) {
    return duty == WorkerDuty::Upkeep ? "upkeep" : "zinnetGrill";
}

template <class T>
Worker* FindById(const std::vector<T*>& members, int32_t id) {
    for (T* member : members)
        if (member->RecordId() == id) return member;
    return nullptr;
}

template <class T>
Worker* FindByDuty(const std::vector<T*>& members, WorkerDuty duty) {
    for (T* member : members)
        if (member->Duty() == duty) return member;
    return nullptr;
}

}  // namespace

int ShopScene::CanAddFranchiseStaff(int girlId) {
    if (FindById(Staff().Girls(), girlId)) return -1;
    if (!GetShop()) return 1;
    if (GetShop()->GetLevel() == 1) return Staff().Girls().empty() ? 1 : 0;
    if (GetShop()->GetLevel() == 2) return Staff().Girls().size() < 2 ? 1 : 0;
    return 1;
}

bool ShopScene::AddFranchiseStaff(int girlId) {
    const int allowed = CanAddFranchiseStaff(girlId);
    if (allowed != 1) return allowed == -1;
    GirlDef* record = GetGirlDef(girlId);
    if (!record) return false;
    // Her record names no texture of her own: the model's are hers.
    auto* girl = new Zinnet(record);
    if (!girl->Init()) return DiscardMember(girl);
    girl->AssignDuty(WorkerDuty(record->duty));
    return PostMember(girl, girl);
}

bool ShopScene::AddGeneralStaff(int staffId) {
    StaffDef* record = FindStaffDef(staffId);
    if (!record) return false;
    auto* member = new GeneralStaff(record);
    if (!member->Init()) return DiscardMember(member);
    member->MarkChef(record->rwsFileName.find("chef") != std::string::npos);
    member->AssignDuty(WorkerDuty(record->duty));
    return PostMember(member, nullptr);
}

// World and serve point by duty, the free cell at the post, the facing and
// the state the duty starts in. A member who cannot stand at a post is
// deleted and the serve point it took is free again.
bool ShopScene::PostMember(Worker* member, Zinnet* girl) {
    const bool kitchenDuty = !member->ServesAtCounter();
    RpWorld* destination = kitchenDuty && KitchenWorld() ? KitchenWorld() : World();
    AttachActor(member, destination == KitchenWorld());
    member->PlayNamedAnimation("idle01", 0);
    if (!kitchenDuty) {
        member->SetServePoint(girl ? AssignServePointByDuty(girl) : AssignFreeServePoint(member));
        if (!member->AssignedServePoint()) return DiscardMember(member);
    }
    RwVec3 spot{};
    RwVec3 look{};
    bool facing = false;
    if (member->AssignedServePoint()) {
        if (!FindServeSpot(member, &spot, &look, &facing)) return DiscardMember(member);
    } else {
        RwVec3 post{};
        RwVec3 at{};
        if (!FindKitchenPost(member, &post, &at) ||
            !FindFreeSpotNear(member, &post, &spot, false, nullptr, 0, nullptr, false))
            return DiscardMember(member);
        look = RwVec3_Add(spot, at);
        facing = !girl;
    }
    member->TeleportTo(&spot, facing ? &look : nullptr);
    member->SetInWorld(destination, true);
    if (girl) {
        staff_.Add(girl);
        if (!staff_.LeadGirl()) staff_.AppointLeadGirl(girl);
    } else {
        auto* staff = static_cast<GeneralStaff*>(member);
        staff_.Add(staff);
        if (!staff_.LeadStaff() && !staff->IsChef()) staff_.AppointLeadStaff(staff);
    }
    StartDuty(member);
    return true;
}

// The free cell nearest the serve point's servePos, facing the register.
bool ShopScene::FindServeSpot(Worker* member, RwVec3* spot, RwVec3* look, bool* facing) {
    const ServePoint* point = member->AssignedServePoint();
    if (!FindFreeSpotNear(member, &point->ServePos(), spot, false, nullptr, 0, nullptr, false))
        return false;
    *facing = point->RegisterLocator() != nullptr;
    if (*facing) {
        *look = RwVec3_Add(point->RegisterLocator()->pos, point->RegisterLocator()->at);
        look->y = spot->y;
    }
    return true;
}

// The kitchen locator of the member's duty, a chef's 20 further along its
// at axis; false when the shop has no such locator.
bool ShopScene::FindKitchenPost(Worker* member, RwVec3* post, RwVec3* at) {
    if (!GetKitchenLocator(KitchenPostName(member->Duty()), post, at)) return false;
    if (member->IsChef()) *post = RwVec3_Add(*post, RwVec3_Scale(*at, kChefStep));
    return true;
}

void ShopScene::StartDuty(Worker* member) {
    if (member->Duty() == WorkerDuty::Grill) {
        member->StartCooking();
    } else if (member->Duty() == WorkerDuty::Upkeep) {
        member->StandByAtPost();
        member->LearnMessCells();
    } else {
        RestartWaitingCustomers(member->AssignedServePoint());
    }
}

bool ShopScene::DiscardMember(Worker* member) {
    if (ServePoint* point = member->AssignedServePoint()) point->Release(member);
    TakeOutOfWorld(member);
    delete member;
    return false;
}

ServePoint* ShopScene::AssignServePointByDuty(Zinnet* girl) {
    const int32_t counter = int32_t(girl->Duty());
    if (counter < 0 || size_t(counter) >= Grids().Points().size()) return nullptr;
    ServePoint* point = Grids().Points()[size_t(counter)].get();
    if (point->IsTaken()) return nullptr;
    point->Take();
    point->Post(girl);
    return point;
}

ServePoint* ShopScene::AssignFreeServePoint(Worker* member) {
    for (const std::unique_ptr<ServePoint>& point : Grids().Points()) {
        if (point->IsTaken()) continue;
        point->Take();
        if (auto* girl = dynamic_cast<Zinnet*>(member); girl && member->GetGirl())
            point->Post(girl);
        else if (auto* staff = dynamic_cast<GeneralStaff*>(member); staff && staff->Record())
            point->Post(staff);
        return point.get();
    }
    return nullptr;
}

void ShopScene::RestartWaitingCustomers(ServePoint* point) {
    if (!point) return;
    for (Customer* customer : point->Queue()) {
        if (!customer || !customer->AssignedServePoint()) continue;
        const CustomerState state = customer->State();
        if (state != CustomerState::AtCounter && state != CustomerState::Order &&
            state != CustomerState::AwaitOrder)
            continue;
        // Greeted afresh: whoever serves there now takes the order anew.
        customer->RestartAtCounter();
        customer->AssignedServePoint()->AskForService();
    }
}

Worker* ShopScene::FindWorker(int staffId) {
    return staffId >= Worker::kFirstStaffId ? FindById(Staff().General(), staffId)
                                            : FindById(Staff().Girls(), staffId);
}

Worker* ShopScene::FindWorkerByDuty(WorkerDuty duty) {
    if (Worker* member = FindByDuty(Staff().General(), duty)) return member;
    return FindByDuty(Staff().Girls(), duty);
}

void ShopScene::TakeStaffOff() {
    struct Member {
        int32_t id;
        int32_t duty;
    };
    std::vector<Member> members;
    for (const Zinnet* girl : staff_.Girls())
        members.push_back({girl->RecordId(), int32_t(girl->Duty())});
    for (const GeneralStaff* member : staff_.General())
        members.push_back({member->RecordId(), int32_t(member->Duty())});
    for (const Member& member : members) {
        GetGameServices().organiserAssignDuty(member.duty, -1, GetViewId());
        RemoveWorker(member.id);
    }
}

bool ShopScene::RemoveWorker(int staffId) {
    Worker* member = FindWorker(staffId);
    if (!member) return false;
    if (ServePoint* point = member->AssignedServePoint()) {
        point->Release(member);
        // Each customer leaves the queue as it is told, so tell a copy.
        const std::vector<Customer*> queued = point->Queue();
        const ActorMessage leave = ActorMessage::Number(MsgLeaveShop, 0);
        for (Customer* customer : queued)
            if (customer) customer->OnMessage(&leave);
    }
    if (staffId >= Worker::kFirstStaffId) {
        auto* staff = static_cast<GeneralStaff*>(member);
        if (StaffDef* record = staff->Record()) {
            record->shop = nullptr;
            record->duty = -1;
        }
    } else {
        if (GirlDef* record = member->GetGirl()) {
            record->SetShop(nullptr);
            record->duty = -1;
        }
    }
    staff_.Release(member);
    customers_.Deselect(member);
    if (ContextMenuIsAbout(member)) GetGameServices().contextMenuClose();
    TakeOutOfWorld(member);
    delete member;
    return true;
}

bool ShopScene::SwapHair(int girlId) {
    if (girlId < 0 || girlId >= Worker::kFirstStaffId) return false;
    auto* girl = static_cast<Zinnet*>(FindWorker(girlId));
    if (!girl) return false;
    girl->SwapHair();
    return true;
}

void ShopScene::ResetCharacters() {
    EndUfoVisit();
    customers_.Select(nullptr);
    customers_.ForgetPounder();
    // The staff let go of the customers before these are deleted.
    for (Zinnet* girl : Staff().Girls()) girl->ForgetCustomers();
    for (GeneralStaff* member : Staff().General()) member->ForgetCustomers();
    for (Patron* customer : customers_.ReleaseAll()) {
        if (ContextMenuIsAbout(customer)) GetGameServices().contextMenuClose();
        ForgetActor(customer);
        TakeOutOfWorld(customer);
        delete customer;
    }
    for (auto& table : Grids().Tables())
        for (auto& chair : table) chair->SetOccupied(false);
    for (const std::unique_ptr<ServePoint>& point : Grids().Points()) ResetServePoint(point.get());
    ResetKitchenMember(FindWorkerByDuty(WorkerDuty::Upkeep));
    if (Worker* grill = FindWorkerByDuty(WorkerDuty::Grill); ResetKitchenMember(grill)) {
        grill->StartCooking();
    }
    ResetAppliances();
}

// The queue empties; the member posted there goes back to the free cell
// nearest servePos, facing the register, idle.
void ShopScene::ResetServePoint(ServePoint* point) {
    point->EmptyQueue();
    Worker* member = point->Server();
    if (!member) return;
    RwVec3 spot{};
    RwVec3 look{};
    bool facing = false;
    if (FindServeSpot(member, &spot, &look, &facing))
        member->TeleportTo(&spot, facing ? &look : nullptr);
    member->RemoveMop();
    member->SetWalkAnimation("walk");
    member->UpdateIdle(kIdleRefresh, nullptr);
    member->ResetToIdle();
}

// Upkeep and grill members go back into the kitchen at their post; false
// when there is no such member or no such post.
bool ShopScene::ResetKitchenMember(Worker* member) {
    if (!member || !KitchenWorld()) return false;
    RwVec3 post{};
    RwVec3 at{};
    if (!FindKitchenPost(member, &post, &at)) return false;
    member->MoveToWorld(KitchenWorld());
    member->ReleaseReservedCells();
    AttachActor(member, true);
    const RwVec3 look = RwVec3_Add(post, at);
    member->TeleportTo(&post, &look);
    member->RemoveMop();
    member->ResetToIdle();
    return true;
}

// Slots in use are free again; a fitted one whose damage reached the limit
// breaks down.
void ShopScene::ResetAppliances() {
    if (!GetShop()) return;
    GetShop()->ResetUsedFacilities();
    BreakWornAppliances();
}

void ShopScene::ReleaseFromStaff(const Actor* customer) {
    const auto release = [customer](Worker* member) { member->ForgetCustomer(customer); };
    for (Zinnet* girl : Staff().Girls()) release(girl);
    for (GeneralStaff* member : Staff().General()) release(member);
}

void ShopScene::HandOverCustomers(std::vector<Patron*>* out) {
    // Reset, not stopped: the new owner moves them on this scene's grids
    // with their models, and walks them out.
    for (Patron* customer : customers_.ReleaseAll()) {
        customer->LeaveServePointQueue();
        customer->SetServePoint(nullptr);
        ForgetActor(customer);
        customer->StopWalking();
        customer->ResetStates();
        out->push_back(customer);
    }
    if (GetGameServices().contextMenuClose) GetGameServices().contextMenuClose();
}
