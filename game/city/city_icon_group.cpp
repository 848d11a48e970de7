#include "game/city/city_icon_group.h"

#include <algorithm>
#include <string>

#include "engine/core/image/texture.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_icons_screen.h"

namespace {

constexpr char kFolder[] = "Menus/City/";
constexpr char kSlideSound[] = "Druvo/Button Events/Area Selection/Shick";
constexpr uint32_t kPointSampling = 1;
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kDisabledAlpha = 128;
constexpr float kTooltipDelay = 1.0f;

bool Inside(float value, float from, float size) { return value >= from && value <= from + size; }

}  // namespace

RwTex* CityIcons_ReadTexture(const char* name) {
    if (!name) return nullptr;
    const std::string path = std::string(kFolder) + name;
    RwTex* texture = RwTex_Read(path.c_str(), nullptr);
    if (texture)
        texture->filterAddressing =
            (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | kPointSampling;
    return texture;
}

CityIcon::~CityIcon() {
    if (texture) RwTex_Release(texture);
    if (disabledTexture) RwTex_Release(disabledTexture);
}

CityIconGroup::CityIconGroup(int groupId, float slideSeconds)
    : openDuration(slideSeconds),
      closeDuration(slideSeconds),
      closeRate(1.0f / slideSeconds),
      openRate(1.0f / slideSeconds),
      id(groupId) {}

CityIconGroup::~CityIconGroup() {
    for (CityIcon* icon : icons) delete icon;
}

bool CityIconGroup::Init(CityIconsScreen* screen) {
    owner = screen;
    return true;
}

bool CityIconGroup::OnClick(MouseDevice*, float, float, int, int, int) { return false; }

void CityIconGroup::ClearIcons() {
    if (owner) owner->ForgetHighlight();
    for (CityIcon* icon : icons) delete icon;
    icons.clear();
    hoverTime = 0.0f;
    animating = false;
    open = false;
    owner = nullptr;
    hoveredType = -1;
}

CityIcon* CityIconGroup::AddIcon(const char* name, const char* disabledName, float iconWidth,
                                 float iconHeight, int type, int, bool enabled) {
    RwTex* texture = CityIcons_ReadTexture(name);
    RwTex* disabled = CityIcons_ReadTexture(disabledName);
    if (!texture || (disabledName && !disabled)) {
        if (texture) RwTex_Release(texture);
        if (disabled) RwTex_Release(disabled);
        return nullptr;
    }
    CityIcon* icon = new CityIcon();
    icon->fullWidth = icon->width = iconWidth;
    icon->fullHeight = icon->height = iconHeight;
    icon->texture = texture;
    icon->disabledTexture = disabled;
    icon->type = type;
    icon->enabled = enabled;
    icons.push_back(icon);
    return icon;
}

CityIcon* CityIconGroup::AddHeader(const char* name) {
    return AddIcon(name, nullptr, kHeaderSize, kHeaderSize, 0, 0, true);
}

CityIcon* CityIconGroup::AddItem(const char* name, const char* disabledName, int type) {
    if (icons.empty() || icons.front()->type != 0) return nullptr;
    CityIcon* item = AddIcon(name, disabledName, kItemSize, kItemSize, type, 0, true);
    if (item) item->y = icons.front()->height - kItemSize;
    return item;
}

bool CityIconGroup::Update(float dt) {
    if (icons.empty()) {
        // A bar left empty takes no room in the strip.
        width = height = 0.0f;
        return false;
    }
    width = icons.front()->width;
    height = icons.front()->height;
    if (animating && open) {
        progress += dt;
        if (progress >= openDuration) {
            progress = openDuration;
            animating = false;
        }
    } else if (animating) {
        progress -= dt;
        if (progress <= 0.0f) {
            progress = 0.0f;
            animating = false;
        }
    }
    if (open || animating) {
        // Each item takes its share of the slide after the one before it.
        float d = (open ? openRate : closeRate) * progress * float(icons.size() - 1);
        for (size_t i = 1; i < icons.size(); ++i) {
            CityIcon& item = *icons[i];
            item.width = item.fullWidth * std::min(d, 1.0f);
            item.x = width;
            width += item.width;
            d = std::max(d - 1.0f, 0.0f);
        }
    }
    GetHoverTip().Update(dt);
    return true;
}

void CityIconGroup::UpdateTooltip(float dt) {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse) return;
    const float px = float(mouse->GetX());
    const float py = float(mouse->GetY());
    const CityIcon* icon = HitTest(px, py);
    if (!icon) {
        if (hoveredType != -1) GetHoverTip().FadeOut();
        hoveredType = -1;
        return;
    }
    if (icon->type != hoveredType) {
        // The rest goes on across the group's icons.
        hoveredType = icon->type;
        TooltipText(icon->type, &tooltipText);
        return;
    }
    if (hoverTime < kTooltipDelay) {
        hoverTime += dt;
        return;
    }
    GetHoverTip().Show(true, tooltipText, px, py);
    hoverTime = 0.0f;
}

void CityIconGroup::ToggleOpen() {
    open = !open;
    if (!icons.empty()) icons.front()->highlighted = open;
    animating = true;
    if (open) {
        progress = 0.0f;
        if (owner) owner->GroupOpened(id);
    } else {
        progress = closeDuration;
        if (owner) owner->GroupClosed(id);
    }
    Ui_PlaySound(kSlideSound);
}

CityIcon* CityIconGroup::HitTest(float px, float py) const {
    if (!Inside(px, x, width) || !Inside(py, y, height)) return nullptr;
    for (CityIcon* icon : icons)
        if (Inside(px - x, icon->x, icon->width) && Inside(py - y, icon->y, icon->height))
            return icon;
    return nullptr;
}

CityIcon* CityIconGroup::SelectIndex(int index) {
    if (index < 0 || index >= int(icons.size())) {
        if (owner) owner->MoveHighlight(nullptr);
        return nullptr;
    }
    CityIcon* icon = icons[size_t(index)];
    SetHighlightedIcon(icon);
    return icon;
}

void CityIconGroup::SetHighlightedIcon(CityIcon* icon) {
    if (!icon || !icon->enabled || !owner) return;
    owner->MoveHighlight(icon);
}

RwTex* CityIconGroup::HeaderHilight() const { return owner ? owner->LargeHilight() : nullptr; }

void CityIconGroup::DrawIcon(const CityIcon& icon, uint8_t alpha, RwTex* hilight,
                             RwCamera* camera) const {
    const float left = x + icon.x;
    const float top = y + icon.y;
    RwTex* texture = icon.enabled ? icon.texture : icon.disabledTexture;
    DrawTexturedRect(left, top, icon.width, icon.height, texture, alpha, camera, 0.0f, 0.0f, 1.0f,
                     1.0f, nullptr);
    if (icon.highlighted)
        DrawTexturedRect(left, top, icon.width, icon.height, hilight, kOpaque, camera, 0.0f, 0.0f,
                         1.0f, 1.0f, nullptr);
}

bool CityIconGroup::Render(RwCamera* camera) {
    if (!icons.empty()) {
        DrawIcon(*icons.front(), kOpaque, HeaderHilight(), camera);
        if (open || animating) {
            RwTex* hilight = owner ? owner->SmallHilight() : nullptr;
            for (size_t i = 1; i < icons.size(); ++i) {
                const CityIcon& item = *icons[i];
                if (item.width <= 0.0f || item.height <= 0.0f) continue;
                DrawIcon(item, item.enabled ? kOpaque : kDisabledAlpha, hilight, camera);
            }
        }
    }
    GetHoverTip().Draw();
    return true;
}
