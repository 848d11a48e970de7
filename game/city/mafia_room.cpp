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
#include "game/city/mafia_menu_layout.h"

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
// Paired by index with kHenchmanAdvance below.
constexpr const char* kHenchmanLocators[MafiaRoom::kHenchmen] = {"locator_geezer00",
                                                                 "locator_geezer01"};
constexpr char kDonIdle[] = "anm_ma01_idle01";
constexpr char kHenchmanIdle[] = "anm_hm01_idle01";
constexpr float kDonAdvance = 1.3f;
// Both henchmen play the same idle animation; different starting times keep them from moving in
// step.
constexpr float kHenchmanAdvance[MafiaRoom::kHenchmen] = {2.5f, 0.0f};
constexpr float kAmbientGrey = 0.2f;
constexpr float kFadeSeconds = 2.0f;

constexpr int32_t kDialogueWidth = 475;
constexpr int32_t kDialogueHeight = 270;
constexpr RwColour32 kDialogueTint{83, 49, 10, 128};
constexpr int32_t kDialogueOpacity = 128;
// The position in this list is the piece number handed to SetPiece, so the order matters.
constexpr const char* kDialoguePieces[8] = {"Menus/Mafia GUI/tex_mafia_txtbox_leftUpperCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightUpperCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_leftBottomCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightBottomCnr",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_leftBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_rightBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_topBorder",
                                            "Menus/Mafia GUI/tex_mafia_txtbox_bottomBorder"};

constexpr char kMenuTexture[] = "Menus/Mafia GUI/tex_mafia_menu";
constexpr char kCloseLook[] = "Menus/Mafia GUI/tex_mafia_menu_closeHilight";
constexpr char kTopicLook[] = "Menus/Mafia GUI/tex_mafia_menu_hilight";
constexpr char kRollOverSound[] = "Druvo/Button Events/Radial Menu/Roll Over";

