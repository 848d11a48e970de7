/*
 * Runs a ring menu of action icons: its textures and camera, opening about a shop or city target,
 * fading, drawing and input. Opening stores a copy of the target; Update then moves the fades, and
 * Render lays the entries out anew and draws them. Mouse events are tested against the entries of
 * the last layout, so a new menu answers presses only once it has been laid out. hasTarget_
 * decides whether there is something to draw, state_ whether input is taken, and Close resets
 * both.
 */
#include "game/screens/context_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/app/app_cursor.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/ui_application.h"

namespace {

constexpr char kHighlightTexture[] = "Menus/ContextMenus/tex_cxm_hl";
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// Taken off per unit of dt, so a full icon is gone once dt adds up to 0.5, half the time
// FadeToward needs.
constexpr float kFadeOutRate = 2.0f;
constexpr float kHighlightAlpha = 200.0f;

// Inside [margin, limit - margin]; a window too small for both keeps the
// lower bound.
float ClampInside(int value, int limit, float margin) {
    float v = static_cast<float>(value);
    // The upper bound goes first so that the lower one wins: with margin 64, 790 in a window of
    // 800 gives 736, in one of 100 it gives 36, then 64.
    if (v + margin > static_cast<float>(limit)) v = static_cast<float>(limit) - margin;
    if (v < margin) v = margin;
    return v;
}

// How far a span moves to lie inside [0, limit]; one too long for it keeps
// its low end inside.
float Inward(float low, float high, int limit) {
    if (low < 0.0f) return -low;
    const float over = high - static_cast<float>(limit);
    // A span 700..820 in 800 moves by -20. For 10..830 the excess is 30, but only 10 is free at
    // the low end, so it moves by -10.
    return over > 0.0f ? -std::min(over, low) : 0.0f;
}

bool Within(const ContextMenu::Entry& entry, float x, float y) {
    const float dx = x - entry.x;
    const float dy = y - entry.y;
    return dx * dx + dy * dy <= ContextMenu::kReach * ContextMenu::kReach;
}

// Half the icon's side while it pops in: from 0, over 32 at 2/3, to 24.
float PopInHalfSize(float fade) {
    if (fade >= 1.0f) return ContextMenu::kIconSize / 2.0f;
    // s runs from -2 to 1 as fade goes from 0 to 1. The half size is 0 at s = -2, peaks at 48 * 4
    // / 6 = 32 at s = 0 and meets the full-size 24 at s = 1 without a jump.
    const float s = 3.0f * fade - 2.0f;
    return ContextMenu::kIconSize * (4.0f - s * s) / 6.0f;
}

void SetFilter(RwTex* texture, uint32_t filter) {
    texture->filterAddressing = (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | filter;
}

}  // namespace

ContextMenu::~ContextMenu() { ContextMenu::Cleanup(); }

int ContextMenu::GetID() { return ScreenId::ContextMenu; }

bool ContextMenu::Init() {
    XmlDocument document;
    if (!document.Load(kContextMenuIconFile)) {
        if (MainFramework* app = GetApplication())
            app->failure = std::string("Cannot read \"") + kContextMenuIconFile + "\".";
        return false;
    }
    const ContextMenuIconPaths paths = ReadContextMenuIcons(document);
    // An icon without a path keeps a null texture; DrawEntry then draws no picture unless the
    // entry brings its own.
    for (size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].empty()) icons_[i] = RwTex_Read(paths[i].c_str(), nullptr);
    highlight_ = RwTex_Read(kHighlightTexture, nullptr);
    fades_.fill(1.0f);
    camera_ = CreateMenuCamera();
    return true;
}

bool ContextMenu::Cleanup() {
    // With the target gone Render returns early, so nothing draws with the textures and camera
    // released below.
    Close();
    for (RwTex*& icon : icons_) {
        if (icon) RwTex_Release(icon);
        icon = nullptr;
    }
    if (highlight_) RwTex_Release(highlight_);
    highlight_ = nullptr;
    DestroyWindowCamera(camera_);
    camera_ = nullptr;
    return true;
}

