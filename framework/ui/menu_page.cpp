/*
 * Carries a 2D animation page through its life: Init makes the camera and world, LoadAnimation or
 * AttachAnimation binds a player and its scene, and Cleanup releases them. Mouse input becomes
 * messages queued for the player, which are dealt with when Advance runs it, at once from OnMouse
 * or later from Update. Init has to come before LoadAnimation, because the page's camera is handed
 * to the 2D kit for the load. Binding a new scene first releases the old one along with its label
 * handlers, hover and focus.
 */
#include "framework/ui/menu_page.h"

#include <algorithm>
#include <cstring>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/2d/typeface.h"
#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/rws_file.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_application.h"

namespace {

constexpr float kWorldReach = 1e7f;
constexpr float kSamplingShift = 0.1f;
constexpr const char* kSpeedIconNames[3] = {
    "Menus/TimeMenu/LeftMenu_010", "Menus/TimeMenu/LeftMenu_003", "Menus/TimeMenu/LeftMenu_006"};

// The application's mouse while the cursor shows; null otherwise.
MouseDevice* VisibleMouse() {
    const MainFramework* app = GetApplication();
    return app && app->cursorVisible ? Ui_GetMouse() : nullptr;
}

// "Menus/a.anm" -> "Menus/"; a name without a folder is one itself.
std::string FolderOf(const char* path) {
    const std::string name(path);
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name + "/" : name.substr(0, slash + 1);
}

// Only the filter bits survive; the addressing of both directions is overwritten. The shift can
// push a coordinate of 1.0 just past the edge, where a repeating texture would bring in its
// opposite side.
void ClampTexture(RwTex* texture) {
    if (texture)
        texture->filterAddressing =
            (texture->filterAddressing & RW_TEX_FILTER_MASK) | 0x3000u | 0x300u;
}

// Textured figures sample a tenth of a texel inside their edges, once per
// geometry (figures share their definitions).
void ShiftFigureSampling(Rt2dNode* figure, std::vector<RpGeomData*>& done) {
    RpGeomData* g = figure->figure.def ? figure->figure.def->geometry : nullptr;
    if (!g || !g->texCoords[0] || g->numTriangles == 0) return;
    if (std::find(done.begin(), done.end(), g) != done.end()) return;
    done.push_back(g);
    for (int32_t m = 0; m < g->matList.count; ++m) ClampTexture(g->matList.materials[m]->texture);
    // The size comes from the first triangle's material alone and is used for the whole geometry.
    // On a texture 256 texels wide du is 0.1 / 256, about 0.0004.
    const uint16_t firstMaterial = g->triangles[0].material;
    const RwTex* texture =
        firstMaterial < g->matList.count ? g->matList.materials[firstMaterial]->texture : nullptr;
    if (!texture || !texture->surface) return;
    const float du = kSamplingShift / static_cast<float>(texture->surface->width);
    const float dv = kSamplingShift / static_cast<float>(texture->surface->height);
    // Triangles share vertices, so each one moved is marked; without that a corner used by two
    // triangles would be shifted twice.
    std::vector<bool> moved(static_cast<size_t>(g->numVertices), false);
    for (int32_t t = 0; t < g->numTriangles; ++t)
        for (uint16_t v : g->triangles[t].vertex) {
            if (v >= g->numVertices || moved[v]) continue;
            moved[v] = true;
            g->texCoords[0][v].x += du;
            g->texCoords[0][v].y += dv;
        }
}

void ShiftSampling(Rt2dNode* node, std::vector<RpGeomData*>& done) {
    if (Rt2dNode_IsFigure(node)) ShiftFigureSampling(node, done);
    if (!Rt2dNode_IsGroup(node)) return;
    for (int32_t i = 0; i < Rt2dGroup_GetChildCount(node); ++i)
        ShiftSampling(Rt2dGroup_GetChild(node, i), done);
}

Rt2dNode* FindLabel(Rt2dNode* node, const char* text) {
    if (Rt2dNode_IsLabel(node)) {
        const auto* bytes = static_cast<const char*>(Rt2dLabel_GetText(node));
        if (bytes && std::strstr(bytes, text)) return node;
    }
    if (!Rt2dNode_IsGroup(node)) return nullptr;
    for (int32_t i = 0; i < Rt2dGroup_GetChildCount(node); ++i)
        if (Rt2dNode* found = FindLabel(Rt2dGroup_GetChild(node, i), text)) return found;
    return nullptr;
}

Rt2dPlayer* GotoFirstFrame(Rt2dPlayer* player, Rt2dTimeline* timeline, Rt2dTargets* targets,
                           void*) {
    Rt2dTimeline_GotoFrame(timeline, targets, 0);
    return player;
}

struct TagTime {
    int32_t frame;
    float time;
    bool found;
};

Rt2dPlayer* ReadFrameTime(Rt2dPlayer* player, Rt2dTimeline* timeline, Rt2dTargets*, void* data) {
    auto* tagTime = static_cast<TagTime*>(data);
    // Keeps the latest time over the timelines that are long enough to hold the frame: with 1.2 in
    // one and 1.5 in another the answer is 1.5.
    if (tagTime->frame >= 0 && tagTime->frame < timeline->frameCount) {
        tagTime->time = std::max(tagTime->time, timeline->frames[tagTime->frame].time);
        tagTime->found = true;
    }
    return player;
}

}  // namespace

