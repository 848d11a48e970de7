/*
 * Lets the player carry hired staff from a scrolling list of portraits to the four duties of a
 * shop. SelectRow puts a portrait on the pointer, ClickSlot tests the slot clicked, and Assign
 * asks the organiser's pending allocations before it fills the slot; in remove mode ClickSlot
 * calls EmptySlot instead. What lasts is the duty and view id in each member's own record. The
 * duty map is a picture of those records, rebuilt by RebuildDuties whenever a shop is selected, so
 * a change to a slot must reach the record too.
 */
#include "game/screens/organiser/staff_allocation_page.h"

#include <algorithm>
#include <iterator>

#include "engine/core/image/texture.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/pda_navigation.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_records.h"

namespace {

constexpr const char* kAllocationAnimation = "Menus/PDA/StaffAllocation/StaffAllocation.anm";
constexpr const char* kAllocationTickTexture = "Menus/PDA/StaffAllocation/StaffAllocation_tick";
constexpr const char* kRemoveCursor = "Misc/Textures/tx8_curs_cursor2";
constexpr const char* kAllocationRefusedSound = "misc/skip_blips";

// Duty 0, the first counter, has no name. The numbers index the slot positions and the duty map
// and are stored in the members' records.
constexpr int kSecondCounter = 1, kUpkeep = 2, kCooking = 3;
// Members from this id up are accepted for cooking and nothing else.
constexpr int kFirstCookOnlyId = 212;

// By duty: first counter, second counter, upkeep, cooking.
constexpr float kSlotX[] = {288, 487, 487, 288};
constexpr float kSlotY[] = {241, 241, 337, 337};
constexpr float kShopButtonX = 604;
constexpr float kShopButtonY[] = {196, 253, 315, 376};
constexpr float kShopButtonWidth = 80, kShopButtonHeight = 40;
constexpr float kButtonWidth = 60, kButtonHeight = 50;
constexpr float kTickDx = 45, kTickDy = 37.5f, kAllocationTickWidth = 15,
                kAllocationTickHeight = 12.5f;
// Relative to the slot. The cover reaches 140 to the left of it and ends level with the button's
// right edge, as -140 + 200 is 60.
constexpr float kCoverDx = -140, kCoverDy = -40, kCoverWidth = 200, kCoverHeight = 100;
constexpr uint8_t kCover[4] = {130, 153, 222, 170};

// Focus index of the first portrait row. SelectRow and OnKey add a row number to it, so the four
// staffProfile entries must stay together and in order.
constexpr int kFirstRowControl = 2;
constexpr FocusButton kAllocationFocusButtons[] = {
    {"franchise-btn", 3, true, "franchiseStaff"},
    {"generalStaff-btn", 3, true, "generalStaff"},
    {"staffProfile1-btn", 3, true, "recruit0"},
    {"staffProfile2-btn", 3, true, "recruit1"},
    {"staffProfile3-btn", 3, true, "recruit2"},
    {"staffProfile4-btn", 3, true, "recruit3"},
    {"shop1-btn", 3, true, "shop1"},
    {"shop2-btn", 3, true, "shop2"},
    {"shop3-btn", 3, true, "shop3"},
    {"shop4-btn", 3, true, "shop4"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

// Where a member's allocation lives: the girl's or the general staff
// member's record.
struct Allocation {
    // Points into the record itself, so writing through it changes the member; -1 there means no
    // duty. Null when there is no such member, which callers test first.
    int32_t* duty = nullptr;
    int32_t* viewId = nullptr;
    // Clears the record's link to its shop. It takes the id because a plain function pointer
    // cannot carry the record along.
    void (*leaveShop)(int id) = nullptr;
};

// Ids below kFirstStaffId are girls and the rest general staff. A negative or unknown id gives an
// empty result, all three pointers null.
Allocation AllocationOf(int id) {
    if (id < 0) return {};
    if (id < kFirstStaffId) {
        GirlDef* girl = GetGirlDef(id);
        if (!girl) return {};
        return {&girl->duty, &girl->viewId, [](int g) { GetGirlDef(g)->SetShop(nullptr); }};
    }
    StaffDef* member = FindStaffDef(id);
    if (!member) return {};
    return {&member->duty, &member->viewId, [](int s) { FindStaffDef(s)->shop = nullptr; }};
}

Shop* ShopOfView(int viewId) {
    Company* company = GetGame().company.get();
    return company && company->GetCity() ? company->GetCity()->FindShopByView(viewId - kShopViewBit)
                                         : nullptr;
}

// The id is tested before the cast, which is only valid for a screen that really is a shop's.
ShopSimulation* SceneOfView(int viewId) {
    if (!IsShopViewId(viewId)) return nullptr;
    auto* view = static_cast<ShopScreen*>(GetScreenById(viewId));
    return view ? view->GetScene() : nullptr;
}

// Level a duty needs; the first counter needs none.
int LevelNeeded(int duty) {
    if (duty == kUpkeep) return 4;
    if (duty == kSecondCounter || duty == kCooking) return 3;
    return 1;
}

void PlayAllocationSound(const char* name) {
    if (gSoundInterface) gSoundInterface->PlayOnce(name);
}

RwTex* ButtonOf(int id) { return Staff_Textures().Button(id); }

void Draw(float x, float y, float w, float h, RwTex* texture) {
    DrawTexturedRect(x, y, w, h, texture, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

}  // namespace

// The slots get their positions here, before any shop is selected.
StaffAllocationPage::StaffAllocationPage() {
    SetFocusButtons(kAllocationFocusButtons, static_cast<int>(std::size(kAllocationFocusButtons)));
    EmptyDuties();
}

StaffAllocationPage::~StaffAllocationPage() { ReleaseTexture(tick_); }

int StaffAllocationPage::GetID() { return PdaPageId::StaffAllocation; }

bool StaffAllocationPage::Cleanup() {
    drag_ = {};
    ReleaseTexture(tick_);
    return MenuPage::Cleanup();
}

bool StaffAllocationPage::Update(float dt) {
    const bool result = PdaPage::Update(dt);
    // The carried portrait moves on whatever the base class answered.
    drag_.Update();
    return result;
}

int StaffAllocationPage::FirstExistingShop() {
    for (int index = 0; index < kShops; ++index)
        if (ShopOfView(kFirstView + index)) return kFirstView + index;
    // With no shop at all the first view is still returned, which keeps the selected index inside
    // the duty map.
    return kFirstView;
}

// Slots carry their own screen positions, so emptying them must write these again. One shop's set
// is built and copied to all the shops.
void StaffAllocationPage::EmptyDuties() {
    DutyMap empty;
    for (int duty = 0; duty < kDuties; ++duty) {
        empty[size_t(duty)].x = kSlotX[duty];
        empty[size_t(duty)].y = kSlotY[duty];
    }
    duties_.fill(empty);
}

void StaffAllocationPage::Reset() {
    EmptyDuties();
    SetSelectedShopIndex(FirstExistingShop());
}

// Writes the slot and the member's duty directly, without the level, room or slot checks of
// Assign. The record's view id, by which RebuildDuties places a member, is not touched. A staff id
// below zero empties the slot and leaves the former holder's record alone.
void StaffAllocationPage::AssignDuty(int duty, int staffId, int viewId) {
    if (viewId < kFirstView || viewId >= kFirstView + kShops || duty < 0 || duty >= kDuties) return;
    DutySlot& slot = duties_[size_t(ShopIndex(viewId))][size_t(duty)];
    if (staffId < 0) {
        slot.texture = nullptr;
        slot.staffId = -1;
        return;
    }
    const Allocation record = AllocationOf(staffId);
    if (!record.duty) return;
    slot.staffId = int16_t(staffId);
    slot.texture = ButtonOf(staffId);
    *record.duty = duty;
}

// Works from the view id in the member's record, so that must still name the shop being left.
// False when there is no record or no shop scene, in which case nothing has changed.
bool StaffAllocationPage::RemoveFromShop(int staffId) {
    const Allocation record = AllocationOf(staffId);
    if (!record.viewId) return false;
    ShopSimulation* shopScene = SceneOfView(*record.viewId);
    if (!shopScene) return false;
    const bool removed = shopScene->RemoveWorker(staffId);
    // Counted after the removal: the last worker gone closes the shop.
    Company* company = GetGame().company.get();
    // The franchise staff are counted by the scene below; the general staff have to be looked for
    // one by one among the company's hired ids.
    const bool anyStaff =
        company &&
        std::any_of(company->GetHiredStaffIds().begin(), company->GetHiredStaffIds().end(),
                    [shopScene](int32_t id) { return shopScene->HasWorker(id); });
    if (shopScene->CountFranchiseStaff() == 0 && !anyStaff)
        if (Shop* shop = ShopOfView(*record.viewId)) shop->SetClosed(true);
    return removed;
}

bool StaffAllocationPage::OnActivate(bool activating) {
    if (!activating) {
        // If the base class refuses to leave, the drag and the remove mode stay as they are.
        if (!PdaPage::OnActivate(false)) return false;
        PdaPlaySelectedBeep();
        drag_ = {};
        SetRemoveMode(false);
        return true;
    }
    // Only an activation without a player loads the animation and the tick; later ones go straight
    // on to the base class.
    if (!player) {
        if (!LoadAnimation(kAllocationAnimation, false)) return false;
        ReleaseTexture(tick_);
        tick_ = RwTex_Read(kAllocationTickTexture, nullptr);
    }
    if (!PdaPage::OnActivate(true)) return false;
    // The list is filled before row 0 is selected, because SelectRow takes the member from the
    // row. It picks nothing up, so the page opens with an empty pointer. SelectShop comes last and
    // builds the duty map.
    const int shop = FirstExistingShop();
    SetSelectedShopIndex(shop);
    Refill();
    rows_.SetSelected(0);
    SelectRow(0, false);
    // Remembered for RenderShopButtons, so the covers over the shop buttons change only when the
    // page is activated.
    for (int index = 0; index < kShops; ++index)
        shopAbsent_[size_t(index)] = GetScreenById(kFirstView + index) == nullptr;
    SelectShop(shop);
    return true;
}

void StaffAllocationPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("counter1", &StaffAllocationPage::CounterOne);
    BindLabel("counter2", &StaffAllocationPage::CounterTwo);
    BindLabel("upkeep", &StaffAllocationPage::Upkeep);
    BindLabel("cooking", &StaffAllocationPage::Cooking);
    BindLabel("removeStaff", &StaffAllocationPage::ToggleRemove);
    BindLabel("shop1", &StaffAllocationPage::ShopOne);
    BindLabel("shop2", &StaffAllocationPage::ShopTwo);
    BindLabel("shop3", &StaffAllocationPage::ShopThree);
    BindLabel("shop4", &StaffAllocationPage::ShopFour);
    BindLabel("recruit0", &StaffAllocationPage::RecruitZero);
    BindLabel("recruit1", &StaffAllocationPage::RecruitOne);
    BindLabel("recruit2", &StaffAllocationPage::RecruitTwo);
    BindLabel("recruit3", &StaffAllocationPage::RecruitThree);
    BindLabel("scrollUp", &StaffAllocationPage::ScrollUp);
    BindLabel("scrollDown", &StaffAllocationPage::ScrollDown);
    BindLabel("generalStaff", &StaffAllocationPage::GeneralStaff);
    BindLabel("franchiseStaff", &StaffAllocationPage::FranchiseStaff);
    BindLabel("back", &StaffAllocationPage::Back);
    BindLabel("main", &StaffAllocationPage::Main);
    BindLabel("exit", &StaffAllocationPage::Exit);
    // These only sound the roll-over. The spelling is part of the label, so correcting one would
    // change what is bound.
    for (const char* tip : {"rollover", "rFranchiseStaff", "rGeneralStaff", "rRecruit0",
                            "rRecruit1", "rRecruit2", "rRecruit3", "rShop1", "rShop2", "rShop3",
                            "rShop4", "TStaffmember will Automically Upkeep Store",
                            "TKitchen Staff", "TScroll Up Through Staff Members",
                            "TScroll Down Through Staff Members", "TRemove Selected Staff Member",
                            "TPrevious Page", "TReturn to Main Page", "TExit the PDA"})
        BindLabel(tip, &StaffAllocationPage::RollOverSound);
}

void StaffAllocationPage::ToggleRemove(Rt2dMessage*) { SetRemoveMode(!removeMode_); }

// While the mode is on, ClickSlot empties slots instead of filling them, and it stays on from one
// click to the next. Selecting a row or a shop, changing the list and leaving the page all end it.
void StaffAllocationPage::SetRemoveMode(bool on) {
    removeMode_ = on;
    AppCursor_SetTexture(on ? RwTex_Read(kRemoveCursor, nullptr) : nullptr);
}

// The row under the selection is selected again at once, as the key's
// release would, so the selected member always matches the row shown.
void StaffAllocationPage::ScrollUp(Rt2dMessage*) {
    OnKey(nullptr, KeyCode::Up, true);
    OnKey(nullptr, KeyCode::Up, false);
}

void StaffAllocationPage::ScrollDown(Rt2dMessage*) {
    OnKey(nullptr, KeyCode::Down, true);
    OnKey(nullptr, KeyCode::Down, false);
}

void StaffAllocationPage::ShowList(int kind) {
    PdaPlaySelectedBeep();
    // Set before the refill, which reads the kind to choose the hired ids.
    SetStaffListKind(kind);
    Refill();
    SetRemoveMode(false);
}

void StaffAllocationPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::StaffAllocation); }
void StaffAllocationPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void StaffAllocationPage::Exit(Rt2dMessage*) { PdaExit(); }

void StaffAllocationPage::Refill() {
    rows_.Fill(Staff_HiredIds(GetStaffListKind()), Staff_Textures());
}

// Starts from empty slots and places each hired member by the duty and view id in the record.
// Members without a duty or outside the shops' views are passed over; if two records name the same
// slot, the later one shows.
void StaffAllocationPage::RebuildDuties() {
    EmptyDuties();
    Company* company = GetGame().company.get();
    if (!company) return;
    for (const auto* list : {&company->GetHiredGirlIds(), &company->GetHiredStaffIds()})
        for (int32_t id : *list) {
            const Allocation record = AllocationOf(id);
            if (!record.duty || *record.duty < 0 || *record.duty >= kDuties) continue;
            if (*record.viewId < kFirstView || *record.viewId >= kFirstView + kShops) continue;
            DutySlot& slot = duties_[size_t(ShopIndex(*record.viewId))][size_t(*record.duty)];
            slot.texture = ButtonOf(id);
            slot.staffId = int16_t(id);
        }
}

void StaffAllocationPage::SelectShop(int viewId) {
    SetRemoveMode(false);
    // Done before the test for a screen, so a click on a missing shop still refreshes the map
    // while the selection stays where it was.
    RebuildDuties();
    if (!GetScreenById(viewId)) return;
    SetSelectedShopIndex(viewId);
    PdaPlaySelectedBeep();
}

void StaffAllocationPage::PickUp(int row) { SelectRow(row, true); }

void StaffAllocationPage::SelectRow(int row, bool pickUp) {
    rows_.SetSelected(row);
    PdaPlaySelectedBeep();
    SetRemoveMode(false);
    const PortraitRow& current = rows_.Current();
    // An empty row leaves the previously selected member selected.
    if (current.staffId >= 0) SetSelectedStaffIndex(current.staffId);
    if (!pickUp) {
        // Row 2, for example, focuses control 4, the third staffProfile button.
        FocusOn(kFirstRowControl + rows_.Selected());
        return;
    }
    if (current.staffId < 0) return;
    // Assign later moves this same texture into the slot.
    drag_.texture = current.button;
    drag_.active = true;
}

bool StaffAllocationPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // The list's own keys come first, for press and release alike; a step of zero means the key is
    // not one of them.
    if (const int step = StaffRows::KeyStep(key, down)) {
        const int first = rows_.First();
        rows_.Step(step, Staff_Textures());
        // Beeps only if the list really scrolled, not when the selection merely moved or was
        // stopped at an end.
        if (rows_.First() != first) PdaPlaySelectedBeep();
        return true;
    }
    const bool tab = key == KeyCode::Tab;
    // Once the arrows have moved through the list, the next event that is neither a step, Tab nor
    // Enter selects the row reached. Releases count, which is why this stands before the test of
    // down and why ScrollUp and ScrollDown send one.
    if (rows_.Navigating() && !tab && key != KeyCode::Enter) {
        SelectRow(rows_.Selected(), false);
        return true;
    }
    if (!down) return false;
    if (tab && rows_.Navigating()) {
        rows_.StopNavigating();
        // Tab goes on from the row reached rather than from the old focus: from row 3 it is 3 + 2
        // + 1, control 6, the first shop button.
        FocusOn((rows_.Selected() + kFirstRowControl + 1) % focusButtonCount);
        return true;
    }
    if (tab) rows_.StopNavigating();
    return MenuPage::OnKey(keyboard, key, down);
}

