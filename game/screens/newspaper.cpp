#include "game/screens/newspaper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/newspaper_headlines.h"
#include "game/shop/shop_view.h"

namespace {

constexpr uint32_t kCameraTexture = uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_FORMAT_8888;
constexpr float kTitleScale = 0.88f;
constexpr float kHeadlineScale = 0.7f;
constexpr float kTitleCentreX = 310.0f, kTitleY = 97.0f;
constexpr float kTitlePicture[4] = {349.0f, 150.0f, 205.0f, 143.0f};
constexpr float kHeadlineAt[2] = {212.0f, 307.0f};
constexpr float kHeadlinePicture[4] = {76.0f, 308.0f, 116.0f, 98.0f};
constexpr float kSnapshotScale = 1.5f;
const uint8_t kTint[4] = {0, 0, 0, 20};
constexpr uint8_t kTrailAlpha = 150;
constexpr uint8_t kStillSnapshotAlpha = 245;

void DestroySurface(RwSurface*& surface) {
    if (surface) RwSurface_Destroy(surface);
    surface = nullptr;
}

// One pass into other rasters: the camera's own come back afterwards.
template <class Draw>
void DrawInto(RwCamera* camera, RwSurface* frame, RwSurface* depth, const RwColour32* clear,
              Draw draw) {
    RwSurface* const savedFrame = camera->frameBuffer;
    RwSurface* const savedDepth = camera->depthBuffer;
    camera->frameBuffer = frame;
    camera->depthBuffer = depth;
    if (clear) RwCamera_Clear(camera, clear, RW_CLEAR_FRAME_BUFFER | (depth ? RW_CLEAR_DEPTH : 0u));
    if (RwCamera_BeginUpdate(camera)) {
        draw();
        RwCamera_EndUpdate(camera);
    }
    camera->frameBuffer = savedFrame;
    camera->depthBuffer = savedDepth;
}

// A quad of that size centred in the window, turned about the view axis.
void DrawSpunQuad(RwCamera* camera, RwSurface* surface, float width, float height, uint8_t alpha,
                  float degrees) {
    const float c = std::cos(degrees * kDegreesToRadians),
                s = std::sin(degrees * kDegreesToRadians);
    const float cx = float(Ui_ScreenWidth()) * 0.5f, cy = float(Ui_ScreenHeight()) * 0.5f;
    const float hw = width * 0.5f, hh = height * 0.5f;
    const float corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, -hh}, {hw, hh}};
    float points[4][3];
    for (int i = 0; i < 4; ++i) {
        points[i][0] = cx + corners[i][0] * c - corners[i][1] * s;
        points[i][1] = cy + corners[i][0] * s + corners[i][1] * c;
        points[i][2] = 0.0f;
    }
    DrawTexturedQuadPoints(points, surface, alpha, camera, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Missing pictures draw nothing.
void DrawPicture(RwTex* texture, float x, float y, float width, float height) {
    if (texture && texture->surface)
        DrawBlendedQuad(x, y, width, height, texture->surface, 255, RW_FILTER_LINEAR, 0.0f, 0.0f,
                        1.0f, 1.0f, RW_BLEND_SRC_ALPHA, RW_BLEND_INV_SRC_ALPHA);
}

void DrawPicture(RwTex* texture, const float (&place)[4]) {
    DrawPicture(texture, place[0], place[1], place[2], place[3]);
}

// The camera and the screen of the view on top: the city's in mode 1, the
// current shop's in mode 2.
RwCamera* ViewOnTop(Screen** view) {
    MainFramework* app = GetApplication();
    const int mode = app && app->screens ? app->screens->GetMode() : 0;
    *view = nullptr;
    if (mode == GameMode::City) {
        SKCity* city = FindCityView();
        *view = city;
        return city ? city->Camera() : nullptr;
    }
    if (mode == GameMode::Shop) {
        auto* shop = dynamic_cast<ShopView*>(app->screens->FindVisibleShopView());
        *view = shop;
        return shop ? shop->Cameras().Current() : nullptr;
    }
    return nullptr;
}

void SetTimeLocked(bool locked) {
    if (GameSession* session = GetGame().session.get()) session->halted = locked ? 1 : 0;
}

}  // namespace

SKNewspaper::SKNewspaper(RandomFn random) : random_(random ? random : RpRandGen_Next) {}

SKNewspaper::~SKNewspaper() { Cleanup(); }

