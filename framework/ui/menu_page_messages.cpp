// What every page shares while its player runs: the page lock, the current
// page and its handled count, and the handler that turns the player's
// messages into calls of the page's bound members.

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/core/vector.h"
#include "engine/world/geometry.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/services/critical_section.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/ui_application.h"
#include "framework/ui/ui_context_internal.h"

namespace {

PageGlobals& Pages() { return GetUiContext().pages; }

constexpr const char* kRollOverSound = "Druvo/Button Events/Radial Menu/Roll Over";
// Leaving or going back sounds like a roll-over.
constexpr const char* kNavigationLabels[] = {
    "rMain", "rExit", "TExit the PDA", "TReturn to Main Page", "TPrevious Page", "rBack"};

bool IsNavigationLabel(const char* name) {
    return std::any_of(std::begin(kNavigationLabels), std::end(kNavigationLabels),
                       [&](const char* label) { return std::strcmp(label, name) == 0; });
}

bool Allowed(const char* name) {
    const auto& list = Pages().allowed;
    return std::find(list.begin(), list.end(), name) != list.end();
}

RwVec3 Sub(const RwVec3& a, const RwVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

RwVec3 Cross(const RwVec3& a, const RwVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const RwVec3& a, const RwVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// p is on the side of edge a-b where c lies, or on the edge.
bool SameSide(const RwVec3& a, const RwVec3& b, const RwVec3& c, const RwVec3& p) {
    // The cross products of the edge with c and with p point the same way when both lie on one
    // side, so their dot product is not negative. For a (0,0), b (1,0), c (0,1) and p (0.2,0.3)
    // their z parts are -1 and -0.3, giving 0.3: same side.
    const RwVec3 edge = Sub(a, b);
    return Dot(Cross(edge, Sub(c, b)), Cross(edge, Sub(p, b))) >= 0.0f;
}

// Tests p, given in the figure's own space, against the triangles of its first shape target. A
// figure without geometry or positions contains nothing.
bool FigureContains(const Rt2dNode* figure, const RwVec3& p) {
    const RpGeomData* g = figure->figure.def ? figure->figure.def->geometry : nullptr;
    if (!g || !g->shapeTargets || !g->shapeTargets[0].positions) return false;
    const RwVec3* v = g->shapeTargets[0].positions;
    for (int32_t t = 0; t < g->numTriangles; ++t) {
        const uint16_t* i = g->triangles[t].vertex;
        // A triangle that names a vertex past the end is skipped, since its positions would be
        // read out of bounds.
        if (i[0] >= g->numVertices || i[1] >= g->numVertices || i[2] >= g->numVertices) continue;
        const RwVec3 &a = v[i[0]], &b = v[i[1]], &c = v[i[2]];
        if (SameSide(a, b, c, p) && SameSide(b, c, a, p) && SameSide(c, a, b, p)) return true;
    }
    return false;
}

// Left and top belong to the rectangle, right and bottom do not: with left 100 and right 200, x =
// 199 is inside and 200 is outside.
bool PointerInRect(const PageRect& r, int32_t x, int32_t y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return r.left <= fx && fx < r.right && r.top <= fy && fy < r.bottom;
}

// Runs the current page's handler for a user message, whose first value is a tag index in the
// player. Setting drop makes MessageHandler swallow the message; leaving it false lets the message
// go on to the default handling, whether or not a handler was bound.
void HandleLabel(Rt2dPlayer* player, Rt2dMessage* message, bool* drop) {
    const Rt2dTag* tag = Rt2dPlayer_GetTag(player, message->first);
    const char* name = tag ? Rt2dPlayer_GetTagName(player, tag) : nullptr;
    // A tag the player does not hold names nothing to call.
    if (!name) {
        *drop = true;
        return;
    }
    // During the tutorial a label missing from the allowed list is swallowed before its handler is
    // looked up, though names starting with r or T still make the sound.
    if (!MenuPage::LabelAllowed(name)) {
        if (name[0] == 'r' || name[0] == 'T') MenuPage::PlayRollOverSound();
        *drop = true;
        return;
    }
    if (IsNavigationLabel(name)) MenuPage::PlayRollOverSound();
    MenuPage* page = Pages().current;
    if (!page) return;
    // Handlers are keyed by the tag's index, not its name, so the bindings hold for the player
    // they were made with.
    const auto bound = page->labelHandlers.find(message->first);
    if (bound == page->labelHandlers.end()) return;
    (page->*(bound->second))(message);
    ++Pages().handled;
}

}  // namespace

void MenuPage::PlayRollOverSound() { Ui_PlaySound(kRollOverSound); }
CriticalSection* MenuPage::GetPageLock() { return Pages().lock; }
void MenuPage::SetSharedWorld(RpWorld* world) { Pages().sharedWorld = world; }
RpWorld* MenuPage::GetSharedWorld() { return Pages().sharedWorld; }
void MenuPage::SetCurrentPage(MenuPage* page) { Pages().current = page; }
MenuPage* MenuPage::GetCurrentPage() { return Pages().current; }
std::vector<std::string>& MenuPage::AllowedButtons() { return Pages().allowed; }
bool MenuPage::LabelAllowed(const char* name) { return !IsTutorialGame() || Allowed(name); }
void MenuPage::SetSkipDefault() { Pages().skipDefault = true; }

// Runs one step of the page's player and tells whether anything was handled in it. MessageHandler
// finds its page through the shared current pointer, so that must be set before the player
// dispatches and is cleared afterwards.
bool MenuPage::Advance(float dt) {
    CriticalSection* lock = Pages().lock;
    // When the lock is taken the step is skipped, not waited for, and the answer comes from the
    // count as it stands.
    if (lock && !lock->TryLock()) return Pages().handled != 0;
    Pages().current = this;
    Pages().handled = 0;
    Rt2dKit_SetCamera(camera);
    if (player) {
        // Messages posted since the last step go out before time moves; FireLabel counts on this
        // when it advances by zero.
        Rt2dPlayer_Dispatch(player);
        Rt2dPlayer_Advance(player, dt * speed);
        Rt2dPlayer_Apply(player);
    }
    Rt2dKit_SetCamera(nullptr);
    Pages().current = nullptr;
    if (lock) lock->Unlock();
    return Pages().handled != 0;
}

bool MenuPage::FigureHit(int32_t x, int32_t y) {
    const float w = static_cast<float>(Ui_ScreenWidth());
    const float h = static_cast<float>(Ui_ScreenHeight());
    if (w <= 0.0f || h <= 0.0f || !scene) return false;
    // Pixels become a 0 to 1 position with y pointing up: on an 800 by 600 screen, (200, 150)
    // gives (0.25, 0.75).
    const RwVec3 pointer{static_cast<float>(x) / w, (h - static_cast<float>(y)) / h, 1.0f};
    // The walk covers the scene's direct children; figures inside nested groups are not tested.
    for (int32_t i = 0; i < Rt2dGroup_GetChildCount(scene); ++i) {
        Rt2dNode* child = Rt2dGroup_GetChild(scene, i);
        if (!Rt2dNode_IsFigure(child) || !Rt2dNode_IsVisible(child)) continue;
        RwXformMatrix inverse;
        // Inverting the figure's combined matrix brings the pointer to the figure's vertices, so
        // they need no transforming.
        MatrixInvert(&inverse, Rt2dNode_GetCombinedMatrix(child));
        RwVec3 local;
        RwVec3_TransformPoint(&local, &pointer, &inverse);
        if (FigureContains(child, local)) return true;
    }
    return false;
}

// Sees the player's messages before their default handling. Returning null ends a message here.
Rt2dMessage* MenuPage::MessageHandler(Rt2dPlayer* player, Rt2dMessage* message) {
    MenuPage* page = Pages().current;
    const int32_t type = message->type;
    if (page && type == RT2D_MSG_STOP) page->OnAnimationStop();
    if (page && type == RT2D_MSG_PLAY) page->OnAnimationPlay();
    const bool addressed = type == RT2D_MSG_PLAY || type == RT2D_MSG_STOP ||
                           type == RT2D_MSG_GOTO_FRAME || type == RT2D_MSG_GOTO_TAG;
    // Play, stop and goto messages sent to target -1 are redirected to 0; other types keep their
    // target.
    if (addressed && message->target == -1) message->target = 0;
    // A press on a visible figure counts as handled even with no label bound, so Advance reports
    // it. The rectangle test comes first and spares the triangle walk for pointers off the page.
    if (type == RT2D_MSG_BUTTON && message->first == 1 && page && page->scene &&
        PointerInRect(page->pageRect, page->pointerX, page->pointerY) &&
        page->FigureHit(page->pointerX, page->pointerY))
        ++Pages().handled;
    if (type == RT2D_MSG_USER) {
        bool drop = false;
        HandleLabel(player, message, &drop);
        if (drop) return nullptr;
    }
    // Read again instead of using page, because a hook or label handler run above may have changed
    // the current page.
    if (!Pages().current) return nullptr;
    if (Pages().skipDefault) {
        // The flag works for one message: it is cleared here, and that message is returned without
        // the player's default handling.
        Pages().skipDefault = false;
        return message;
    }
    return Rt2dPlayer_HandleMessage(player, message);
}