RwCamera* FirstCamera(RpClump* clump) {
    RwCamera* found = nullptr;
    if (clump)
        RpClump_ForAllCameras(
            clump,
            [](RwCamera* camera, void* data) -> RwCamera* {
                *static_cast<RwCamera**>(data) = camera;
                // Returning null ends the enumeration, so the first camera is kept; returning the
                // camera would go on and leave the last one.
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
                // Null stops at the first light, as in FirstCamera.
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

// The order matters: figures need the room's world and locators, and the raster camera is made
// only once the scene has had its chance to supply one. Missing models or panels are tolerated;
// only a missing text file makes Init fail.
bool MafiaRoom::Init() {
    LoadRoomScene();
    LoadFigures();
    UseRasterCameraWhenNone();
    BuildDialoguePanel();
    BuildTopicMenu();
    if (!ReadTexts()) return false;
    if (!font_) font_ = Font_Load(kFont);
    SetDialogueState(DialogueState::Opening);
    // The panels are built at 0, 0 and get their real places here.
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

// Each piece the file lacks is left out.
void MafiaRoom::LoadRoomScene() {
    // The world, camera and spot light taken from this file are borrowed pointers, valid only
    // while roomFile_ holds it.
    roomFile_.reset(RWSfile::Load(kRoomFile, 0));
    RWSfile* roomFile = roomFile_.get();
    if (!roomFile) return;
    world_ = roomFile->worlds.empty() ? nullptr : roomFile->worlds.front();
    camera_ = FirstCamera(roomFile->FindClump(kCameraClump));
    // The spot light is looked up only when there is a world to add it to.
    spotLight_ = world_ ? FirstLight(roomFile->FindClump(kSpotClump)) : nullptr;
    if (world_ && camera_) RpWorld_AddCamera(world_, camera_);
    if (spotLight_) RpWorld_AddLight(world_, spotLight_);
    if (camera_) {
        if (VideoSubsystem* video = RoomVideo()) {
            // The rasters belong to the video subsystem; the camera only borrows them until
            // ReleaseScene clears both pointers.
            camera_->frameBuffer = video->GetFrameRaster();
            camera_->depthBuffer = video->GetDepthRaster();
        }
    }
    if (!world_) return;
    ambientLight_ = RpLight_Create(RP_LIGHT_AMBIENT);
    // The light and its frame come as a pair: if the frame cannot be made, the light is destroyed
    // again and the room goes without ambient light.
    RwXform* frame = ambientLight_ ? RwXform_Create() : nullptr;
    if (!frame) {
        if (ambientLight_) RpLight_Destroy(ambientLight_);
        ambientLight_ = nullptr;
        return;
    }
    const RwColourF grey{kAmbientGrey, kAmbientGrey, kAmbientGrey, 1.0f};
    RpLight_SetColour(ambientLight_, &grey);
    RwAttachable_SetXform(&ambientLight_->object, frame);
    RpWorld_AddLight(world_, ambientLight_);
}

// Must follow LoadRoomScene, because PlaceModel needs its world and locators. Both henchmen are
// made from one file, and the files stay in members until ReleaseScene, after the figures are
// gone.
void MafiaRoom::LoadFigures() {
    donFile_.reset(RWSfile::Load(kDonFile, 0));
    don_.reset(PlaceModel(donFile_.get(), kDonLocator, kDonIdle, kDonAdvance));
    henchmanFile_.reset(RWSfile::Load(kHenchmanFile, 0));
    for (int i = 0; i < kHenchmen; ++i)
        henchmen_[i].reset(PlaceModel(henchmanFile_.get(), kHenchmanLocators[i], kHenchmanIdle,
                                      kHenchmanAdvance[i]));
}

// A model of the file's first clump standing at the room's locator, idling;
// null when the world, the file, its clump or the locator is missing.
SceneModel* MafiaRoom::PlaceModel(RWSfile* file, const char* locator, const char* anim,
                                  float advance) {
    RwXform* place = roomFile_ ? roomFile_->FindLocator(locator) : nullptr;
    if (!world_ || !file || file->clumps.empty() || !place) return nullptr;
    auto* model = new (std::nothrow) SceneModel;
    if (!model || !model->Init(file->clumps.front())) {
        delete model;
        return nullptr;
    }
    // The request below names its animation, so the file's animations have to be added before it
    // is played.
    model->AddAnims(file->animationMap);
    RwXform_Transform(model->clump->xform, RwXform_GetWorldMatrix(place), RW_COMBINE_REPLACE);
    SceneModel::PlayRequest idle;
    idle.name = anim;
    idle.loop = 1;
    // An advance of 0, as for the second henchman, leaves the idle at its beginning.
    if (model->PlayAnim(idle) && advance > 0.0f) model->SetAnimTime(anim, advance);
    RpWorld_AddClump(world_, model->clump);
    return model;
}

// Without the scene's camera the panels and the text still draw, through
// a camera over the main rasters.
void MafiaRoom::UseRasterCameraWhenNone() {
    // A camera from the scene is kept. One of our own is replaced, which lets OnResize call this
    // again for a new screen size.
    if (camera_ && !ownCamera_) return;
    if (ownCamera_) DestroyRasterCamera(camera_);
    // Cleared before the new camera is made, so a failure leaves no pointer to the destroyed one
    // and ownCamera_ false.
    camera_ = nullptr;
    ownCamera_ = false;
    const RwRect screen{0, 0, Ui_ScreenWidth(), Ui_ScreenHeight()};
    camera_ = CreateRasterCamera(screen, 1.0f);
    ownCamera_ = camera_ != nullptr;
}

void MafiaRoom::BuildDialoguePanel() {
    dialoguePanel_.reset(new (std::nothrow) NinePanel(0, 0, kDialogueWidth, kDialogueHeight));
    if (!dialoguePanel_) return;
    dialoguePanel_->SetColours(&kDialogueTint, nullptr);
    for (int i = 0; i < 8; ++i) dialoguePanel_->SetPiece(i, kDialoguePieces[i]);
    dialoguePanel_->SetAlpha(kDialogueOpacity);
}

void MafiaRoom::BuildTopicMenu() {
    menuPanel_.reset(new (std::nothrow) NinePanel(0, 0, kMafiaMenuWidth, kMafiaMenuHeight));
    if (!menuPanel_) return;
    menuPanel_->SetTexture(kMenuTexture);
    if (auto* close = new (std::nothrow)
            TextButton(kMafiaCloseX, kMafiaCloseY, kMafiaCloseSide, kMafiaCloseSide, nullptr)) {
        // The labels are painted on the menu picture, so the buttons get no text and only a look
        // for hovering.
        close->LoadHoverLook(kCloseLook, nullptr);
        // The callbacks hold this room, so the panel must not outlive it; Cleanup drops the panel.
        close->onPress = MakeCallback(this, &MafiaRoom::Leave);
        menuPanel_->AddChild(close);
    }
    for (int32_t tag = 0; tag < kMafiaTopics; ++tag) {
        auto* topic = new (std::nothrow) TextButton(kMafiaTopicX, kMafiaTopicY[tag],
                                                    kMafiaTopicWidth, kMafiaTopicHeight, nullptr);
        // A topic that cannot be allocated is skipped without shifting the others: each tag comes
        // from the loop and still matches its place in kMafiaTopicY.
        if (!topic) continue;
        topic->LoadHoverLook(kTopicLook, kRollOverSound);
        topic->onPress = MakeCallback(this, &MafiaRoom::ChooseTopic, tag);
        menuPanel_->AddChild(topic);
    }
}

// The "node" elements' texts, 30 at most; a node without "text" is empty.
bool MafiaRoom::ReadTexts() {
    XmlDocument document;
    if (!document.LoadNamingMissing(kTextsFile)) return false;
    XmlNode* node = document.FindNode("node", true);
    // Runs through all the slots even when the nodes end early, so the remaining texts become
    // empty rather than keeping old contents.
    for (int i = 0; i < kTexts; ++i) {
        texts_[i] = node ? Unicode::GetTextByName(node->GetAttribute("text")) : std::u16string();
        if (node) node = node->GetNextSibling();
    }
    return true;
}

// Also run by the destructor. The models go before the scene, since taking them and the ambient
// light out needs world_, which ReleaseScene clears.
bool MafiaRoom::Cleanup() {
    Font_Release(font_);
    StopMusic();
    ReleaseModels();
    ReleaseScene();
    dialoguePanel_.reset();
    menuPanel_.reset();
    refusalBox_.Reset();
    return true;
}

void MafiaRoom::ReleaseModels() {
    if (ambientLight_) {
        if (world_) RpWorld_RemoveLight(world_, ambientLight_);
        // The frame is noted before it is detached, because the light is the only thing that
        // points to it. It is destroyed last, when nothing uses it any more.
        RwXform* frame = ambientLight_->object.xform;
        RwAttachable_SetXform(&ambientLight_->object, nullptr);
        RpLight_Destroy(ambientLight_);
        if (frame) RwXform_Destroy(frame);
        ambientLight_ = nullptr;
    }
    // The figures leave the world while their clumps still exist; only then are the models
    // deleted.
    SceneModel* models[] = {don_.get(), henchmen_[0].get(), henchmen_[1].get()};
    for (SceneModel* model : models)
        if (model && world_ && model->clump) RpWorld_RemoveClump(world_, model->clump);
    don_.reset();
    for (auto& henchman : henchmen_) henchman.reset();
}

void MafiaRoom::ReleaseScene() {
    if (camera_) {
        // A camera of our own was never added to the world and is simply destroyed. The scene's
        // camera belongs to the room file, so it is taken out of the world and gives up the
        // borrowed rasters instead.
        if (ownCamera_) {
            DestroyRasterCamera(camera_);
        } else {
            if (world_) RpWorld_RemoveCamera(world_, camera_);
            camera_->frameBuffer = nullptr;
            camera_->depthBuffer = nullptr;
        }
    }
    camera_ = nullptr;
    ownCamera_ = false;
    if (spotLight_ && world_) RpWorld_RemoveLight(world_, spotLight_);
    spotLight_ = nullptr;
    world_ = nullptr;
    // The files go last, after everything borrowed from them has left the world and been
    // forgotten.
    roomFile_.reset();
    donFile_.reset();
    henchmanFile_.reset();
}

// On a 1024 x 768 screen the dialogue goes to 162, 334 and the menu to 754, 94. The menu is 250
// wide, so 20 pixels stay free at its right.
bool MafiaRoom::OnResize(int width, int height) {
    if (dialoguePanel_) {
        dialoguePanel_->x = width / 2 - 350;
        dialoguePanel_->y = height / 2 - 50;
    }
    if (menuPanel_) {
        menuPanel_->x = width - 270;
        menuPanel_->y = height / 2 - 290;
    }
    // The camera of our own covers the whole screen.
    if (ownCamera_ && camera_ &&
        (camera_->frameBuffer->width != width || camera_->frameBuffer->height != height))
        UseRasterCameraWhenNone();
    return true;
}

// Opening hides the heads-up display, starts the room's music and pauses the background music;
// closing undoes all three. opened_ tells whether there is anything to undo.
bool MafiaRoom::OnActivate(bool on) {
    Screen* hud = GetScreenById(ScreenId::HeadsUpDisplay);
    if (on) {
        // Noted only on the first opening: a repeated call would find the display already switched
        // off by this room and forget to bring it back.
        if (!opened_) hudWasActive_ = hud && hud->active;
        if (hud && hud->active) {
            hud->active = false;
            hud->OnActivate(false);
        }
        SetDialogueState(DialogueState::Opening);
        fadeTimer_ = kFadeSeconds;
        // Gives back a track still held from an earlier opening before music_ is overwritten.
        StopMusic();
        music_ = gMusicManager ? gMusicManager->OpenStream(kMusic) : nullptr;
        if (music_) music_->Play(true);
        PauseBackgroundMusic(true);
        opened_ = true;
        return true;
    }
    // The city view deactivates the room it has just made: nothing to undo.
    if (!opened_) return true;
    // Cleared first, so another deactivation returns early and does not restore the display or the
    // background music twice.
    opened_ = false;
    if (hudWasActive_ && hud) {
        hud->active = true;
        hud->OnActivate(true);
    }
    hudWasActive_ = false;
    StopMusic();
    PauseBackgroundMusic(false);
    return true;
}

// The music manager deletes the track once nobody holds it.
void MafiaRoom::StopMusic() {
    if (!music_) return;
    music_->Stop();
    // Gives up the room's hold on the track, so music_ must not be used after this and is cleared
    // at once.
    --music_->referenceCount;
    music_ = nullptr;
}

bool MafiaRoom::Update(float dt) {
    if (menuPanel_) menuPanel_->Update();
    if (dialoguePanel_) dialoguePanel_->Update();
    for (SceneModel* model : {don_.get(), henchmen_[0].get(), henchmen_[1].get()})
        if (model) model->Update(dt);
    // The last step can go below zero, for instance from 0.01 to -0.006 with a dt of 0.016, so the
    // end of the fade is "not above 0", not "equal to 0".
    if (fadeTimer_ > 0.0f) fadeTimer_ -= dt;
    return true;
}

// Only pressing Escape is handled; its release and other keys return false.
bool MafiaRoom::OnKey(KeyboardDevice*, int key, bool down) {
    if (key != KeyCode::Escape || !down) return false;
    Leave(0);
    return true;
}

// The menu is asked first, and the dialogue panel sees the event only if the menu did not take it.
// Without a mouse device the position comes from the user interface's pointer.
bool MafiaRoom::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    const int x = mouse ? mouse->GetX() : Ui_PointerX();
    const int y = mouse ? mouse->GetY() : Ui_PointerY();
    const bool taken =
        menuPanel_ && menuPanel_->HandleMouse(dx, dy, wheel, pressed, released, x, y);
    if (!taken && dialoguePanel_)
        dialoguePanel_->HandleMouse(dx, dy, wheel, pressed, released, x, y);
    return true;
}

// Reached from the close button and from Escape; the argument is there for the button callback and
// is ignored. The flags are cleared before OnActivate(false), which brings back the display and
// music, and the city's controls are switched on last.
void MafiaRoom::Leave(int32_t) {
    active = false;
    visible = false;
    OnActivate(false);
    if (SKCity* city = FindCityView()) city->SetCityControlsActive(true);
}
