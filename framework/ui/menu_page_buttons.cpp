// Where a page's named buttons are on the screen: their rectangles for focus
// boxes and the tutorial's marker, and the hover tips shown over them.

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/2d/figure.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/float_convert.h"
#include "engine/core/grow_array.h"
#include "engine/core/image/surface.h"
#include "engine/core/vector.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/app/text_table.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/ui_application.h"

namespace {

// Past the 1.5 seconds Update waits for, so with a tip already visible the next button's tip comes
// up on the following Update.
constexpr float kTipAtOnce = 1.6f;

// The n-th figure below node, counting depth first from 1.
Rt2dNode* NthFigure(Rt2dNode* node, int32_t* n) {
    // n is shared by the whole walk and goes down only on figures. With n = 2 and a group holding
    // figure A and a group around figure B, A brings it to 1 and B to 0, so B is returned.
    if (Rt2dNode_IsFigure(node) && --*n == 0) return node;
    if (!Rt2dNode_IsGroup(node)) return nullptr;
    for (int32_t i = 0; i < Rt2dGroup_GetChildCount(node); ++i)
        if (Rt2dNode* found = NthFigure(Rt2dGroup_GetChild(node, i), n)) return found;
    return nullptr;
}

Rt2dNode* FigureBelow(Rt2dNode* node, int32_t index) {
    // Indexes of 0 or less mean the first figure, the same as 1.
    int32_t n = std::max(index, 1);
    return NthFigure(node, &n);
}

// The box of the figure's triangles (from the first-th on) through the
// node's local matrix, as {min x, -max y, width, height}.
ButtonRect FigureRect(const Rt2dNode* figure, const Rt2dNode* node, int32_t first) {
    const RpGeomData* g = figure->figure.def ? figure->figure.def->geometry : nullptr;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const RwVec3* v = g && g->shapeTargets ? g->shapeTargets[0].positions : nullptr;
    for (int32_t t = first; v && t < g->numTriangles; ++t)
        for (uint16_t i : g->triangles[t].vertex) {
            if (i >= g->numVertices) continue;
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
        }
    // The limits start inverted and stay so when no vertex was counted, as with no geometry or
    // with first past the last triangle; the result is then an empty box at the origin.
    if (minX > maxX) return {};
    const RwVec3 corners[2] = {{minX, minY, 0.0f}, {maxX, maxY, 0.0f}};
    RwVec3 placed[2];
    RwVec3_TransformPoints(placed, corners, 2, &node->local);
    // The matrix may mirror an axis and swap the corners, so they are put in order again. Heights
    // then change from y up to y down: a box from y = -50 to -20 gets its top at 20 and a height
    // of 30.
    const float x0 = std::min(placed[0].x, placed[1].x), x1 = std::max(placed[0].x, placed[1].x);
    const float y0 = std::min(placed[0].y, placed[1].y), y1 = std::max(placed[0].y, placed[1].y);
    return {x0, -y1, x1 - x0, y1 - y0};
}

RwTex* FigureTexture(const Rt2dNode* figure) {
    const RpGeomData* g = figure->figure.def ? figure->figure.def->geometry : nullptr;
    if (!g || g->matList.count == 0) return nullptr;
    // The second material's texture stands for the figure when there are two or more, otherwise
    // the first's.
    return g->matList.materials[g->matList.count >= 2 ? 1 : 0]->texture;
}

}  // namespace

void MenuPage::FreeSpace(float* x, float* y) const {
    // The player is used without a test, so callers make sure of one first. The result is negative
    // when the player's bounds exceed the screen.
    const float* bounds = Rt2dPlayer_GetBounds(player);
    *x = static_cast<float>(Ui_ScreenWidth()) - bounds[2];
    *y = static_cast<float>(Ui_ScreenHeight()) - bounds[3];
}

Rt2dNode* MenuPage::ControlNode(const Rt2dControl& control) const {
    // A control names its node by position among the scene's direct children.
    if (!scene || control.object < 0 || control.object >= Rt2dGroup_GetChildCount(scene))
        return nullptr;
    return Rt2dGroup_GetChild(scene, control.object);
}

// The object table entry of the named button.
static const Rt2dControl* FindButton(Rt2dPlayer* player, const char* name) {
    // Goes through two tables: the name gives the index of a control tag, and the entry wanted is
    // the one whose id equals that index.
    int32_t tag = -1;
    if (!player || !Rt2dPlayer_FindTag(player, RT2D_TAG_CONTROL, name, &tag)) return nullptr;
    const int32_t count = static_cast<int32_t>(RwGrowArray_GetCount(player->controls));
    for (int32_t i = 0; i < count; ++i)
        if (const Rt2dControl* control = Rt2dPlayer_GetControl(player, i); control->id == tag)
            return control;
    return nullptr;
}

