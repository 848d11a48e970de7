// Customers coming into a shop: their count, the request that chooses a
// type and makes the visit's own profile, the spawn at an entrance, the
// henchman's visit and the random product a customer orders.

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/shop/customer_models.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

// Types run from 0 to 15. ChooseCustomerType masks a random draw with this value minus one, so it
// has to stay a power of two.
constexpr int kCustomerTypes = 16;
// A type's model path naming this folder alone has no model.
constexpr char kModelsFolder[] = "Customers/Models/";
constexpr char kHenchmanFile[] = "Customers/Models/chr_hm01_henchman.rws";
constexpr int kHenchmanType = 1;
constexpr float kMoodPerLevel = 60.0f;
constexpr float kPlantMood = 30.0f;
constexpr char16_t kPlantFacility[] = u"plant";
constexpr float kHenchmanFirstStep = 0.1f;

uint32_t Random() { return RpRandGen_Next(); }

// std::to_string yields only ASCII digits and perhaps a minus sign, so widening each char to a
// char16_t is a correct UTF-16 conversion.
std::u16string Decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A copy of the type's record that shares nothing with the table, arriving
// with the mood its level gives and numbered by the serial.
std::unique_ptr<CustomerProfile> MakeVisitProfile(const CustomerProfile& record, int32_t serial) {
    // A failed allocation gives null instead of throwing; MakeCustomer then spawns nobody.
    std::unique_ptr<CustomerProfile> profile(new (std::nothrow) CustomerProfile(record));
    if (!profile) return nullptr;
    // A record at level 3 arrives with 3 * 60 = 180 mood. The arrival mood is read back from the
    // profile, so both start equal.
    profile->SetMood(static_cast<float>(record.GetMoralePred()) * kMoodPerLevel);
    profile->SetMoodAtArrival(profile->GetMood());
    profile->SetSerial(serial);
    profile->SetName(record.GetName() + Decimal(serial));
    return profile;
}

// Variant k - 1 over the body for a draw k of 1..n; 0 keeps the model's own.
void DressInVariant(Patron* customer, int type) {
    const auto& variantsByType = GetShopProcess().customerModels.textureVariantsByType;
    const auto found = variantsByType.find(static_cast<int16_t>(type));
    if (found == variantsByType.end() || found->second.empty() || !customer->clump) return;
    const std::vector<RwTex*>& variants = found->second;
    // The extra value in the modulus is the draw that keeps the model's own look. With three
    // variants the pick is 0 to 3, and 3 takes variants[2].
    const uint32_t pick = Random() % static_cast<uint32_t>(variants.size() + 1);
    if (pick > 0) DressBody(customer->clump, variants[pick - 1]);
}

}  // namespace

// Judged by the state that follows the walk, so a customer still in the list but bound for Leave
// or Gone is not counted.
int ShopScene::CountActiveCustomers() const {
    return static_cast<int>(
        std::count_if(Customers().All().begin(), Customers().All().end(), [](const Patron* c) {
            return c->StateAfterWalk() != CustomerState::Leave &&
                   c->StateAfterWalk() != CustomerState::Gone;
        }));
}

// The first argument is ignored. The result only says whether the request was handled; a caller
// that needs the customer has to look at out.
bool ShopScene::RequestCustomer(int, ServePoint* servePoint, Patron** out, Patron* groupLeader) {
    // A mini-game closes the shop: a customer of its own would take the girl from the game.
    if (GetShop() && GetShop()->IsMiniGameRunning()) {
        if (out) *out = nullptr;
        return false;
    }
    return MakeCustomer(servePoint, out, groupLeader);
}

// The flag turns away a request made while another is being handled, and that early return leaves
// out untouched. Past it, out is cleared first and the answer is true even if no customer could be
// spawned, so true with a null out is a normal outcome.
bool ShopScene::MakeCustomer(ServePoint* servePoint, Patron** out, Patron* groupLeader) {
    ShopProcess& process = GetShopProcess();
    if (process.requestInProgress) return false;
    process.requestInProgress = 1;
    if (out) *out = nullptr;
    // Taken before the type and record are known, so a request that ends without a customer has
    // still asked for a serial.
    const int32_t serial = NextCustomerSerial();
    const int type = ChooseCustomerType();
    const CustomerProfile* record = FindCustomerProfile(type);
    std::unique_ptr<CustomerProfile> profile = record ? MakeVisitProfile(*record, serial) : nullptr;
    if (profile && profile->GetModelPath() != kModelsFolder) {
        const CustomerModels& models = process.customerModels;
        const auto group = models.modelGroupByType.find(static_cast<int16_t>(type));
        // A type without a model group is still spawned, with a null group handed to Setup.
        SpawnCustomer(std::move(profile), models.customersFile,
                      group == models.modelGroupByType.end() ? nullptr : group->second, servePoint,
                      out, groupLeader);
    }
    process.requestInProgress = 0;
    return true;
}