bool ContextMenu::OnActivate(bool on) {
    if (!on) Close();
    return true;
}

void ContextMenu::OpenShop(const ContextMenuRequest& request, int x, int y) {
    const int kind = request.kind;
    const bool aboutCharacter = kind == kCustomer || kind == kGirl || kind == kStaff;
    // kNone lies inside the range and has to be excluded by name. Which pointer counts depends on
    // the kind: a kFloorCell request with only an actor has no target.
    const bool shopKind = kind >= kCustomer && kind <= kMenuBoard && kind != kNone;
    const bool withTarget =
        shopKind && (aboutCharacter ? request.actor != nullptr : request.scene != nullptr);
    // This resets shop_, so the request can only be stored after it. Without a target the menu
    // stays closed and just kind_ is remembered.
    Open(false, request.kind, x, y);
    if (!withTarget) return;
    shop_ = request;
    Open(true, request.kind, x, y);
}

void ContextMenu::OpenCity(const CityMenuTarget& target, int kind, int x, int y) {
    Open(false, kind, x, y);
    if (kind < kStoreSite || kind > kDon) return;
    city_ = target;
    Open(true, kind, x, y);
}

// Every opening first closes what was open; the caller has stored the new
// payload between the two calls when there is one.
void ContextMenu::Open(bool withTarget, int kind, int x, int y) {
    if (!withTarget) {
        Close();
        kind_ = kind;
        entryCount_ = 0;
        AppMouse_Flush();
        return;
    }
    kind_ = kind;
    hasTarget_ = true;
    // A finished fade-out leaves every fade at 0, where an icon has no size.
    fades_.fill(1.0f);
    x_ = ClampInside(x, Ui_ScreenWidth(), kMargin);
    y_ = ClampInside(y, Ui_ScreenHeight(), kMargin);
    state_ = State::Open;
    active = true;
    AppMouse_Flush();
}

// A menu opened near an edge slides in whole, its ring's shape kept; the
// centre moves with it so that the next frames lay it out in place.
void ContextMenu::KeepInsideWindow() {
    if (!entryCount_) return;
    const float half = kIconSize / 2.0f;
    float left = entries_[0].x, right = left, top = entries_[0].y, bottom = top;
    for (size_t i = 1; i < entryCount_; ++i) {
        left = std::min(left, entries_[i].x);
        right = std::max(right, entries_[i].x);
        top = std::min(top, entries_[i].y);
        bottom = std::max(bottom, entries_[i].y);
    }
    // The bounds are those of icon centres, hence the added half icon: a leftmost centre at 10
    // reaches -14 and shifts the ring by 14.
    const float dx = Inward(left - half, right + half, Ui_ScreenWidth());
    const float dy = Inward(top - half, bottom + half, Ui_ScreenHeight());
    x_ += dx;
    y_ += dy;
    for (size_t i = 0; i < entryCount_; ++i) {
        entries_[i].x += dx;
        entries_[i].y += dy;
    }
}

void ContextMenu::ClearPayload() {
    shop_ = ContextMenuRequest{};
    city_ = CityMenuTarget{};
    hasTarget_ = false;
}

// kind_, the fades and the laid-out entries stay as they were; Render, Target and OpenKind test
// hasTarget_ before using them.
void ContextMenu::Close() {
    ClearPayload();
    DropTip();
    state_ = State::Closed;
    AppCursor_SetTexture(nullptr);
}

void ContextMenu::FadeOut() {
    if (!hasTarget_) return;
    state_ = State::FadingOut;
    AppCursor_SetTexture(nullptr);
}

void ContextMenu::DropTip() {
    GetHoverTip().FadeOut();
    hovered_ = -1;
}