void StaffAllocationPage::ClickSlot(int duty) {
    if (removeMode_) {
        EmptySlot(duty);
        return;
    }
    const int viewId = GetSelectedShopIndex();
    if (GetScreenById(viewId)) {
        const Shop* shop = ShopOfView(viewId);
        // A screen without a shop counts as level 0, too low for the second counter. The test
        // comes before that of the drag, so a click with nothing carried still tells the player
        // why that counter is closed.
        const int level = shop ? shop->GetLevel() : 0;
        if (duty == kSecondCounter && level < LevelNeeded(duty)) {
            Refuse(kSecondCounterLevelText);
            return;
        }
        if (duty == kUpkeep && level < LevelNeeded(duty)) Refuse(kUpkeepLevelText);
    }
    if (!drag_.active) return;
    const int staffId = GetSelectedStaffIndex();
    const Allocation record = AllocationOf(staffId);
    // A member holds one duty at a time and must be removed from it before getting another.
    if (record.duty && *record.duty != -1) {
        Refuse(kHasDutyText);
        return;
    }
    Assign(staffId, duty);
}

void StaffAllocationPage::Assign(int staffId, int duty) {
    // The drag ends before any check, so every refusal below also drops the portrait; the texture
    // is kept aside for the slot.
    RwTex* carried = drag_.texture;
    drag_ = {};
    // The narrower rule goes first: member 212 on upkeep is told of cooking only. Other general
    // staff are turned away from the two counters, duties 0 and 1, but may take upkeep or cooking.
    if (staffId >= kFirstCookOnlyId && duty != kCooking) return Refuse(kCookOnlyText);
    if (staffId >= kFirstStaffId && duty < kUpkeep) return Refuse(kNoCounterText);
    const int viewId = GetSelectedShopIndex();
    PdaScreen* organiser = GetOrganiser();
    const Shop* shop = ShopOfView(viewId);
    const Allocation record = AllocationOf(staffId);
    if (!GetScreenById(viewId) || !organiser || !record.duty) return;
    if (!shop || shop->GetLevel() < LevelNeeded(duty)) {
        // Only cooking speaks here, since ClickSlot has the level texts for the second counter and
        // upkeep.
        if (duty == kCooking) Refuse(kCookingLevelText);
        return;
    }
    DutySlot& slot = duties_[size_t(ShopIndex(viewId))][size_t(duty)];
    // Tested before the pending list is asked, so a taken slot leaves no allocation waiting there.
    if (slot.staffId != -1) {
        PlayAllocationSound(kAllocationRefusedSound);
        return Refuse(kSlotTakenText);
    }
    // The pending list decides whether the member fits. Slot, duty and view id are written only
    // after its answer, so a refusal leaves the record as it was.
    const int result = organiser->Pending().AddPendingAllocation(staffId, viewId);
    if (result == PendingResult::Added || result == PendingResult::AlreadyWorking) {
        *record.viewId = viewId;
        if (MainFramework* app = GetApplication(); app && app->input) app->input->Flush();
    }
    // Slot and record change together, so that the next RebuildDuties shows the same picture.
    if (result == PendingResult::Added) {
        PdaPlaySelectedBeep();
        slot.texture = carried;
        slot.staffId = int16_t(staffId);
        *record.duty = duty;
    } else if (result == PendingResult::GirlRefused) {
        PlayAllocationSound(kAllocationRefusedSound);
        Refuse(kNoRoomText);
    } else if (result == PendingResult::StaffRefused) {
        Refuse(kStaffRefusedText);
    }
    // Only a drop that placed the member counts as the tutorial's action.
    if (result == PendingResult::Added || result == PendingResult::AlreadyWorking)
        GetGameServices().tutorialNotify("AllocateStaff");
}