bool SKNewspaper::Init() {
    Cleanup();
    XmlDocument events;
    events.Load(kEventsFile);
    for (const std::string& name : Newspaper_ReadHeadlineNames(events))
        headlines.push_back(Unicode::GetTextByName(name));
    paperTexture = RwTex_Read(kPaperTexture, nullptr);
    for (int i = 0; i < kPictures; ++i) {
        const bool titlePicture = i < 4, headlinePicture = i >= kFirstHeadlinePicture;
        if (!titlePicture && !headlinePicture) continue;
        const std::string name = kPicturePrefix + std::to_string(titlePicture ? i + 1 : i);
        pictures[size_t(i)] = RwTex_Read(name.c_str(), nullptr);
    }
    titleFont = Font_Load(kTitleFont);
    headlineFont = Font_Load(kHeadlineFont);
    camera = CreateMenuCamera();
    return true;
}

bool SKNewspaper::Cleanup() {
    StopSting();
    shownPaper = false;
    spin = 0.0f;
    headlines.clear();
    ReleaseTextures();
    DestroyPictures();
    Font_Release(titleFont);
    Font_Release(headlineFont);
    if (camera) DestroyMenuCamera(camera);
    camera = nullptr;
    return true;
}

void SKNewspaper::ReleaseTextures() {
    ReleaseTexture(paperTexture);
    for (RwTex*& picture : pictures) ReleaseTexture(picture);
}

void SKNewspaper::DestroyPictures() {
    DestroySurface(paper);
    DestroySurface(snapshot);
    for (RwSurface*& trail : trails) DestroySurface(trail);
}

int SKNewspaper::TitleText(int kind) {
    return kind == 1 ? kGoodNewsText : kind == 2 ? kBadNewsText : 0;
}

int SKNewspaper::TitlePicture(int kind, uint32_t draw) {
    return kind == 1 ? int(draw % 3u) : kind == 2 ? 3 : 0;
}

int SKNewspaper::HeadlinePicture(int index) {
    return index >= 0 && index < kHeadlinePictures ? kFirstHeadlinePicture + index : -1;
}

bool SKNewspaper::ShowPaper(int kind) {
    Screen* view = nullptr;
    RwCamera* viewCamera = ViewOnTop(&view);
    return ShowPaperOver(viewCamera, view, kind);
}

bool SKNewspaper::ShowPaperOver(RwCamera* viewCamera, Screen* view, int kind) {
    DestroyPictures();
    if (!viewCamera || !ComposePaper(viewCamera, kind) || !TakeSnapshot(viewCamera, view) ||
        !MakeTrails(viewCamera)) {
        DestroyPictures();
        SetTimeLocked(false);
        return false;
    }
    shownPaper = true;
    spin = kSpinStart;
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(true);
    StartSting();
    return true;
}

bool SKNewspaper::ComposePaper(RwCamera* viewCamera, int kind) {
    paper = RwSurface_Create(kPaperWidth, kPaperHeight, 32, kCameraTexture);
    RwSurface* depth = RwSurface_Create(kPaperWidth, kPaperHeight, 32, RW_SURFACE_DEPTH);
    if (paper && depth) {
        const RwColour32 clear{0, 0, 0, 0};
        DrawInto(viewCamera, paper, depth, &clear, [&] { DrawFrontPage(kind); });
    }
    DestroySurface(depth);
    return paper != nullptr;
}

void SKNewspaper::DrawFrontPage(int kind) {
    DrawPicture(paperTexture, 0.0f, 0.0f, float(kPaperWidth), float(kPaperHeight));
    Text_SetColour(0, 0, 0, 255);
    Font_Select(titleFont);
    Text_SetScale(kTitleScale);
    const uint32_t titleDraw = kind == 1 ? random_() : 0u;
    if (const int textId = TitleText(kind)) {
        const std::u16string title = Unicode::GetText(textId);
        Text_Print(kTitleCentreX - Text_GetWidth(title.c_str()) * 0.5f, kTitleY, u"%s", title);
    }
    DrawPicture(pictures[size_t(TitlePicture(kind, titleDraw))], kTitlePicture);
    if (headlines.empty()) return;
    Font_Select(headlineFont);
    Text_SetScale(kHeadlineScale);
    const int index = int(random_() % uint32_t(headlines.size()));
    Text_Print(kHeadlineAt[0], kHeadlineAt[1], u"%s", headlines[size_t(index)]);
    if (const int entry = HeadlinePicture(index); entry >= 0)
        DrawPicture(pictures[size_t(entry)], kHeadlinePicture);
}

