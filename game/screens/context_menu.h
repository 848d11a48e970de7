#pragma once
// The context menu (screen 7): a ring of action icons round a clicked object
// of a shop (customers, staff, appliances, floor cells, eggs, mess, the UFO's
// marks, the register and the menu board) or of the city (store sites, the
// wholesalers, the Don). Icons pop in, the one under the pointer pulses
// under a highlight with its label as the hover tip, and a left press
// carries its action out; then the menu fades out, or is cleared at once
// when the action leaves for another screen.
//
// The views that open it draw it and hand it the mouse first while it is
// open (the context menu services); the screen manager runs its update and
// keys while it is active. Opening activates it; a mode change deactivates
// and closes it, so no menu waits half-faded under another mode.
//
// context_menu.cpp holds the screen's life, the fades, drawing, hovering
// and keys; context_menu_actions.cpp the kinds' layouts and actions.

#include <array>
#include <cstdint>
#include <string>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "game/city/city_menu_target.h"
#include "game/model/game_services.h"
#include "game/screens/context_menu_icons.h"

class GeneralStaff;
class Patron;
class SKCity;
class ShopScene;
class Zinnet;
struct RwCamera;
struct RwTex;

class ContextMenu : public Screen {
public:
    enum class State : int32_t { Open = 0, FadingOut = 1, Closed = 2 };
    enum Kind : int32_t {
        kCustomer = 1,
        kGirl = 2,
        kAppliance = 3,
        kFloorCell = 4,
        kEgg = 5,
        kMess = 6,
        kUfoMark = 7,
        kNone = 8,
        kStaff = 9,
        kRegister = 10,
        kMenuBoard = 11,
        kStoreSite = 12,
        kFoodWholesaler = 13,
        kClothingWholesaler = 14,
        kDon = 15,
    };
    // PickIcon's answer for a press on no icon.
    static constexpr int32_t kNoIcon = kContextMenuIcons;
    // How far inside the window the centre stays, and the ring's step.
    static constexpr float kMargin = 64.0f;
    static constexpr float kIconSize = 48.0f;
    static constexpr float kHighlightSize = 64.0f;
    static constexpr float kReach = 32.0f;
    static constexpr size_t kMostEntries = 8;
    // The follow button's tip; the other labels follow it in the table.
    static constexpr TextKey kFollowText{9989};
    // A slipped customer's help-up label.
    static constexpr TextKey kHelpUpText{9985};
    // The mess's label by its kind: 0, 1, trash, any other; the first also
    // labels the shop's cleaning.
    static constexpr TextKey kMessText{9995};

    // One icon laid out this frame. The label is a text of the table, or a
    // product's name (which then wins); no label shows no tip.
    struct Entry {
        int32_t icon = 0;
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        TextKey textId{};
        const std::u16string* name = nullptr;
        RwTex* texture = nullptr;  // an override of the icon's own
    };

    ContextMenu() = default;
    ~ContextMenu() override;

    int GetID() override;
    // Reads the icon file (false, naming it in the application's failure,
    // when it cannot be read), the icons' and the highlight's textures and
    // makes the 2D camera.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    // Lays out and draws the open menu through its own camera.
    bool Render() override;
    // Off: the menu closes.
    bool OnActivate(bool on) override;
    // Escape released while open fades the menu out and is consumed.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // Hovering, then a left press acts and a right press fades out; every
    // event is consumed until the menu is closed.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // A shop's menu (kinds 1-11) at (x, y): about the request's character
    // for kinds 1, 2 and 9, about its scene and numbers for the others; a
    // request without either, kind 8 and any other kind clear the menu.
    void OpenShop(const ContextMenuRequest& request, int x, int y);
    // A city menu (kinds 12-15) about its own copy of the target; another
    // kind clears the menu.
    void OpenCity(const CityMenuTarget& target, int kind, int x, int y);
    // Open again of the same kind without a target.
    void Clear() { OpenShop(ContextMenuRequest{kind_}, 0, 0); }
    // At once: no target, the tip fading, no icon hovered, default cursor.
    void Close();
    // The icons fade out, then the menu closes; nothing while closed.
    void FadeOut();

    // The character of kinds 1, 2 and 9, the scene of the other shop kinds,
    // the menu's city target for 12-15; null while closed.
    const void* Target() const;
    // The kind while a target is set, else 0.
    int OpenKind() const { return hasTarget_ ? kind_ : 0; }
    bool Busy() const { return state_ != State::Closed; }
    State GetState() const { return state_; }
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    int GetHovered() const { return hovered_; }
    float GetFade(int icon) const { return fades_[size_t(icon)]; }
    // The entries of the last layout, in order.
    const Entry* Entries() const { return entries_.data(); }
    size_t EntryCount() const { return entryCount_; }

    // The entries of the current kind, as the next Render lays them out (a
    // mess that is gone clears the menu instead).
    void LayOut();
    // The first entry within reach of the point, else kNoIcon.
    int PickIcon(float x, float y) const;

private:
    void Open(bool withTarget, int kind, int x, int y);
    void ClearPayload();
    void AddEntry(float x, float y, int icon, TextKey textId, const std::u16string* name = nullptr,
                  RwTex* texture = nullptr);
    void DrawEntry(const Entry& entry);
    void Hover(float x, float y);
    // The per-kind fades toward what their conditions give.
    void FadeByKind(float dt);
    void FadeToward(int icon, bool shown, float dt);
    void DropTip();

    // Layouts and actions by kind (context_menu_actions.cpp).
    void LayOutKind();
    void KeepInsideWindow();
    void LayOutCustomer();
    void LayOutGirl();
    void LayOutAppliance();
    void LayOutMess();
    void LayOutStaff();
    void LayOutStoreSite();
    void Act(int icon);
    void ActOnCustomer(int icon);
    void ActOnGirl(int icon);
    void ActOnAppliance(int icon);
    void ActOnCell(int icon);
    void ActOnMess(int icon);
    void ActOnStaff(int icon);
    void ActOnOrganiserPage(int icon);
    void ActOnStoreSite(int icon);
    void ActOnSpecialPlace(int icon);
    // The girl's staff page: her id selected, the organiser's mode, the
    // page opened from outside (the development page on its gifts or
    // training tab).
    void OpenStaffPage(const Zinnet& girl, int page, bool gifts);
    ShopScene* Scene() const;
    Patron* TargetCustomer() const;
    Zinnet* TargetGirl() const;
    GeneralStaff* TargetStaff() const;
    SKCity* City() const;

    State state_ = State::Closed;
    int32_t kind_ = 0;
    bool hasTarget_ = false;
    // The menu's own copies of what it is about; cleared on closing.
    ContextMenuRequest shop_;
    CityMenuTarget city_;
    float x_ = 0.0f, y_ = 0.0f;
    RwTex* highlight_ = nullptr;
    std::array<RwTex*, kContextMenuIcons> icons_{};
    std::array<float, kContextMenuIcons> fades_{};
    int32_t hovered_ = -1;
    float phase_ = 0.0f;
    std::array<Entry, kMostEntries> entries_{};
    size_t entryCount_ = 0;
    RwCamera* camera_ = nullptr;
};

// The program's context menu, null when there is none.
ContextMenu* FindContextMenu();
// The context menu's game services: the shop's and the city's openers,
// closers and queries, its mouse and drawing for the views that host it.
void ContextMenu_FillGameServices(GameServices& services);