void StaffAllocationPage::EmptySlot(int duty) {
    if (duty < 0 || duty >= kDuties) return;
    DutySlot& slot = duties_[size_t(ShopIndex(GetSelectedShopIndex()))][size_t(duty)];
    // Copied because the slot is cleared before the member's record is dealt with.
    const int staffId = slot.staffId;
    if (staffId < 0) return;
    slot.texture = nullptr;
    RemoveFromShop(staffId);
    // The member may still be waiting in the pending list, which keeps girls and general staff
    // apart, so the id decides which removal is called.
    if (PdaScreen* organiser = GetOrganiser()) {
        PendingAllocations& pending = organiser->Pending();
        if (staffId >= kFirstStaffId)
            pending.RemovePendingStaff(staffId);
        else
            pending.RemovePendingGirl(staffId);
    }
    slot.staffId = -1;
    const Allocation record = AllocationOf(staffId);
    if (!record.duty) return;
    *record.duty = -1;
    // The view id stays in the record; it is the duty of -1 that makes RebuildDuties skip the
    // member and Render leave out the tick.
    record.leaveShop(staffId);
}

void StaffAllocationPage::Refuse(TextKey textId) {
    box_.Show(Unicode::GetText(textId).c_str(), 1, true, this, nullptr);
}

bool StaffAllocationPage::Render() {
    MenuPage::Render();
    // Drawn from back to front: portraits with their ticks and frame, the duties, the shop
    // buttons, and last the carried portrait, which must lie over everything.
    CameraPass(camera, [&] {
        for (const PortraitRow& row : rows_.Rows()) {
            if (row.staffId < 0) continue;
            Draw(anchorX + row.x, anchorY + row.y, kButtonWidth, kButtonHeight, row.button);
            const Allocation record = AllocationOf(row.staffId);
            // The tick marks members who already have a duty, the ones ClickSlot refuses to place
            // again.
            if (record.duty && *record.duty != -1)
                Draw(anchorX + row.x + kTickDx, anchorY + row.y + kTickDy, kAllocationTickWidth,
                     kAllocationTickHeight, tick_);
            if (row.staffId == GetSelectedStaffIndex())
                Draw(anchorX + row.x, anchorY + row.y, kButtonWidth, kButtonHeight,
                     GetPortraitFrameTexture());
        }
        const int viewId = GetSelectedShopIndex();
        RenderDuties(GetScreenById(viewId) ? ShopOfView(viewId) : nullptr);
        RenderShopButtons();
        drag_.Draw();
    });
    return true;
}

