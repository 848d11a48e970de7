#pragma once

// The organiser's staff clothing page (0x800e): the selected franchise girl
// turning in 3D, the company's wardrobe by category in pages of seven, items
// tried on her preview against the page's copy of the wardrobe, each item's
// bonuses and description, and "confirmOutfit" making the tried outfit hers.

#include <array>
#include <map>
#include <memory>

#include "framework/app/text_key.h"
#include "framework/scene/render_target.h"
#include "framework/ui/pda_page.h"
#include "game/screens/organiser/outfit_preview.h"

class TextPanel;
struct AccessoryDef;
struct GirlDef;
struct RpLight;
struct RpWorld;
struct RwTex;

class StaffClothingPage : public PdaPage {
public:
    static constexpr int kCells = 7;
    static constexpr int kMostPages = 6;
    // Categories; hair has no atlas and no take-off.
    static constexpr int kHair = 0, kClothes = 1, kSwimsuits = 2, kAccessories = 3, kShoes = 4;
    // An item's description: the first described item's line, then one a
    // following id.
    static constexpr TextKey kFirstDescription{18176};
    static constexpr int kFirstDescribed = 27;
    // Relative to the page origin.
    static constexpr int32_t kTargetX = 85, kTargetY = 177, kTargetWidth = 202, kTargetHeight = 293;
    static constexpr int32_t kGridX = 383, kGridY = 175, kGridWidth = 333, kGridHeight = 153;
    static constexpr int32_t kTurnX = 133, kTurnY = 477, kTurnWidth = 109, kTurnHeight = 26;

    // Cells 1..7 of a page; an empty cell holds nothing.
    using ItemPage = std::array<const AccessoryDef*, kCells + 1>;

    StaffClothingPage();
    ~StaffClothingPage() override;

    int GetID() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The item of cell 1..7 of the current page on her preview, or the
    // take-off of cell 0.
    void Try(int cell);
    void TakeOff();
    void ConfirmOutfit(Rt2dMessage* = nullptr);
    void ShowCategory(int category);

    int Category() const { return category_; }
    int CurrentPage() const { return currentPage_; }
    const std::vector<ItemPage>& Pages() const { return pages_; }
    const OutfitPreview* Preview() const { return preview_.get(); }
    const std::map<int32_t, int32_t>& WardrobeCopy() const { return wardrobe_; }
    const std::map<int, int>& ConfirmedOutfit() const { return confirmed_; }
    const TextPanel* InfoBox() const { return info_.get(); }
    bool Turning() const { return turning_; }
    RenderTarget& Target() { return target_; }

private:
    void ShowHair(Rt2dMessage*) { Pick(kHair); }
    void ShowClothes(Rt2dMessage*) { Pick(kClothes); }
    void ShowSwimsuits(Rt2dMessage*) { Pick(kSwimsuits); }
    void ShowAccessories(Rt2dMessage*) { Pick(kAccessories); }
    void ShowShoes(Rt2dMessage*) { Pick(kShoes); }
    void PreviousItems(Rt2dMessage*);
    void NextItems(Rt2dMessage*);
    template <int kCell>
    void Cell(Rt2dMessage*) {
        Try(kCell);
    }
    void DescriptionUp(Rt2dMessage*) { StepDescription(-1.0f); }
    void DescriptionDown(Rt2dMessage*) { StepDescription(1.0f); }
    void RotateGirl(Rt2dMessage*);
    void Back(Rt2dMessage*);
    void Main(Rt2dMessage*);
    void Exit(Rt2dMessage*);
    void Wholesaler(Rt2dMessage*);

    void ReleaseOwn();
    void Pick(int category);
    void BuildList(bool firstPage);
    void ClearList();
    void ShowInfo(const AccessoryDef* item);
    void StepDescription(float direction);
    void DressPreview(const AccessoryDef& item);
    void Wear(int32_t accessoryId);
    void MakePreview();
    void Leave();
    void StopTurning();
    void TurnWithMouse();
    void PlaceTarget();
    void PlaceInfo();
    void RenderPreview();
    void RenderGrid();

    bool turning_ = false;
    std::vector<ItemPage> pages_;
    int currentPage_ = -1;
    RwTex* atlas_ = nullptr;
    std::map<int, int> confirmed_;
    RpWorld* world_ = nullptr;
    RenderTarget target_;
    bool targetMade_ = false;
    RpLight* light_ = nullptr;
    std::unique_ptr<OutfitPreview> preview_;
    int category_ = kClothes;
    std::map<int32_t, int32_t> wardrobe_;
    std::unique_ptr<TextPanel> info_;
};
