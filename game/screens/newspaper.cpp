/*
 * Shows a spinning newspaper over a picture of the current city or shop view. ShowPaper draws the
 * front page, a snapshot of the view and empty trail surfaces once, using the view's own camera,
 * and only then marks the paper as shown. From there Update advances spin_, which alone sets the
 * paper's size and angle, and Render draws the stored surfaces through the menu camera. While it
 * spins, the turning snapshot is smeared through the trails; afterwards a still one lies behind
 * the paper. A mouse press closes the paper, lets the game time run and brings the music back.
 */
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

// Surfaces of this kind are first drawn into as a camera's frame buffer and later drawn from as
// textures.
constexpr uint32_t kCameraTexture = uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_FORMAT_8888;
constexpr float kTitleScale = 0.88f;
constexpr float kHeadlineScale = 0.7f;
constexpr float kTitleCentreX = 310.0f, kTitleY = 97.0f;
// Left, top, width and height on the page, like the other picture place below.
constexpr float kTitlePicture[4] = {349.0f, 150.0f, 205.0f, 143.0f};
constexpr float kHeadlineAt[2] = {212.0f, 307.0f};
constexpr float kHeadlinePicture[4] = {76.0f, 308.0f, 116.0f, 98.0f};
constexpr float kSnapshotScale = 1.5f;
const uint8_t kTint[4] = {0, 0, 0, 20};
constexpr uint8_t kTrailAlpha = 150;
constexpr uint8_t kStillSnapshotAlpha = 245;

// One pass into other rasters: the camera's own come back afterwards.
template <class Draw>
void DrawInto(RwCamera* camera, RwSurface* frame, RwSurface* depth, const RwColour32* clear,
              Draw draw) {
    RwSurface* const savedFrame = camera->frameBuffer;
    RwSurface* const savedDepth = camera->depthBuffer;
    camera->frameBuffer = frame;
    camera->depthBuffer = depth;
    // A null clear colour keeps what the raster already holds, which the trails depend on. Without
    // a depth raster only the frame buffer is cleared.
    if (clear) RwCamera_Clear(camera, clear, RW_CLEAR_FRAME_BUFFER | (depth ? RW_CLEAR_DEPTH : 0u));
    // If the update cannot begin, the drawing is skipped but the camera still gets its own rasters
    // back.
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
        // An ordinary rotation about the window's centre. At 90 degrees the corner (-hw, -hh)
        // lands at (cx + hh, cy - hw), so the top left corner moves to the top right.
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
    // Without an application or its screens the mode is 0, which matches neither case below, so
    // app may be used there without another test.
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

// Does nothing when there is no game session.
void SetTimeLocked(bool locked) {
    GameSession* session = GetGame().session.get();
    if (!session) return;
    if (locked)
        session->Halt();
    else
        session->Resume();
}

}  // namespace

// A caller can pass its own random source, for instance to get a repeatable page; null picks the
// engine's generator.
SKNewspaper::SKNewspaper(RandomFn random) : random_(random ? random : RpRandGen_Next) {}

SKNewspaper::~SKNewspaper() { Cleanup(); }

bool SKNewspaper::Init() {
    // Calling Init again first releases what the last call loaded.
    Cleanup();
    // Without the events file the paper has no headlines, but still shows.
    XmlDocument events;
    events.LoadNamingMissing(kEventsFile);
    // The order of the names matters: a headline's position in this list also picks its picture,
    // through HeadlinePicture.
    for (const std::string& name : Newspaper_ReadHeadlineNames(events))
        headlines_.push_back(Unicode::GetTextByName(name));
    paperTexture_.reset(RwTex_Read(kPaperTexture, nullptr));
    for (int i = 0; i < kPictures; ++i) {
        const bool titlePicture = i < 4, headlinePicture = i >= kFirstHeadlinePicture;
        if (!titlePicture && !headlinePicture) continue;
        // The first four files are numbered from 1, so picture 3 comes from number 4, while
        // headline pictures use their index unchanged. Entries that are neither are skipped and
        // stay null.
        const std::string name = kPicturePrefix + std::to_string(titlePicture ? i + 1 : i);
        pictures_[size_t(i)].reset(RwTex_Read(name.c_str(), nullptr));
    }
    titleFont_ = Font_Load(kTitleFont);
    headlineFont_ = Font_Load(kHeadlineFont);
    camera_.reset(CreateMenuCamera());
    return true;
}

