// The Don's room's life cycle: the room scene with its figures, the two
// panels and the texts read at Init, opening and leaving, the per-frame
// update and the input.

#include "game/city/mafia_room.h"

#include <new>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/raster_camera.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"

namespace {

constexpr char kRoomFile[] = "Menus/Mafia GUI/wld_menu_mafiaroom.rws";
constexpr char kDonFile[] = "Customers/Models/chr_ma01_don.rws";
constexpr char kHenchmanFile[] = "Customers/Models/chr_hm01_henchman.rws";
constexpr char kTextsFile[] = "Menus/BlackBook/mafia.xml";
constexpr char kFont[] = "Misc/Textures/tx8_font_bluehighway16";
constexpr char kMusic[] = "Music/Druvo/Mini Games/Mafia Heist";
constexpr char kCameraClump[] = "Camera01";
constexpr char kSpotClump[] = "Dynamic_spot";
constexpr char kDonLocator[] = "locator_thedon";
constexpr const char* kHenchmanLocators[MafiaRoom::kHenchmen] = {"locator_geezer00",
                                                                 "locator_geezer01"};
constexpr char kDonIdle[] = "anm_ma01_idle01";
constexpr char kHenchmanIdle[] = "anm_hm01_idle01";
constexpr float kDonAdvance = 1.3f;
constexpr float kHenchmanAdvance[MafiaRoom::kHenchmen] = {2.5f, 0.0f};
constexpr float kAmbientGrey = 0.2f;
constexpr float kFadeSeconds = 2.0f;

constexpr int32_t kDialogueWidth = 475;
constexpr int32_t kDialogueHeight = 270;
constexpr RwColour32 kDialogueTint{83, 49, 10, 128};
constexpr int32_t kDialogueOpacity = 128;
constexpr const char* kDialoguePieces[8] = {"Menus/Mafia GUI/tex_mafia_txtbox_leftUpperCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightUpperCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_leftBottomCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightBottomCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_leftBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_topBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_bottomBorder"};

constexpr int32_t kMenuWidth = 250;
constexpr int32_t kMenuHeight = 509;
constexpr char kMenuTexture[] = "Menus/Mafia GUI/tex_mafia_menu";
constexpr char kCloseLook[] = "Menus/Mafia GUI/tex_mafia_menu_closeHilight";
constexpr char kTopicLook[] = "Menus/Mafia GUI/tex_mafia_menu_hilight";
constexpr char kRollOverSound[] = "Druvo/Button Events/Radial Menu/Roll Over";
constexpr int32_t kCloseX = 166, kCloseY = 401, kCloseSide = 40;
constexpr int32_t kTopicX = 43, kTopicWidth = 159, kTopicHeight = 30;
constexpr int32_t kTopicY[8] = {101, 139, 177, 215, 253, 290, 328, 365};

RwCamera* FirstCamera(RpClump* clump) {
    RwCamera* found = nullptr;
    if (clump)
        RpClump_ForAllCameras(
            clump,
            [](RwCamera* camera, void* data) -> RwCamera* {
                *static_cast<RwCamera**>(data) = camera;
                return nullptr;
            },
            &found);
    return found;
}

RpLight* FirstLight(RpClump* clump) {
    RpLight* found = nullptr;
    if (clump)
        RpClump_ForAllLights(
            clump,
            [](RpLight* light, void* data) -> RpLight* {
                *static_cast<RpLight**>(data) = light;
                return nullptr;
            },
            &found);
    return found;
}

VideoSubsystem* RoomVideo() {
    MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

void PauseBackgroundMusic(bool paused) {
    if (MainFramework* app = GetApplication()) app->SetMusicPaused(paused);
}

}  // namespace

MafiaRoom::MafiaRoom() {
    active = false;
    visible = false;
}

MafiaRoom::~MafiaRoom() { Cleanup(); }

bool MafiaRoom::Init() {
    LoadRoomScene();
    LoadFigures();
    UseRasterCameraWhenNone();
    BuildDialoguePanel();
    BuildTopicMenu();
    if (!ReadTexts()) return false;
    if (!font) font = Font_Load(kFont);
    SetDialogueState(DialogueState::Opening);
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

// Each piece the file lacks is left out.
void MafiaRoom::LoadRoomScene() {
    roomFile_.reset(RWSfile::Load(kRoomFile, 0));
    RWSfile* roomFile = roomFile_.get();
    if (!roomFile) return;
    world = roomFile->worlds.empty() ? nullptr : roomFile->worlds.front();
    camera = FirstCamera(roomFile->FindClump(kCameraClump));
    spotLight = world ? FirstLight(roomFile->FindClump(kSpotClump)) : nullptr;
    if (world && camera) RpWorld_AddCamera(world, camera);
    if (spotLight) RpWorld_AddLight(world, spotLight);
    if (camera) {
        if (VideoSubsystem* video = RoomVideo()) {
            camera->frameBuffer = video->GetFrameRaster();
            camera->depthBuffer = video->GetDepthRaster();
        }
    }
    if (!world) return;
    ambientLight = RpLight_Create(RP_LIGHT_AMBIENT);
    RwXform* frame = ambientLight ? RwXform_Create() : nullptr;
    if (!frame) {
        if (ambientLight) RpLight_Destroy(ambientLight);
        ambientLight = nullptr;
        return;
    }
    const RwColourF grey{kAmbientGrey, kAmbientGrey, kAmbientGrey, 1.0f};
    RpLight_SetColour(ambientLight, &grey);
    RwAttachable_SetXform(&ambientLight->object, frame);
    RpWorld_AddLight(world, ambientLight);
}

void MafiaRoom::LoadFigures() {
    donFile_.reset(RWSfile::Load(kDonFile, 0));
    don.reset(PlaceModel(donFile_.get(), kDonLocator, kDonIdle, kDonAdvance));
    henchmanFile_.reset(RWSfile::Load(kHenchmanFile, 0));
    for (int i = 0; i < kHenchmen; ++i)
        henchmen[i].reset(PlaceModel(henchmanFile_.get(), kHenchmanLocators[i], kHenchmanIdle,
                                     kHenchmanAdvance[i]));
}

// A model of the file's first clump standing at the room's locator, idling;
// null when the world, the file, its clump or the locator is missing.
SceneModel* MafiaRoom::PlaceModel(RWSfile* file, const char* locator, const char* anim,
                                  float advance) {
    RwXform* place = roomFile_ ? roomFile_->FindLocator(locator) : nullptr;
    if (!world || !file || file->clumps.empty() || !place) return nullptr;
    auto* model = new (std::nothrow) SceneModel;
    if (!model || !model->Init(file->clumps.front())) {
        delete model;
        return nullptr;
    }
    model->AddAnims(file->animationMap);
    RwXform_Transform(model->clump->xform, RwXform_GetWorldMatrix(place), RW_COMBINE_REPLACE);
    SceneModel::PlayRequest idle;
    idle.name = anim;
    idle.loop = 1;
    if (model->PlayAnim(idle) && advance > 0.0f) model->SetAnimTime(anim, advance);
    RpWorld_AddClump(world, model->clump);
    return model;
}

// Without the scene's camera the panels and the text still draw, through
// a camera over the main rasters.
void MafiaRoom::UseRasterCameraWhenNone() {
    if (camera && !ownCamera) return;
    if (ownCamera) DestroyRasterCamera(camera);
    camera = nullptr;
    ownCamera = false;
    const RwRect screen{0, 0, Ui_ScreenWidth(), Ui_ScreenHeight()};
    camera = CreateRasterCamera(screen, 1.0f);
    ownCamera = camera != nullptr;
}

void MafiaRoom::BuildDialoguePanel() {
    dialoguePanel.reset(new (std::nothrow) NinePanel(0, 0, kDialogueWidth, kDialogueHeight));
    if (!dialoguePanel) return;
    dialoguePanel->SetColours(&kDialogueTint, nullptr);
    for (int i = 0; i < 8; ++i) dialoguePanel->SetPiece(i, kDialoguePieces[i]);
    dialoguePanel->SetAlpha(kDialogueOpacity);
}

void MafiaRoom::BuildTopicMenu() {
    menuPanel.reset(new (std::nothrow) NinePanel(0, 0, kMenuWidth, kMenuHeight));
    if (!menuPanel) return;
    menuPanel->SetTexture(kMenuTexture);
    if (auto* close =
            new (std::nothrow) TextButton(kCloseX, kCloseY, kCloseSide, kCloseSide, nullptr)) {
        close->LoadHoverLook(kCloseLook, nullptr);
        close->onPress = MakeCallback(this, &MafiaRoom::Leave);
        menuPanel->AddChild(close);
    }
    for (int32_t tag = 0; tag < 8; ++tag) {
        auto* topic = new (std::nothrow)
            TextButton(kTopicX, kTopicY[tag], kTopicWidth, kTopicHeight, nullptr);
        if (!topic) continue;
        topic->LoadHoverLook(kTopicLook, kRollOverSound);
        topic->onPress = MakeCallback(this, &MafiaRoom::ChooseTopic, tag);
        menuPanel->AddChild(topic);
    }
}

// The "node" elements' texts, 30 at most; a node without "text" is empty.
bool MafiaRoom::ReadTexts() {
    XmlDocument document;
    if (!document.Load(kTextsFile)) return false;
    XmlNode* node = document.FindNode("node", true);
    for (int i = 0; i < kTexts; ++i) {
        texts[i] = node ? Unicode::GetTextByName(node->GetAttribute("text")) : std::u16string();
        if (node) node = node->GetNextSibling();
    }
    return true;
}

bool MafiaRoom::Cleanup() {
    Font_Release(font);
    StopMusic();
    ReleaseModels();
    ReleaseScene();
    dialoguePanel.reset();
    menuPanel.reset();
    refusalBox.Reset();
    return true;
}

void MafiaRoom::ReleaseModels() {
    if (ambientLight) {
        if (world) RpWorld_RemoveLight(world, ambientLight);
        RwXform* frame = ambientLight->object.xform;
        RwAttachable_SetXform(&ambientLight->object, nullptr);
        RpLight_Destroy(ambientLight);
        if (frame) RwXform_Destroy(frame);
        ambientLight = nullptr;
    }
    SceneModel* models[] = {don.get(), henchmen[0].get(), henchmen[1].get()};
    for (SceneModel* model : models)
        if (model && world && model->clump) RpWorld_RemoveClump(world, model->clump);
    don.reset();
    for (auto& henchman : henchmen) henchman.reset();
}

void MafiaRoom::ReleaseScene() {
    if (camera) {
        if (ownCamera) {
            DestroyRasterCamera(camera);
        } else {
            if (world) RpWorld_RemoveCamera(world, camera);
            camera->frameBuffer = nullptr;
            camera->depthBuffer = nullptr;
        }
    }
    camera = nullptr;
    ownCamera = false;
    if (spotLight && world) RpWorld_RemoveLight(world, spotLight);
    spotLight = nullptr;
    world = nullptr;
    roomFile_.reset();
    donFile_.reset();
    henchmanFile_.reset();
}

bool MafiaRoom::OnResize(int width, int height) {
    if (dialoguePanel) {
        dialoguePanel->x = width / 2 - 350;
        dialoguePanel->y = height / 2 - 50;
    }
    if (menuPanel) {
        menuPanel->x = width - 270;
        menuPanel->y = height / 2 - 290;
    }
    // The camera of our own covers the whole screen.
    if (ownCamera && camera &&
        (camera->frameBuffer->width != width || camera->frameBuffer->height != height))
        UseRasterCameraWhenNone();
    return true;
}

bool MafiaRoom::OnActivate(bool on) {
    Screen* hud = GetScreenById(ScreenId::HeadsUpDisplay);
    if (on) {
        if (!opened) hudWasActive = hud && hud->active;
        if (hud && hud->active) {
            hud->active = false;
            hud->OnActivate(false);
        }
        SetDialogueState(DialogueState::Opening);
        fadeTimer = kFadeSeconds;
        StopMusic();
        music = gMusicManager ? gMusicManager->OpenStream(kMusic) : nullptr;
        if (music) music->Play(true);
        PauseBackgroundMusic(true);
        opened = true;
        return true;
    }
    // The city view deactivates the room it has just made: nothing to undo.
    if (!opened) return true;
    opened = false;
    if (hudWasActive && hud) {
        hud->active = true;
        hud->OnActivate(true);
    }
    hudWasActive = false;
    StopMusic();
    PauseBackgroundMusic(false);
    return true;
}

// The music manager deletes the track once nobody holds it.
void MafiaRoom::StopMusic() {
    if (!music) return;
    music->Stop();
    --music->referenceCount;
    music = nullptr;
}

bool MafiaRoom::Update(float dt) {
    if (menuPanel) menuPanel->Update();
    if (dialoguePanel) dialoguePanel->Update();
    for (SceneModel* model : {don.get(), henchmen[0].get(), henchmen[1].get()})
        if (model) model->Update(dt);
    if (fadeTimer > 0.0f) fadeTimer -= dt;
    return true;
}

bool MafiaRoom::OnKey(KeyboardDevice*, int key, bool down) {
    if (key != KeyCode::Escape || !down) return false;
    Leave(0);
    return true;
}

bool MafiaRoom::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    const int x = mouse ? mouse->GetX() : Ui_PointerX();
    const int y = mouse ? mouse->GetY() : Ui_PointerY();
    const bool taken = menuPanel && menuPanel->HandleMouse(dx, dy, wheel, pressed, released, x, y);
    if (!taken && dialoguePanel) dialoguePanel->HandleMouse(dx, dy, wheel, pressed, released, x, y);
    return true;
}

void MafiaRoom::Leave(int32_t) {
    active = false;
    visible = false;
    OnActivate(false);
    if (SKCity* city = FindCityView()) city->SetCityControlsActive(true);
}