// A type no customer inside has, else any of the sixteen.
int ShopScene::ChooseCustomerType() const {
    bool present[kCustomerTypes] = {};
    for (const Patron* customer : Customers().All())
        if (customer->VisitProfile() && customer->VisitProfile()->GetType() < kCustomerTypes)
            present[customer->VisitProfile()->GetType()] = true;
    // Counts the types nobody inside has. Zero has to be handled before the modulus below, which
    // would otherwise divide by zero.
    const int candidates = static_cast<int>(std::count(present, present + kCustomerTypes, false));
    const uint32_t r = Random();
    if (candidates == 0) return static_cast<int>(r & (kCustomerTypes - 1));
    // Picks the skip-th absent type, and skip falls only on absent ones. With types 0 and 2
    // present there are 14 candidates; r = 16 gives skip 2, which passes types 1 and 3 and returns
    // 4.
    int skip = static_cast<int>(r % static_cast<uint32_t>(candidates));
    for (int type = 0; type < kCustomerTypes; ++type)
        if (!present[type] && skip-- == 0) return type;
    return 0;
}

// Takes over the profile. Each early return leaves the caller's out at the null MakeCustomer
// wrote, because out is set only once the customer has an entrance.
void ShopScene::SpawnCustomer(std::unique_ptr<CustomerProfile> profile, RWSfile* file,
                              const RWSfile::Group* group, ServePoint* servePoint, Patron** out,
                              Patron* groupLeader) {
    // Read before the profile is moved into Setup; after the move this pointer is empty.
    const int type = profile ? profile->GetType() : 0;
    Patron* customer = new (std::nothrow) Patron;
    if (!customer) return;
    if (!customer->Setup(file, std::move(profile), mess_.CrumbFile(), group)) {
        delete customer;
        return;
    }
    DressInVariant(customer, type);
    AttachActor(customer, false);
    customer->UpdateIdle(0.0f, nullptr);
    customer->SetServePoint(servePoint);
    // The entrance first: a customer that finds none is deleted before a
    // leader or the caller could keep it.
    const Entrance* entrance = nullptr;
    // A follower uses its leader's entrance or none: if the leader has no entrance, no random one
    // is drawn and the follower is deleted.
    if (groupLeader)
        entrance = groupLeader->EntranceUsed();
    else if (!Grids().Entrances().empty())
        entrance =
            &Grids().Entrances()[Random() % static_cast<uint32_t>(Grids().Entrances().size())];
    if (!entrance) {
        delete customer;
        return;
    }
    if (groupLeader) {
        customer->StartFollowing(groupLeader);
    }
    if (out) *out = customer;
    customer->ComeInThrough(entrance);
    // Starts at the entrance itself, so the customer has a valid position even if the search
    // leaves the spot unchanged.
    RwVec3 spot = entrance->position;
    FindFreeSpotNear(nullptr, &entrance->position, &spot, false, nullptr, 0, nullptr, false);
    // One unit along z from the spot found, not from the entrance, so the direction stays the same
    // when the search has shifted the customer.
    const RwVec3 ahead{spot.x, spot.y, spot.z + 1.0f};
    customer->TeleportTo(&spot, &ahead);
    if (World() && customer->clump) RpWorld_AddClump(World(), customer->clump);
    customers_.Add(customer);
    if (servePoint) servePoint->Join(customer);
    // Asked from the customer because the local profile was given away to Setup.
    AddPlantBonus(customer->VisitProfile());
}

// The slot number doubles as the facility type. Every slot with a state above zero whose facility
// name contains "plant" adds 30, so two of them add 60.
void ShopScene::AddPlantBonus(CustomerProfile* profile) const {
    if (!GetShop() || !profile) return;
    for (int slot = 0; slot < kShopSlots; ++slot) {
        if (GetShop()->GetSlotState(slot) <= 0) continue;
        const FacilityDef* facility = FindFacilityByType(slot);
        if (facility && facility->name.find(kPlantFacility) != std::u16string::npos)
            profile->ChangeMood(kPlantMood);
    }
}