bool SKNewspaper::Cleanup() {
    StopSting();
    shownPaper_ = false;
    spin_ = 0.0f;
    headlines_.clear();
    ReleaseTextures();
    DestroyPictures();
    Font_Release(titleFont_);
    Font_Release(headlineFont_);
    camera_.reset();
    return true;
}

void SKNewspaper::ReleaseTextures() {
    paperTexture_.reset();
    for (TextureOwner& picture : pictures_) picture.reset();
}

// Drops only the surfaces made for one showing. The loaded textures stay for the next paper until
// Cleanup.
void SKNewspaper::DestroyPictures() {
    paper_.reset();
    snapshot_.reset();
    for (SurfaceOwner& trail : trails_) trail.reset();
}

// Any kind other than 1 or 2 gives an empty key, and the page is then drawn without a title.
TextKey SKNewspaper::TitleText(int kind) {
    return kind == 1 ? kGoodNewsText : kind == 2 ? kBadNewsText : TextKey{};
}

// Good news picks one of pictures 0 to 2, so a draw of 7 gives 1. Bad news has the single picture
// 3, and other kinds fall back to 0.
int SKNewspaper::TitlePicture(int kind, uint32_t draw) {
    return kind == 1 ? int(draw % 3u) : kind == 2 ? 3 : 0;
}

int SKNewspaper::ComposedSurfaces() const {
    int held = (paper_ != nullptr) + (snapshot_ != nullptr);
    for (const SurfaceOwner& trail : trails_) held += trail != nullptr;
    return held;
}

// There may be more headlines than pictures; those past the last picture give -1 and are printed
// alone.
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
    // The steps run from left to right and stop at the first failure. Whatever was made by then is
    // dropped and the game time runs again, so the game is not left halted without a paper to
    // close.
    if (!viewCamera || !ComposePaper(viewCamera, kind) || !TakeSnapshot(viewCamera, view) ||
        !MakeTrails(viewCamera)) {
        DestroyPictures();
        SetTimeLocked(false);
        return false;
    }
    // Set only once all the surfaces exist, because Render uses them without testing them.
    shownPaper_ = true;
    spin_ = kSpinStart;
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(true);
    StartSting();
    return true;
}

bool SKNewspaper::ComposePaper(RwCamera* viewCamera, int kind) {
    paper_.reset(RwSurface_Create(kPaperWidth, kPaperHeight, 32, kCameraTexture));
    // The depth raster serves this one drawing and is freed on return; only the colour surface is
    // kept.
    const SurfaceOwner depth(RwSurface_Create(kPaperWidth, kPaperHeight, 32, RW_SURFACE_DEPTH));
    if (paper_ && depth) {
        const RwColour32 clear{0, 0, 0, 0};
        DrawInto(viewCamera, paper_.get(), depth.get(), &clear, [&] { DrawFrontPage(kind); });
    }
    return paper_ != nullptr;
}