bool MenuPage::GetButtonRect(const char* name, int figureIndex, RwTex** textureOut, ButtonRect* out,
                             bool skipFirstTwoTriangles, bool placed) {
    const Rt2dControl* control = FindButton(player, name);
    Rt2dNode* node = control ? ControlNode(*control) : nullptr;
    Rt2dNode* figure = node ? FigureBelow(node, figureIndex) : nullptr;
    if (!figure) return false;
    if (textureOut) *textureOut = FigureTexture(figure);
    // FigureRect reads the node's local matrix, so the matrices are brought up to date first.
    Rt2dGroup_UpdateMatrices(scene);
    ButtonRect rect = FigureRect(figure, node, skipFirstTwoTriangles ? 2 : 0);
    // Moves the box from the player's space to the screen: an 800 pixel wide player centred on a
    // 1024 pixel wide screen adds 224 / 2 = 112 to x.
    if (placed) {
        float freeX, freeY;
        FreeSpace(&freeX, &freeY);
        if (anchorMode == AnchorMode::Centre) {
            rect.x += freeX / 2.0f;
            rect.y += freeY / 2.0f;
        } else if (anchorMode == AnchorMode::BottomRight) {
            rect.x += freeX;
            rect.y += freeY;
        } else if (anchorMode == AnchorMode::Explicit) {
            rect.x += pageRect.left;
            rect.y += pageRect.top;
        }
        // Drawn in by 1 pixel at the sides and 2 at top and bottom: 100 x 50 at (10, 20) becomes
        // 98 x 46 at (11, 22).
        rect = {rect.x + 1.0f, rect.y + 2.0f, rect.width - 2.0f, rect.height - 4.0f};
    }
    if (out) *out = rect;
    return true;
}

bool MenuPage::HighlightButton(const char* name, int figureIndex, bool flag) {
    const Rt2dControl* control = FindButton(player, name);
    Rt2dNode* node = control ? ControlNode(*control) : nullptr;
    Rt2dNode* figure = node ? FigureBelow(node, figureIndex) : nullptr;
    if (!figure) return false;
    Rt2dGroup_UpdateMatrices(scene);
    const ButtonRect raw = FigureRect(figure, node, 0);
    // Converted to whole pixels before the shift, and the shift is whole too: a free width of 25
    // adds 12 when centred.
    RwRect rect{RwFloat_ToInt<int32_t>(raw.x), RwFloat_ToInt<int32_t>(raw.y),
                RwFloat_ToInt<int32_t>(raw.width), RwFloat_ToInt<int32_t>(raw.height)};
    float freeX, freeY;
    FreeSpace(&freeX, &freeY);
    const int32_t freeW = RwFloat_ToInt<int32_t>(freeX), freeH = RwFloat_ToInt<int32_t>(freeY);
    if (anchorMode == AnchorMode::Centre) {
        rect.x += freeW >> 1;
        rect.y += freeH >> 1;
    } else if (anchorMode == AnchorMode::BottomRight) {
        rect.x += freeW;
        rect.y += freeH;
    }
    if (std::strcmp(name, "shopallocation-btn") == 0) {
        rect.width += 40;
        rect.height -= 10;
    }
    GetTutorialHighlight().Set(this, &rect, flag);
    return true;
}

void MenuPage::UpdateHover(int x, int y) {
    if (!player || !scene) return;
    Rt2dGroup_UpdateMatrices(scene);
    float freeX, freeY;
    FreeSpace(&freeX, &freeY);
    float shiftX = 0.0f, shiftY = 0.0f;
    if (anchorMode == AnchorMode::Centre) {
        shiftX = freeX / 2.0f;
        shiftY = freeY / 2.0f;
    } else if (anchorMode == AnchorMode::BottomLeft) {
        shiftY = freeY;
    } else if (anchorMode == AnchorMode::BottomRight) {
        shiftX = freeX;
        shiftY = freeY;
    } else if (anchorMode == AnchorMode::Explicit) {
        shiftX = pageRect.left;
        shiftY = pageRect.top;
    }
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    const int32_t count = static_cast<int32_t>(RwGrowArray_GetCount(player->controls));
    for (int32_t i = 0; i < count; ++i) {
        Rt2dControl* control = Rt2dPlayer_GetControl(player, i);
        Rt2dNode* node = ControlNode(*control);
        Rt2dNode* figure = node ? FigureBelow(node, 2) : nullptr;
        if (!figure) break;
        ButtonRect r = FigureRect(figure, node, 0);
        r.x += shiftX;
        r.y += shiftY;
        const bool inside = px >= r.x && px <= r.x + r.width && py >= r.y && py <= r.y + r.height;
        // One button is hovered at a time. Going from the first control to the second, the first
        // is left and the second taken in the same pass; going back, the first is still blocked
        // when it is tested and is taken on the next call.
        if (!hoveredButton && inside) {
            const Rt2dTag* tag = Rt2dPlayer_GetTag(player, control->id);
            const char* name = tag ? Rt2dPlayer_GetTagName(player, tag) : nullptr;
            const TextKey text = name ? GetButtonTip(name) : TextKey{};
            tipText = text != TextKey{} ? Unicode::GetText(text) : std::u16string();
            // A button without a tip text never becomes the hovered one.
            if (tipText.empty()) continue;
            hoveredButton = control;
            hoverX = x;
            hoverY = y;
            hoverTime = GetHoverTip().visible ? kTipAtOnce : 0.0f;
        } else if (hoveredButton == control && !inside) {
            // Cleared so that the next button can show its own tip.
            tipShown = false;
            GetHoverTip().FadeOut();
            hoveredButton = nullptr;
            tipText.clear();
        }
    }
}