void StaffAllocationPage::RenderDuties(const Shop* shop) {
    const int viewId = GetSelectedShopIndex();
    const bool viewExists = GetScreenById(viewId) != nullptr;
    for (int duty = 0; duty < kDuties; ++duty) {
        const DutySlot& slot = duties_[size_t(ShopIndex(viewId))][size_t(duty)];
        Draw(anchorX + slot.x, anchorY + slot.y, kButtonWidth, kButtonHeight, slot.texture);
        // At level 3 only upkeep, which needs 4, is covered. Without a shop the level is 0, below
        // even the first counter's 1, so all four duties are covered.
        const int level = shop ? shop->GetLevel() : 0;
        if (viewExists && level < LevelNeeded(duty))
            DrawColourRect(camera, anchorX + slot.x + kCoverDx, anchorY + slot.y + kCoverDy,
                           kCoverWidth, kCoverHeight, kCover);
    }
}

void StaffAllocationPage::RenderShopButtons() {
    for (int index = 0; index < kShops; ++index) {
        const float y = anchorY + kShopButtonY[index];
        if (shopAbsent_[size_t(index)])
            DrawColourRect(camera, anchorX + kShopButtonX, y, kShopButtonWidth, kShopButtonHeight,
                           kCover);
    }
    const int viewId = GetSelectedShopIndex();
    // The range is tested before the view id becomes an index into the button positions.
    if (viewId >= kFirstView && viewId < kFirstView + kShops && GetScreenById(viewId))
        Draw(anchorX + kShopButtonX, anchorY + kShopButtonY[ShopIndex(viewId)], kShopButtonWidth,
             kShopButtonHeight, GetPortraitFrameTexture());
}