MenuPage::MenuPage() {
    for (int i = 0; i < 3; ++i) speedIcons[i] = RwTex_Read(kSpeedIconNames[i], nullptr);
}

MenuPage::~MenuPage() { MenuPage::Cleanup(); }

bool MenuPage::IsMenuPage() { return true; }
bool MenuPage::OnResize(int, int) { return true; }
void MenuPage::RegisterHandlers(Rt2dPlayer*) {}
void MenuPage::OnAnimationStop() {}
void MenuPage::OnAnimationPlay() {}
void MenuPage::SetOpenedFromOutside(bool on) { openedFromOutside = on; }

bool MenuPage::Init() {
    const RwBounds3 box{{kWorldReach, kWorldReach, kWorldReach},
                        {-kWorldReach, -kWorldReach, -kWorldReach}};
    ownWorld = RpWorld_Create(&box);
    camera = CreateMenuCamera();
    return true;
}

bool MenuPage::Cleanup() {
    hitMask.clear();
    hitMaskBuilt = false;
    if (camera) {
        // The camera is asked which world it is in, as that need not be the page's own, and leaves
        // it before the camera and the page's world are destroyed.
        if (RpWorld* world = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(world, camera);
        DestroyWindowCamera(camera);
        camera = nullptr;
    }
    if (ownWorld) RpWorld_Destroy(ownWorld);
    ownWorld = nullptr;
    for (RwTex*& icon : speedIcons) {
        if (icon) RwTex_Release(icon);
        icon = nullptr;
    }
    ReleaseAnimation();
    return true;
}

// Also serves BindScene, so it drops what refers to the old animation: the hovered button belongs
// to the old player, and the handlers are keyed by its tag numbers.
void MenuPage::ReleaseAnimation() {
    if (sceneFile) sceneFile->Release();
    sceneFile = nullptr;
    player = nullptr;
    scene = nullptr;
    if (GetCurrentPage() == this) SetCurrentPage(nullptr);
    if (GetTutorialHighlight().page == this) GetTutorialHighlight().page = nullptr;
    hoveredButton = nullptr;
    labelHandlers.clear();
    // The focus image is the animation's.
    ClearFocus();
}

// Fails only before anything is released, so a scene already bound outlives a failed call, though
// useHitMask has changed by then. On success the page takes over one reference to the file, which
// ReleaseAnimation gives back.
bool MenuPage::BindScene(RWSfile* file, Rt2dPlayer* loaded, bool useMask) {
    useHitMask = useMask;
    Rt2dNode* root = loaded ? Rt2dPlayer_GetScene(loaded) : nullptr;
    if (!root) return false;
    ReleaseAnimation();
    // The shift edits the texture coordinates in place, so a file with other references is left
    // alone; a second pass would move them by another tenth of a texel.
    if (file->referenceCount == 1) {
        std::vector<RpGeomData*> done;
        ShiftSampling(root, done);
    }
    sceneFile = file;
    player = loaded;
    scene = root;
    // BindLabel looks names up in player, so the page's player is set before the derived page
    // registers.
    RegisterHandlers(player);
    Rt2dPlayer_SetHandler(player, MessageHandler);
    return true;
}

// The search path and the kit's camera are set just for the load and reset afterwards. BindScene
// keeps the reference that Load gave; a file without a player, or one that cannot be bound, is
// released here. A failed load over an older scene leaves that scene in place, and the answer is
// still true.
bool MenuPage::LoadAnimation(const char* path, bool useMask) {
    useHitMask = useMask;
    Rt2dKit_SetCamera(camera);
    RwBitmap_SetSearchPath(FolderOf(path).c_str());
    RWSfile* file = RWSfile::Load(path, 0);
    RwBitmap_SetSearchPath("");
    if (file && (file->players.empty() || !BindScene(file, file->players[0], useMask)))
        file->Release();
    Rt2dKit_SetCamera(nullptr);
    return scene != nullptr;
}

bool MenuPage::AttachAnimation(RWSfile* file, int index, bool useMask) {
    if (!file || index < 0 || static_cast<size_t>(index) >= file->players.size()) return false;
    // Counted before binding, because BindScene releases the page's old file, which may be this
    // same one. On failure the count just goes back down, as the caller's reference still stands.
    ++file->referenceCount;
    if (BindScene(file, file->players[static_cast<size_t>(index)], useMask)) return true;
    --file->referenceCount;
    return false;
}

int MenuPage::BindLabel(const std::string& name, LabelHandler handler) {
    int32_t index = -1;
    if (!player || !Rt2dPlayer_FindTag(player, RT2D_TAG_MESSAGE, name.c_str(), &index)) return -1;
    labelHandlers[index] = handler;
    return index;
}

void MenuPage::PostMessage(int32_t type, int32_t target, int32_t first, int32_t second) {
    if (!player) return;
    const Rt2dMessage message{type, target, first, second};
    Rt2dPlayer_PostMessages(player, &message, 1);
}

void MenuPage::Play() { PostMessage(RT2D_MSG_PLAY, -1, 0, 0); }
void MenuPage::Stop() { PostMessage(RT2D_MSG_STOP, -1, 0, 0); }

bool MenuPage::GoToFrameTag(const char* name, int* frameOut) {
    int32_t index = -1;
    const Rt2dTag* tag =
        player ? Rt2dPlayer_FindTag(player, RT2D_TAG_FRAME, name, &index) : nullptr;
    if (!tag) return false;
    // The caller gets the frame number stored in the tag, while the message carries the tag's
    // index. The jump is only queued and takes place when the player runs.
    if (frameOut) *frameOut = tag->value;
    PostMessage(RT2D_MSG_GOTO_TAG, -1, index, 0);
    // Only a handler's jump replaces its message's own handling; outside a
    // run the flag would swallow the jump itself.
    if (GetCurrentPage()) SetSkipDefault();
    return true;
}

bool MenuPage::GetFrameTagTime(const char* name, float* timeOut) {
    int32_t index = -1;
    const Rt2dTag* tag =
        player ? Rt2dPlayer_FindTag(player, RT2D_TAG_FRAME, name, &index) : nullptr;
    if (!tag) return false;
    TagTime tagTime{tag->value, 0.0f, false};
    Rt2dPlayer_ForAllAnims(player, ReadFrameTime, &tagTime);
    if (timeOut) *timeOut = tagTime.time;
    return true;
}

void MenuPage::Rewind() {
    if (player) Rt2dPlayer_ForAllAnims(player, GotoFirstFrame, nullptr);
}

Rt2dNode* MenuPage::FindLabelContaining(const char* text) {
    return scene ? FindLabel(scene, text) : nullptr;
}

bool MenuPage::SetLabelTextArgs(Rt2dNode* label, const char* format, const TextArg* args,
                                size_t count) {
    if (!label || !Rt2dNode_IsLabel(label)) return false;
    std::u16string wideFormat, text;
    Text_Widen(wideFormat, format);
    Text_FormatArgs(text, wideFormat, args, count);
    const Rt2dTypeface* typeface = Rt2dLabel_GetTypeface(label);
    if (typeface && Rt2dTypeface_Is16Bit(typeface)) return Rt2dLabel_SetText(label, text.c_str());
    std::string narrow;
    Text_Narrow(narrow, text);
    return Rt2dLabel_SetText(label, narrow.c_str()) != nullptr;
}

void MenuPage::ClearOverlay() {
    overlay = nullptr;
    hoveredItem = -1;
}

void MenuPage::SyncPointer() {
    MouseDevice* mouse = VisibleMouse();
    if (!player || !mouse) return;
    ClearOverlay();
    pointerX = mouse->GetX();
    pointerY = mouse->GetY();
    PostMessage(RT2D_MSG_POINTER, 0, pointerX, pointerY);
    UpdateHover(pointerX, pointerY);
    Advance(0.0f);
}

bool MenuPage::Update(float dt) {
    HoverTip& tip = GetHoverTip();
    if (hoveredButton) {
        hoverTime += dt;
        // A tip comes up after 1.5 seconds on one button, and tipShown keeps it from being shown
        // again on later updates.
        if (hoverTime > 1.5f && !tipShown) {
            tip.Show(true, tipText, static_cast<float>(hoverX), static_cast<float>(hoverY));
            tipShown = true;
        }
    }
    if (tip.visible) tip.Update(dt);
    TutorialHighlight& marker = GetTutorialHighlight();
    if (marker.page == this) marker.Advance(dt);
    // The first update after activation tells the player where the pointer already is, since no
    // mouse event need have come yet.
    if (!firstUpdateDone) {
        SyncPointer();
        firstUpdateDone = true;
    }
    // Tried on each update until hitMaskBuilt is set; until then OnMouse does not hold clicks
    // against the mask.
    if (useHitMask && !hitMaskBuilt) BuildHitMask();
    if (player) Advance(dt);
    return true;
}

bool MenuPage::OnActivate(bool on) {
    if (hoveredButton) GetHoverTip().FadeOut();
    SetShown(on);
    TutorialHighlight& marker = GetTutorialHighlight();
    if (!on && marker.active) marker.Hide();
    if (on) {
        AllowedButtons().clear();
        firstUpdateDone = false;
        ClearOverlay();
        ClearFocus();
    }
    if (MouseDevice* mouse = VisibleMouse(); mouse && player)
        UpdateHover(mouse->GetX(), mouse->GetY());
    return true;
}

bool MenuPage::OnMouse(MouseDevice* mouse, int dx, int dy, int, int pressed, int released) {
    // Comes before the checks, so using the mouse drops the keyboard focus even while the cursor
    // is hidden.
    if (dx != 0 || dy != 0 || pressed != 0 || released != 0) ClearFocus();
    const MainFramework* app = GetApplication();
    if ((app && !app->cursorVisible) || !mouse || !player) return false;
    const int x = mouse->GetX();
    const int y = mouse->GetY();
    const bool left = pressed == 1 || released == 1;
    bool posted = false;
    if (dx != 0 || dy != 0 || left) {
        ClearOverlay();
        pointerX = x;
        pointerY = y;
        // The position is queued ahead of the button, so the player knows where the pointer is
        // when it judges the click.
        PostMessage(RT2D_MSG_POINTER, 0, x, y);
        posted = true;
    }
    UpdateHover(x, y);
    if (left) {
        // A click on a spot the mask rules out is dropped here; the position posted above stays
        // queued for the next run.
        if (hitMaskBuilt && !HitMaskAllows(x, y)) return false;
        PostMessage(RT2D_MSG_BUTTON, -1, pressed == 1 ? 1 : 0, 0);
        posted = true;
    }
    // With nothing posted, as for a turn of the wheel alone, the player is not run and the event
    // counts as not handled.
    return posted && Advance(0.0f);
}