void SKNewspaper::DrawFrontPage(int kind) {
    DrawPicture(paperTexture_.get(), 0.0f, 0.0f, float(kPaperWidth), float(kPaperHeight));
    Text_SetColour(0, 0, 0, 255);
    Font_Select(titleFont_);
    Text_SetScale(kTitleScale);
    // Only good news uses up a random number here, and it does so before the headline draw. A
    // fixed random sequence therefore gives different headlines for different kinds.
    const uint32_t titleDraw = kind == 1 ? random_() : 0u;
    if (const TextKey textId = TitleText(kind); textId != TextKey{}) {
        const std::u16string title = Unicode::GetText(textId);
        Text_Print(kTitleCentreX - Text_GetWidth(title.c_str()) * 0.5f, kTitleY, u"%s", title);
    }
    DrawPicture(pictures_[size_t(TitlePicture(kind, titleDraw))].get(), kTitlePicture);
    // Also keeps the remainder below from dividing by zero.
    if (headlines_.empty()) return;
    Font_Select(headlineFont_);
    Text_SetScale(kHeadlineScale);
    // Taken on unsigned values, so the index cannot be negative: with 40 headlines a draw of 85
    // gives 5.
    const int index = int(random_() % uint32_t(headlines_.size()));
    Text_Print(kHeadlineAt[0], kHeadlineAt[1], u"%s", headlines_[size_t(index)]);
    if (const int entry = HeadlinePicture(index); entry >= 0)
        DrawPicture(pictures_[size_t(entry)].get(), kHeadlinePicture);
}