bool SKNewspaper::TakeSnapshot(RwCamera* viewCamera, Screen* view) {
    snapshot = RwSurface_Create(kSnapshotSide, kSnapshotSide, 32, kCameraTexture);
    RwSurface* depth = RwSurface_Create(kSnapshotSide, kSnapshotSide, 32, RW_SURFACE_DEPTH);
    if (snapshot && depth) {
        MainFramework* app = GetApplication();
        const RwColour32 clear = app ? app->clearColour : RwColour32{0, 0, 0, 0};
        RwSurface* const savedFrame = viewCamera->frameBuffer;
        RwSurface* const savedDepth = viewCamera->depthBuffer;
        viewCamera->frameBuffer = snapshot;
        viewCamera->depthBuffer = depth;
        RwCamera_Clear(viewCamera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        if (view) view->Render();
        viewCamera->frameBuffer = savedFrame;
        viewCamera->depthBuffer = savedDepth;
    }
    DestroySurface(depth);
    return snapshot != nullptr;
}

bool SKNewspaper::MakeTrails(RwCamera* viewCamera) {
    const RwColour32 clear{0, 0, 0, 0};
    for (RwSurface*& trail : trails) {
        trail = RwSurface_Create(Ui_ScreenWidth(), Ui_ScreenHeight(), 32, kCameraTexture);
        if (!trail) return false;
        RwSurface* const savedFrame = viewCamera->frameBuffer;
        viewCamera->frameBuffer = trail;
        RwCamera_Clear(viewCamera, &clear, RW_CLEAR_FRAME_BUFFER);
        viewCamera->frameBuffer = savedFrame;
    }
    return true;
}

void SKNewspaper::StartSting() {
    StopSting();
    sting = gMusicManager ? gMusicManager->OpenStream(kSting) : nullptr;
    if (sting) sting->Play(false);
}

// The music manager deletes the track once nobody holds it.
void SKNewspaper::StopSting() {
    if (!sting) return;
    sting->Stop();
    --sting->referenceCount;
    sting = nullptr;
}

void SKNewspaper::ClosePaper() {
    shownPaper = false;
    spin = 0.0f;
    SetTimeLocked(false);
    StopSting();
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(false);
}

bool SKNewspaper::Update(float dt) {
    if (spin > 0.0f && spin < kSpinEnd) spin = std::min(kSpinEnd, spin + kSpinRate * dt);
    return true;
}

bool SKNewspaper::OnMouse(MouseDevice*, int, int, int, int pressed, int) {
    if (!shownPaper) return false;
    if (pressed != 0) ClosePaper();
    return true;
}

// The trails build up from frame to frame: each pass draws over what the
// last frame left.
void SKNewspaper::RenderTrails(float width, float height) {
    RwSurface* const depth = camera->depthBuffer;
    DrawInto(camera, trails[0], depth, nullptr, [&] {
        DrawSpunQuad(camera, snapshot, kSnapshotScale * width, kSnapshotScale * height, 255,
                     (kSpinEnd - spin) * 90.0f);
    });
    for (size_t i = 1; i < trails.size(); ++i) {
        DrawInto(camera, trails[i], depth, nullptr, [&] {
            DrawColourRect(camera, 0.0f, 0.0f, width, height, kTint);
            DrawBlendedQuad(0.0f, 0.0f, width, height, trails[i - 1], kTrailAlpha, RW_FILTER_LINEAR,
                            0.0f, 0.0f, 1.0f, 1.0f, RW_BLEND_SRC_ALPHA, RW_BLEND_INV_SRC_ALPHA);
        });
    }
}

bool SKNewspaper::Render() {
    if (!shownPaper || !camera) return true;
    const float width = float(Ui_ScreenWidth()), height = float(Ui_ScreenHeight());
    const bool spinning = spin < kSpinEnd;
    if (spinning) RenderTrails(width, height);
    if (!RwCamera_BeginUpdate(camera)) return true;
    if (spinning)
        DrawBlendedQuad(0.0f, 0.0f, width, height, trails[2], 255, RW_FILTER_LINEAR, 0.0f, 0.0f,
                        1.0f, 1.0f, RW_BLEND_ONE, RW_BLEND_ZERO);
    else
        DrawSpunQuad(camera, snapshot, kSnapshotScale * width, kSnapshotScale * height,
                     kStillSnapshotAlpha, 0.0f);
    DrawSpunQuad(camera, paper, float(kPaperWidth) / kSpinEnd * spin,
                 float(kPaperHeight) / kSpinEnd * spin, 255, 720.0f * spin);
    RwCamera_EndUpdate(camera);
    return true;
}

SKNewspaper* FindNewspaper() {
    return dynamic_cast<SKNewspaper*>(GetScreenById(ScreenId::Newspaper));
}

void Newspaper_FillGameServices(GameServices& services) {
    // Without a paper to show, the game time runs again all the same.
    services.newspaperShowPaper = [](int kind) {
        SKNewspaper* paper = FindNewspaper();
        if (!paper || !paper->ShowPaper(kind)) SetTimeLocked(false);
    };
    services.newspaperShown = [] {
        const SKNewspaper* paper = FindNewspaper();
        return paper && paper->shownPaper;
    };
}