const void* ContextMenu::Target() const {
    if (!hasTarget_) return nullptr;
    // Points at the menu's own copy, which Close resets and the next OpenCity replaces.
    if (kind_ >= kStoreSite) return &city_;
    if (kind_ == kCustomer || kind_ == kGirl || kind_ == kStaff) return shop_.actor;
    return shop_.scene;
}

bool ContextMenu::Update(float dt) {
    if (state_ == State::FadingOut) {
        hovered_ = -1;
        phase_ = 0.0f;
        bool faded = true;
        for (float& fade : fades_) {
            // The clamp makes the exact comparison with 0 work: with dt 0.25 a fade goes 1, 0.5,
            // 0, and the menu closes on the second update.
            fade = std::max(0.0f, fade - kFadeOutRate * dt);
            faded = faded && fade == 0.0f;
        }
        if (faded) Close();
        // FadeByKind is skipped while fading out, as it could raise the icons again and hold up
        // the closing.
        return true;
    }
    if (hasTarget_) FadeByKind(dt);
    if (hovered_ != -1) phase_ += kTwoPi * dt;
    return true;
}

void ContextMenu::FadeToward(int icon, bool showing, float dt) {
    float& fade = fades_[size_t(icon)];
    fade = showing ? std::min(1.0f, fade + dt) : std::max(0.0f, fade - dt);
}

bool ContextMenu::Render() {
    if (!hasTarget_) return true;
    LayOut();
    // The count is read after LayOut, which can clear the menu. A camera that fails to begin must
    // not reach RwCamera_EndUpdate.
    if (!entryCount_ || !camera_ || !RwCamera_BeginUpdate(camera_)) return true;
    for (size_t i = 0; i < entryCount_; ++i) DrawEntry(entries_[i]);
    RwCamera_EndUpdate(camera_);
    return true;
}

void ContextMenu::AddEntry(float x, float y, int icon, TextKey textId, const std::u16string* name,
                           RwTex* texture) {
    // Entries beyond kMostEntries are dropped. The name is kept as a pointer, so its text must
    // outlive the layout: Hover reads it on later mouse events.
    if (entryCount_ >= entries_.size()) return;
    Entry& entry = entries_[entryCount_++];
    entry = Entry{icon, x, y, kIconSize, kIconSize, textId, name, texture};
}