// Swaps the rasters by hand, because DrawInto would put its own camera update around the view's
// Render. With no view, the snapshot is just the clear colour.
bool SKNewspaper::TakeSnapshot(RwCamera* viewCamera, Screen* view) {
    snapshot_.reset(RwSurface_Create(kSnapshotSide, kSnapshotSide, 32, kCameraTexture));
    const SurfaceOwner depth(RwSurface_Create(kSnapshotSide, kSnapshotSide, 32, RW_SURFACE_DEPTH));
    if (snapshot_ && depth) {
        MainFramework* app = GetApplication();
        const RwColour32 clear = app ? app->clearColour : RwColour32{0, 0, 0, 0};
        RwSurface* const savedFrame = viewCamera->frameBuffer;
        RwSurface* const savedDepth = viewCamera->depthBuffer;
        viewCamera->frameBuffer = snapshot_.get();
        viewCamera->depthBuffer = depth.get();
        RwCamera_Clear(viewCamera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        if (view) view->Render();
        viewCamera->frameBuffer = savedFrame;
        viewCamera->depthBuffer = savedDepth;
    }
    return snapshot_ != nullptr;
}

// The trails are as large as the window and start fully transparent. Render passes never clear
// them, so without this the first frame would blend with undefined contents.
bool SKNewspaper::MakeTrails(RwCamera* viewCamera) {
    const RwColour32 clear{0, 0, 0, 0};
    for (SurfaceOwner& trail : trails_) {
        trail.reset(RwSurface_Create(Ui_ScreenWidth(), Ui_ScreenHeight(), 32, kCameraTexture));
        if (!trail) return false;
        RwSurface* const savedFrame = viewCamera->frameBuffer;
        viewCamera->frameBuffer = trail.get();
        RwCamera_Clear(viewCamera, &clear, RW_CLEAR_FRAME_BUFFER);
        viewCamera->frameBuffer = savedFrame;
    }
    return true;
}

void SKNewspaper::StartSting() {
    // Gives up any earlier track first, so its reference is not lost when the pointer is
    // overwritten.
    StopSting();
    sting_ = gMusicManager ? gMusicManager->OpenStream(kSting) : nullptr;
    if (sting_) sting_->Play(false);
}

// The music manager deletes the track once nobody holds it.
void SKNewspaper::StopSting() {
    // Makes repeated calls harmless: Cleanup, StartSting and ClosePaper all call this whether or
    // not a track is held.
    if (!sting_) return;
    sting_->Stop();
    // After this the manager may delete the track, so it must be stopped before and the pointer
    // dropped right after.
    --sting_->referenceCount;
    sting_ = nullptr;
}

// Undoes what a successful ShowPaperOver set up. The composed surfaces are kept until the next
// showing or Cleanup.
void SKNewspaper::ClosePaper() {
    shownPaper_ = false;
    spin_ = 0.0f;
    SetTimeLocked(false);
    StopSting();
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(false);
}

bool SKNewspaper::Update(float dt) {
    // A spin of 0 means no paper, and nothing moves. The cap lands exactly on kSpinEnd even after
    // a long frame, which is how Render knows the spinning is over.
    if (spin_ > 0.0f && spin_ < kSpinEnd) spin_ = std::min(kSpinEnd, spin_ + kSpinRate * dt);
    return true;
}

// While the paper is up it answers true to every mouse event, though only a press closes it.
bool SKNewspaper::OnMouse(MouseDevice*, int, int, int, int pressed, int) {
    if (!shownPaper_) return false;
    if (pressed != 0) ClosePaper();
    return true;
}

// The trails build up from frame to frame: each pass draws over what the
// last frame left.
void SKNewspaper::RenderTrails(float width, float height) {
    RwCamera* const camera = camera_.get();
    RwSurface* const depth = camera->depthBuffer;
    // The snapshot's angle shrinks to 0 as spin_ reaches its end, so it meets the still snapshot
    // without a jump.
    DrawInto(camera, trails_[0].get(), depth, nullptr, [&] {
        DrawSpunQuad(camera, snapshot_.get(), kSnapshotScale * width, kSnapshotScale * height, 255,
                     (kSpinEnd - spin_) * 90.0f);
    });
    // Each trail is darkened a little and then takes the one before it at 150 of 255, about 59
    // percent. Going upwards matters: every trail uses its neighbour as drawn in this frame, and
    // its own older image fades beneath.
    for (size_t i = 1; i < trails_.size(); ++i) {
        DrawInto(camera, trails_[i].get(), depth, nullptr, [&] {
            DrawColourRect(camera, 0.0f, 0.0f, width, height, kTint);
            DrawBlendedQuad(0.0f, 0.0f, width, height, trails_[i - 1].get(), kTrailAlpha,
                            RW_FILTER_LINEAR, 0.0f, 0.0f, 1.0f, 1.0f, RW_BLEND_SRC_ALPHA,
                            RW_BLEND_INV_SRC_ALPHA);
        });
    }
}

bool SKNewspaper::Render() {
    if (!shownPaper_ || !camera_) return true;
    const float width = float(Ui_ScreenWidth()), height = float(Ui_ScreenHeight());
    const bool spinning = spin_ < kSpinEnd;
    // Has to come before the update below begins, because the trail passes open and close updates
    // on the same camera.
    if (spinning) RenderTrails(width, height);
    RwCamera* const camera = camera_.get();
    if (!RwCamera_BeginUpdate(camera)) return true;
    // The last trail replaces the whole background, since the blend takes all of the source and
    // none of what was there.
    if (spinning)
        DrawBlendedQuad(0.0f, 0.0f, width, height, trails_[2].get(), 255, RW_FILTER_LINEAR, 0.0f,
                        0.0f, 1.0f, 1.0f, RW_BLEND_ONE, RW_BLEND_ZERO);
    else
        DrawSpunQuad(camera, snapshot_.get(), kSnapshotScale * width, kSnapshotScale * height,
                     kStillSnapshotAlpha, 0.0f);
    // Size grows in step with spin_: halfway to kSpinEnd the paper is half as wide and high, and
    // at the end it has its full size. It turns 720 degrees for each unit of spin_, so it comes to
    // rest upright only if kSpinEnd is a multiple of 0.5.
    DrawSpunQuad(camera, paper_.get(), float(kPaperWidth) / kSpinEnd * spin_,
                 float(kPaperHeight) / kSpinEnd * spin_, 255, 720.0f * spin_);
    RwCamera_EndUpdate(camera);
    return true;
}

// Gives null when the screen is absent or of another type.
SKNewspaper* FindNewspaper() {
    return dynamic_cast<SKNewspaper*>(GetScreenById(ScreenId::Newspaper));
}

void Newspaper_FillGameServices(GameServices& services) {
    // Without a paper to show, the game time runs again all the same.
    services.newspaperShowPaper = [](int kind) {
        // The screen is looked up on each call instead of being captured, so the services hold no
        // pointer that could outlive it.
        SKNewspaper* paper = FindNewspaper();
        if (!paper || !paper->ShowPaper(kind)) SetTimeLocked(false);
    };
    services.newspaperShown = [] {
        const SKNewspaper* paper = FindNewspaper();
        return paper && paper->IsPaperShown();
    };
}