// Does nothing while a henchman is already recorded in the process. The record's copy is marked as
// henchman before Setup takes it, and the process learns of him only after he has been placed.
void ShopScene::SpawnHenchman() {
    ShopProcess& process = GetShopProcess();
    const CustomerProfile* record = FindCustomerProfile(kHenchmanType);
    if (process.henchman || !GetShop() || !record) return;
    std::unique_ptr<CustomerProfile> profile(new (std::nothrow) CustomerProfile(*record));
    if (!profile) return;
    profile->henchman = 1;
    RWSfile* file = RWSfile::Load(kHenchmanFile, 0);
    if (!file) return;
    Patron* henchman = new (std::nothrow) Patron;
    const bool ready = henchman && henchman->Setup(file, std::move(profile), nullptr, nullptr);
    // Given back whether or not Setup succeeded, so the failure branch has only the actor to
    // delete, which may be null.
    file->Release();
    if (!ready || !PlaceHenchman(henchman)) {
        delete henchman;
        return;
    }
    if (GameSession* session = GetGame().session.get()) session->SetSpeed(0);
    SendHenchmanToCounter(henchman);
    process.henchman = henchman;
    // The present hold is saved before it is overwritten; in the other order RemoveHenchman would
    // restore true and arrivals would stay held.
    customers_.SaveArrivalPause(shop_->AreArrivalsHeld());
    shop_->HoldArrivals(true);
}

// On the free cell nearest the first door, or the first entrance while the
// scene has no doors; false with neither.
bool ShopScene::PlaceHenchman(Patron* henchman) {
    RwVec3 door{};
    // Checked before he is attached to the scene or added to the world, so a false answer leaves
    // the caller just an object to delete.
    if (!GetHenchmanDoorPoint(&door)) return false;
    AttachActor(henchman, false);
    henchman->PlayBlended("idle01", 0.0f, true);
    RwVec3 spot = door;
    FindFreeSpotNear(henchman, &door, &spot, false, nullptr, 0, nullptr, false);
    henchman->TeleportTo(&spot, nullptr);
    if (World() && henchman->clump) RpWorld_AddClump(World(), henchman->clump);
    return true;
}

// Toward the queue of the first girl serving at a counter, else "queue00".
void ShopScene::SendHenchmanToCounter(Patron* henchman) {
    // Both points begin where he stands, which is the fallback when there is neither a "queue00"
    // locator nor a girl at a counter.
    RwVec3 goal = henchman->Position();
    RwVec3 look = goal;
    if (GetLocator("queue00", &goal, nullptr)) look = goal;
    for (const Zinnet* girl : Staff().Girls()) {
        // The search ends at the first girl serving at a counter, even if she has no assigned
        // point; the locator's goal then stands.
        if (!girl->ServesAtCounter()) continue;
        if (const ServePoint* point = girl->AssignedServePoint()) {
            goal = point->QueueHead();
            look = point->ServePos();
        }
        break;
    }
    RwVec3 destination = goal;
    FindFreeSpotNear(henchman, &goal, &destination, false, nullptr, 0, nullptr, false);
    henchman->WaitIdle();
    henchman->Update(kHenchmanFirstStep);
    henchman->WalkTo(&destination, &look, nullptr);
    henchman->HeadForDemand();
}

bool ShopScene::GetHenchmanDoorPoint(RwVec3* out) {
    if (GetFirstDoorPoint(out)) return true;
    if (Grids().Entrances().empty()) return false;
    *out = Grids().Entrances().front().position;
    return true;
}

// Acts only in the scene the henchman belongs to. The scene, world and staff let go of him while
// the pointer is still valid, then he is deleted.
void ShopScene::RemoveHenchman() {
    ShopProcess& process = GetShopProcess();
    Patron* henchman = process.henchman;
    if (!henchman || henchman->Scene() != this) return;
    ForgetActor(henchman);
    TakeOutOfWorld(henchman);
    ReleaseFromStaff(henchman);
    delete henchman;
    process.henchman = nullptr;
    // Puts back the hold found at his arrival, so arrivals held before he came remain held.
    if (GetShop()) GetShop()->HoldArrivals(Customers().SavedArrivalPause() != 0);
}

int ShopScene::ChooseRandomProduct() {
    const int32_t shopLevel = GetShop() ? GetShop()->GetLevel() : 0;
    const auto& products = GetGameTables().products;
    // Decided by level against the shop's level, not by price or stock. Without a shop the level
    // is 0.
    const auto affordable = [shopLevel](const auto& entry) {
        return entry.second && entry.second->GetLevel() <= shopLevel;
    };
    const auto count = std::count_if(products.begin(), products.end(), affordable);
    if (count == 0) return -1;
    // Indexes among the qualifying products only: with four of them and a draw of 10, skip is 2
    // and the third one's key is returned. No qualifying product gives -1 above, before the
    // modulus.
    auto skip = static_cast<long>(Random() % static_cast<uint32_t>(count));
    for (const auto& entry : products)
        if (affordable(entry) && skip-- == 0) return entry.first;
    return -1;
}