void ContextMenu::DrawEntry(const Entry& entry) {
    const float fade = fades_[size_t(entry.icon)];
    RwTex* texture = entry.texture ? entry.texture : icons_[size_t(entry.icon)];
    if (texture) {
        // The filter belongs to the texture, not to the draw call, so it is set anew each time:
        // smoothed while the icon is scaled, exact at full size.
        SetFilter(texture, fade == 1.0f ? RW_FILTER_NEAREST : RW_FILTER_LINEAR);
        const float half = PopInHalfSize(fade);
        DrawTexturedRect(entry.x - half, entry.y - half, 2.0f * half, 2.0f * half, texture,
                         static_cast<uint8_t>(fade * 255.0f), camera_, 0.0f, 0.0f, 1.0f, 1.0f,
                         nullptr);
    }
    if (entry.icon != hovered_ || !highlight_) return;
    // Maps the sine's -1..1 to 0..200: a fresh hover starts at 100 and peaks a quarter turn later.
    const float alpha = kHighlightAlpha * (std::sin(phase_) + 1.0f) / 2.0f;
    const float half = kHighlightSize / 2.0f;
    DrawTexturedRect(entry.x - half, entry.y - half, kHighlightSize, kHighlightSize, highlight_,
                     static_cast<uint8_t>(alpha), camera_, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

int ContextMenu::PickIcon(float x, float y) const {
    for (size_t i = 0; i < entryCount_; ++i)
        if (Within(entries_[i], x, y)) return entries_[i].icon;
    return kNoIcon;
}

// The topmost entry in reach is hovered; leaving its circle drops the tip.
void ContextMenu::Hover(float x, float y) {
    const Entry* reached = nullptr;
    bool hoveredInReach = false;
    for (size_t i = 0; i < entryCount_; ++i) {
        if (!Within(entries_[i], x, y)) continue;
        // Later entries are drawn over earlier ones, so the last match wins. The loop must visit
        // them all anyway to learn whether the hovered icon is still in reach.
        reached = &entries_[i];
        hoveredInReach = hoveredInReach || entries_[i].icon == hovered_;
    }
    if (hovered_ != -1 && !hoveredInReach) DropTip();
    // Without this test each mouse event over the same icon would restart its pulse and tip.
    if (!reached || reached->icon == hovered_) return;
    hovered_ = reached->icon;
    phase_ = 0.0f;
    if (reached->name && !reached->name->empty()) {
        GetHoverTip().Show(true, *reached->name, reached->x, reached->y);
    } else if (reached->textId != TextKey{}) {
        GetHoverTip().Show(true, Unicode::GetText(reached->textId), reached->x, reached->y);
    }
}

bool ContextMenu::OnMouse(MouseDevice* mouse, int, int, int, int pressed, int) {
    if (state_ == State::Closed) return false;
    if (mouse) {
        const float x = static_cast<float>(mouse->GetX());
        const float y = static_cast<float>(mouse->GetY());
        // Hover goes first because the action may close the menu, and hovering the leftover
        // entries afterwards would raise a tip again.
        Hover(x, y);
        if (pressed == kLeftButton) Act(PickIcon(x, y));
    }
    if (pressed == kRightButton) FadeOut();
    return true;
}

bool ContextMenu::OnKey(KeyboardDevice*, int key, bool down) {
    // Acts on the release. While the menu is already fading out, Escape is left to others.
    if (key != KeyCode::Escape || down || state_ != State::Open) return false;
    FadeOut();
    return true;
}

ContextMenu* FindContextMenu() {
    return dynamic_cast<ContextMenu*>(GetScreenById(ScreenId::ContextMenu));
}

void ContextMenu_FillGameServices(GameServices& services) {
    // The services capture nothing and look the menu up on each call; when there is none they do
    // nothing or answer 0, false or null.
    services.contextMenuOpen = [](const ContextMenuRequest& request) {
        if (ContextMenu* menu = FindContextMenu())
            menu->OpenShop(request, Ui_PointerX(), Ui_PointerY());
    };
    services.contextMenuOpenKind = [] {
        const ContextMenu* menu = FindContextMenu();
        return menu ? menu->OpenKind() : 0;
    };
    services.contextMenuBusy = [] {
        const ContextMenu* menu = FindContextMenu();
        return menu && menu->Busy();
    };
    services.contextMenuDropTarget = [] {
        // Unlike contextMenuClose, this also empties the entry list and flushes the mouse.
        if (ContextMenu* menu = FindContextMenu()) menu->Clear();
    };
    services.contextMenuClose = [] {
        if (ContextMenu* menu = FindContextMenu()) menu->Close();
    };
    services.contextMenuFadeOut = [] {
        if (ContextMenu* menu = FindContextMenu()) menu->FadeOut();
    };
    services.contextMenuOpenCity = [](const CityMenuTarget& target, int kind, int x, int y) {
        if (ContextMenu* menu = FindContextMenu()) menu->OpenCity(target, kind, x, y);
    };
    services.contextMenuOnMouse = [](MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                                     int released) {
        ContextMenu* menu = FindContextMenu();
        return menu && menu->OnMouse(mouse, dx, dy, wheel, pressed, released);
    };
    services.contextMenuRender = [] {
        if (ContextMenu* menu = FindContextMenu()) menu->Render();
    };
    services.contextMenuTarget = []() -> const void* {
        const ContextMenu* menu = FindContextMenu();
        return menu ? menu->Target() : nullptr;
    };
}
