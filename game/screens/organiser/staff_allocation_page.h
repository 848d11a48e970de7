#pragma once

// The organiser's staff allocation page (0x8011): hired staff are dragged
// from the four-row list onto the four duty slots of one of the player's
// shops (first counter, second counter, upkeep, cooking). A drop queues a
// pending allocation that PdaExit carries out; the remove mode takes a
// member out of a slot again. The duty slots are also kept for callers
// outside the organiser (new game, loading, city change, the shop's tick
// and a shop's sale).

#include <array>
#include <cstdint>

#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/popup_box.h"
#include "game/screens/organiser/staff_rows.h"

class Shop;
struct RwTex;

class StaffAllocationPage : public PdaPage {
public:
    static constexpr int kShops = 4;
    static constexpr int kDuties = 4;
    static constexpr int kFirstView = 0x2000;
    static constexpr TextKey kSecondCounterLevelText{3073};
    static constexpr TextKey kCookingLevelText{3075};
    static constexpr TextKey kUpkeepLevelText{3076};
    static constexpr TextKey kNoRoomText{3077};
    static constexpr TextKey kSlotTakenText{3078};
    static constexpr TextKey kStaffRefusedText{3079};
    static constexpr TextKey kHasDutyText{3080};
    static constexpr TextKey kCookOnlyText{3082};
    static constexpr TextKey kNoCounterText{3083};

    struct DutySlot {
        RwTex* texture = nullptr;  // the member's button, not owned
        float x = 0.0f, y = 0.0f;
        int16_t staffId = -1;  // -1: empty
    };
    using DutyMap = std::array<DutySlot, kDuties>;

    StaffAllocationPage();
    ~StaffAllocationPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    // The first activation loads the animation (a failed load answers false)
    // and reads the tick; every one selects the first shop that exists and
    // row 0.
    bool OnActivate(bool active) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // Every slot of every shop empty and the first shop that exists selected
    // (else 0x2000); the staff records are left alone.
    void Reset();
    // The member into a slot (a negative id empties it) and the duty into
    // his or her record; a view or duty out of range, or an id naming no
    // record, changes nothing.
    void AssignDuty(int duty, int staffId, int viewId);
    // Takes a member out of the scene of the shop his or her record names;
    // false without that view or record. A shop left without workers is
    // closed to customers.
    bool RemoveFromShop(int staffId);

    // The slots of shop view 0x2000 + index.
    const DutyMap& Duties(int viewId) const { return duties_[ShopIndex(viewId)]; }
    const StaffRows& Rows() const { return rows_; }
    bool RemoveMode() const { return removeMode_; }
    bool ShopAbsent(int index) const { return shopAbsent_[size_t(index & 3)]; }
    const DragIcon& Drag() const { return drag_; }
    PopupBox& Box() { return box_; }

    // The slot click on a duty of the selected shop, as its label does.
    void ClickSlot(int duty);
    // Selects the row and picks its member up, as a press on it does.
    void PickUp(int row);

private:
    static int ShopIndex(int viewId) { return (viewId - kFirstView) & (kShops - 1); }
    static int FirstExistingShop();

    void CounterOne(Rt2dMessage*) { ClickSlot(0); }
    void CounterTwo(Rt2dMessage*) { ClickSlot(1); }
    void Upkeep(Rt2dMessage*) { ClickSlot(2); }
    void Cooking(Rt2dMessage*) { ClickSlot(3); }
    void ToggleRemove(Rt2dMessage*);
    void ShopOne(Rt2dMessage*) { SelectShop(kFirstView); }
    void ShopTwo(Rt2dMessage*) { SelectShop(kFirstView + 1); }
    void ShopThree(Rt2dMessage*) { SelectShop(kFirstView + 2); }
    void ShopFour(Rt2dMessage*) { SelectShop(kFirstView + 3); }
    void RecruitZero(Rt2dMessage*) { PickUp(0); }
    void RecruitOne(Rt2dMessage*) { PickUp(1); }
    void RecruitTwo(Rt2dMessage*) { PickUp(2); }
    void RecruitThree(Rt2dMessage*) { PickUp(3); }
    void ScrollUp(Rt2dMessage*);
    void ScrollDown(Rt2dMessage*);
    void GeneralStaff(Rt2dMessage*) { ShowList(0); }
    void FranchiseStaff(Rt2dMessage*) { ShowList(1); }
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);

    void EmptyDuties();
    void SetRemoveMode(bool on);
    void ShowList(int kind);
    void Refill();
    void RebuildDuties();
    void SelectShop(int viewId);
    // The row selected; with pick-up the drag icon carries its button,
    // without it the keyboard focus rests on the row.
    void SelectRow(int row, bool pickUp);
    void Assign(int staffId, int duty);
    void EmptySlot(int duty);
    void Refuse(TextKey textId);
    void RenderDuties(const Shop* shop);
    void RenderShopButtons();

    StaffRows rows_;
    std::array<DutyMap, kShops> duties_ = {};
    std::array<bool, kShops> shopAbsent_ = {};
    bool removeMode_ = false;
    DragIcon drag_;
    PopupBox box_;
    RwTex* tick_ = nullptr;
};
