/*
 * Plays one end-of-game cut-scene as a state machine stepped by Update. A movie runs out inside
 * the loading step, while a 3D scene is loaded into a slot and its models are split into camera
 * rigs and actors. Each playing update moves the actors and the current rig and copies the rig's
 * matrix to the one camera; Render draws that camera's world, then the bars and the fade. The
 * models use clumps owned by the loaded files, so models are released before files.
 */
#include "game/screens/cut_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/camera_frame.h"
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/movie_player.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/services/data_file_system.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/screens/cut_scene_plan.h"

namespace {

constexpr int kEscape = 1;
constexpr uint32_t kMovieWait = 100;
constexpr float kNearClip = 1.0f;
constexpr float kFarClip = 25400.0f;
constexpr float kHalfAngle = 35.0f;
// Shared by AdvanceRigs, which starts the fade, and FadeAlpha, which shapes it: with two different
// values the black would jump in or come late.
constexpr float kFadeShare = 0.1f;
constexpr const char* kCityMovies[] = {"CutScenes/Movies/cut_seattle.bik",
                                       "CutScenes/Movies/cut_la.bik",
                                       "CutScenes/Movies/cut_ny.bik"};
constexpr const char* kFinalMoviePath = "CutScenes/Movies/finalcut.bik";
constexpr const char* kCharacterLocator = "locator_bum";
constexpr const char* kHipsBone = "Hips";
const uint8_t kBlack[4] = {0, 0, 0, 255};

void LeaveWorld(RpClump* clump) {
    if (clump && RpClump_GetWorld(clump)) RpWorld_RemoveClump(RpClump_GetWorld(clump), clump);
}

// The clump leaves its world before the model lets go of it, so that the world is not left holding
// it.
void ReleaseModel(std::unique_ptr<SceneModel>& model) {
    if (!model) return;
    LeaveWorld(model->clump);
    model->Release();
    model.reset();
}

// The name the file groups the animation under, "" for none.
std::string AnimationName(const RWSfile& file, const RtKeyAnim* anim) {
    for (const auto& [name, mapped] : file.animationMap)
        if (mapped == anim) return name;
    return "";
}

float RigsDuration(const std::vector<CutScene::Rig>& rigs) {
    float sum = 0.0f;
    for (const CutScene::Rig& r : rigs) sum += r.length;
    return sum;
}

// An empty prefix matches nothing, or a clump without a name would take every morph animation in
// SetupScene.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The rig's moving end: its hierarchy's last node, else its own frame.
const RwXformMatrix* RigMatrix(SceneModel& model) {
    const RpBoneTree* tree = model.boneTree;
    if (tree && tree->matrices && tree->nodeCount > 0) return &tree->matrices[tree->nodeCount - 1];
    return model.clump && model.clump->xform ? RwXform_GetWorldMatrix(model.clump->xform) : nullptr;
}

bool MovieStopAsked(MainFramework& app, bool quitting) {
    MouseDevice* mouse = app.input ? app.input->GetMouse() : nullptr;
    KeyboardDevice* keyboard = app.input ? app.input->GetKeyboard() : nullptr;
    const bool pressed =
        mouse && (mouse->IsLeftDown() || mouse->IsRightDown() || mouse->IsMiddleDown());
    return quitting || pressed || (keyboard && keyboard->WasPressed(kEscape));
}

}  // namespace

CutScene::CutScene() = default;

CutScene::~CutScene() { Release(); }

// Release comes first, so a start in the middle of a playback drops the old one. Until the next
// Update has loaded, Render only clears to black.
void CutScene::Start(Kind startKind) {
    if (MainFramework* app = GetApplication()) app->StopMusic();
    Release();
    kind_ = startKind;
    scene_ = lastScene_ = rig_ = 0;
    state_ = State::Loading;
}

float CutScene::GetSceneDuration() const { return RigsDuration(slots_[scene_].rigs); }

void CutScene::Update(float dt) {
    MainFramework* app = GetApplication();
    switch (state_) {
        case State::Loading:
            if (app) app->SetCursorVisible(false);
            // A load that fails would fail again: the playback ends and the
            // story goes on.
            if (!Load() || kind_ == Kind::CityMovie || kind_ == Kind::FinalMovie) {
                // For a movie, Load returns only once the playback is over, so success ends here
                // too.
                Finish();
                return;
            }
            StartScene();
            StartSting();
            state_ = State::Playing;
            return;
        case State::Playing:
        case State::Fading:
            ReplaySting();
            elapsed_ += dt;
            rigTime_ += dt;
            for (auto& actor : slots_[scene_].actors) actor->Update(dt);
            slots_[scene_].rigs[size_t(rig_)].model->Update(dt);
            // AdvanceRigs is skipped while fading: the models go on moving, but the camera stays
            // where it was and no further rig starts.
            if (state_ == State::Fading) {
                if (elapsed_ >= duration_) Finish();
                return;
            }
            AdvanceRigs();
            return;
        case State::NextScene:
            // The switch takes an update of its own, whose dt is dropped; a Render before it still
            // draws the old scene.
            SwitchScene();
            state_ = State::Playing;
            return;
        case State::Idle:
        case State::Finished:
            return;
    }
}

void CutScene::Finish() {
    AppCursor_SetVisible(true);
    Release();
    state_ = State::Finished;
}

// The next rig when this one has run out; the next scene or the fade when
// the scene's time is up.
void CutScene::AdvanceRigs() {
    // The last rig has no successor and stays on until the scene ends. With rigs of 4 and 6
    // seconds, the second starts at the first update where rigTime_ reaches 4; rigTime_ then
    // restarts at 0 while elapsed_ runs on towards 10.
    if (rigTime_ >= slots_[scene_].rigs[size_t(rig_)].length &&
        rig_ + 1 < int(slots_[scene_].rigs.size()))
        NextCameraRig();
    FollowRig();
    // The Don's first scene plays its full length and cuts to the second without a fade; a last
    // scene of 10 seconds starts fading at 9.
    if (kind_ == Kind::DonDeath && scene_ == 0 && elapsed_ >= duration_)
        state_ = State::NextScene;
    else if (scene_ == lastScene_ && elapsed_ >= duration_ * (1.0f - kFadeShare))
        state_ = State::Fading;
}

bool CutScene::Load() {
    MainFramework* app = GetApplication();
    if (app) app->ShowLoadingScreen(0.0f, 1);
    if (kind_ == Kind::CityMovie || kind_ == Kind::FinalMovie) {
        const Company* company = GetGame().company.get();
        // -1 without a company or a current city. An id outside 0 to 2 plays nothing and still
        // counts as loaded.
        const int city = company && company->GetCity() ? company->GetCity()->GetId() : -1;
        if (kind_ == Kind::FinalMovie)
            PlayMovie(kFinalMoviePath);
        else if (city >= 0 && city < 3)
            PlayMovie(kCityMovies[city]);
        return true;
    }
    bool loaded = false;
    if (kind_ == Kind::SellOut) {
        loaded = LoadScene(kSellOutScene, slots_[0]) && PlaceCharacter(slots_[0]);
    } else if (kind_ == Kind::DonDeath) {
        loaded = LoadScene(kDonScene, slots_[0]) && LoadScene(kDonWaterScene, slots_[1]);
        lastScene_ = 1;
        // Rigs arrive in the file's clump order but play in order of animation name. Names compare
        // as text, so one ending in 10 comes before the same name ending in 2; equal names keep
        // the file's order.
        std::stable_sort(
            slots_[0].rigs.begin(), slots_[0].rigs.end(),
            [](const Rig& a, const Rig& b) { return CutScene_NameBefore(a.anim, b.anim); });
    }
    if (app) app->ShowLoadingScreen(1.0f, 1);
    // SetupCamera adds the camera to the first slot's world, so it runs only after a good load.
    return loaded && SetupCamera();
}

// Waits on the main thread while the movie plays; the first two seconds
// cannot be skipped.
void CutScene::PlayMovie(const std::string& path) {
    MainFramework* app = GetApplication();
    if (!::PlayMovie((GetDataDirectory() + path).c_str())) return;
    bool quitting = false;
    for (int waits = 0; GetMovieStatus() != 0; ++waits) {
        WaitForMovie(kMovieWait);
        if (!app) continue;
        if (app->input) app->input->Update(0.0f);
        // Skips the first 19 passes; the stop test is first reached with waits at 19, after the
        // twentieth wait.
        if (waits + 1 < kUnstoppableWaits) continue;
        // The call stands left of the || so that messages are pumped on each of these passes, even
        // once quitting is set.
        quitting = app->PumpMessages() == 1 || quitting;
        if (MovieStopAsked(*app, quitting)) StopMovie();
    }
    if (app && app->input) app->input->Flush();
}

bool CutScene::LoadScene(const char* name, Slot& slot) {
    slot.file.reset(RWSfile::Load(name, 0));
    if (!slot.file || slot.file->worlds.empty()) return false;
    slot.world = slot.file->worlds.front();
    // Update indexes the current rig without a check, so a scene with no rig, or with no running
    // time, is refused here.
    return SetupScene(slot) && !slot.rigs.empty() && RigsDuration(slot.rigs) > 0.0f;
}

// Every clump becomes a model; the plan decides its animations, and those
// whose matched animation moves a camera are the scene's rigs.
bool CutScene::SetupScene(Slot& slot) {
    RWSfile& file = *slot.file;
    // Filled in the order of file.animations, so the plan's indices hold for the file as well;
    // models, clumps and plans run in step in the same way.
    std::vector<CutSceneAnimRef> anims;
    for (const RtKeyAnim* anim : file.animations)
        anims.push_back({AnimationName(file, anim), RtKeyAnim_CountNodes(anim)});
    std::vector<std::unique_ptr<SceneModel>> models;
    std::vector<CutSceneClumpRef> clumps;
    for (RpClump* clump : file.clumps) {
        auto model = std::make_unique<SceneModel>();
        if (!model->Init(clump)) return false;
        clumps.push_back(
            {GetClumpNameOrEmpty(clump), model->boneTree ? model->boneTree->nodeCount : -1});
        models.push_back(std::move(model));
    }
    const std::vector<CutSceneClumpPlan> plans = CutScene_PlanScene(clumps, anims);
    for (size_t c = 0; c < models.size(); ++c) {
        SceneModel& model = *models[c];
        const CutSceneClumpPlan& plan = plans[c];
        for (size_t i = 0; i < plan.anims.size(); ++i)
            model.AddAnim(plan.names[i], file.animations[size_t(plan.anims[i])]);
        const std::string lower = CutScene_Lower(clumps[c].name);
        // A morph animation goes to a clump whose name it begins with, letter case ignored:
        // "head_talk" goes to "Head".
        for (const auto& [name, morph] : file.deltaAnimationMap)
            if (StartsWith(CutScene_Lower(name), lower)) model.AddMorphAnim(name, morph);
        RpWorld_AddClump(slot.world, model.clump);
        // A rig has at least one name, as the plan sets the flag only on a name match. Its
        // animation waits for StartRig. The model reference outlives the move, since it names the
        // object and not the pointer.
        if (plan.rig) {
            const std::string first = CutScene_Lower(plan.names.front());
            slot.rigs.push_back({std::move(models[c]), first, model.GetAnimLength(first)});
            continue;
        }
        if (!plan.names.empty()) {
            SceneModel::PlayRequest play;
            play.name = CutScene_Lower(plan.names.front());
            model.PlayAnim(play);
        }
        slot.actors.push_back(std::move(models[c]));
    }
    return true;
}

// The character stands at the locator with its hips on it.
bool CutScene::PlaceCharacter(Slot& slot) {
    RwXform* locator = slot.file->FindLocator(kCharacterLocator);
    RWSfile* file = RWSfile::Load(kSellOutCharacter, 0);
    // Owned before the checks, so that a failed return still leaves the file for Release to free.
    if (file) characterFiles_.emplace_back(file);
    if (!locator || !file || file->clumps.empty()) return false;
    auto model = std::make_unique<SceneModel>();
    if (!model->Init(file->clumps.front()) || !model->clump->xform) return false;
    RwXform* hips = FindClumpXformByName(model->clump, kHipsBone);
    if (!hips) return false;
    // The root goes to the locator less the offset from root to hips, measured before the
    // character is moved or animated. With the locator at height 5 and the hips 1 above the root,
    // the root is put at 4.
    RwXformMatrix place = *RwXform_GetWorldMatrix(locator);
    const RwVec3 hipsAt = RwXform_GetWorldMatrix(hips)->pos;
    const RwVec3 rootAt = RwXform_GetWorldMatrix(model->clump->xform)->pos;
    place.pos.x -= hipsAt.x - rootAt.x;
    place.pos.y -= hipsAt.y - rootAt.y;
    place.pos.z -= hipsAt.z - rootAt.z;
    SetXformWorldMatrix(model->clump->xform, &place, RW_COMBINE_REPLACE);
    RpWorld_AddClump(slot.world, model->clump);
    if (!file->animations.empty()) {
        const std::string name = AnimationName(*file, file->animations.front());
        const std::string key = name.empty() ? "anim0" : CutScene_Lower(name);
        model->AddAnim(key, file->animations.front());
        SceneModel::PlayRequest play;
        play.name = key;
        model->PlayAnim(play);
    }
    slot.actors.push_back(std::move(model));
    return true;
}

bool CutScene::SetupCamera() {
    camera_.reset(RwCamera_Create());
    if (!camera_) return false;
    if (RwXform* frame = RwXform_Create()) RwAttachable_SetXform(&camera_->object, frame);
    MainFramework* app = GetApplication();
    if (app && app->video) {
        camera_->frameBuffer = app->video->GetFrameRaster();
        camera_->depthBuffer = app->video->GetDepthRaster();
    }
    RwCamera_SetNearClip(camera_.get(), kNearClip);
    RwCamera_SetFarClip(camera_.get(), kFarClip);
    const float width = float(std::max(1, Ui_ScreenWidth()));
    const float height = float(std::max(1, Ui_ScreenHeight()));
    // The tangent of 35 degrees is about 0.70, which fixes the view at 70 degrees across. The
    // height follows the window's shape: 1600 by 900 gives about 0.39.
    const float half = std::tan(kHalfAngle * kPi / 180.0f);
    const RwVec2 window{half, half * height / width};
    RwCamera_SetViewWindow(camera_.get(), &window);
    if (!camera_->object.xform) return false;
    RpWorld_AddCamera(slots_[0].world, camera_.get());
    return true;
}

// Needs scene_ set already, as the duration is summed from that slot's rigs.
void CutScene::StartScene() {
    rig_ = 0;
    duration_ = GetSceneDuration();
    elapsed_ = 0.0f;
    StartRig();
}

void CutScene::StartRig() {
    Rig& current = slots_[scene_].rigs[size_t(rig_)];
    current.model->ClearAnims();
    SceneModel::PlayRequest play;
    play.name = current.anim;
    current.model->PlayAnim(play);
    rigTime_ = 0.0f;
    // Placed at once, so that the next frame is not seen from the previous rig's position.
    FollowRig();
}

void CutScene::FollowRig() {
    if (!camera_ || !camera_->object.xform) return;
    if (const RwXformMatrix* m = RigMatrix(*slots_[scene_].rigs[size_t(rig_)].model)) {
        RwXformMatrix place = *m;
        SetXformWorldMatrix(camera_->object.xform, &place, RW_COMBINE_REPLACE);
    }
}

void CutScene::NextCameraRig() {
    ++rig_;
    StartRig();
}

void CutScene::SwitchScene() {
    // The camera must leave the old world while scene_ still names it.
    if (camera_) RpWorld_RemoveCamera(slots_[scene_].world, camera_.get());
    scene_ = 1;
    if (camera_) RpWorld_AddCamera(slots_[scene_].world, camera_.get());
    StartScene();
}

void CutScene::StartSting() {
    const char* name = kind_ == Kind::DonDeath ? kDonSting : kGameOverSting;
    // Two plays for the Don, one otherwise. The first is used up below, and what is left is for
    // ReplaySting.
    stingPlaysLeft_ = kind_ == Kind::DonDeath ? 2 : 1;
    sting_ = gMusicManager ? gMusicManager->OpenStream(name) : nullptr;
    if (!sting_) return;
    sting_->Play(false);
    --stingPlaysLeft_;
}

// A sting that has played out stands stopped; it plays again from here, on
// the main thread. (A finished callback's record may be run by the music
// worker after the cut-scene is gone, so none is registered.)
void CutScene::ReplaySting() {
    constexpr int kStopped = 1;
    if (!sting_ || stingPlaysLeft_ <= 0 || sting_->GetState() != kStopped) return;
    --stingPlaysLeft_;
    sting_->Rewind();
    sting_->Play(false);
}

// Models go first, since their world and most of their clumps come from the slot's file; the final
// assignment then drops the file.
void CutScene::ReleaseSlot(Slot& slot) {
    for (Rig& r : slot.rigs) ReleaseModel(r.model);
    for (auto& actor : slot.actors) ReleaseModel(actor);
    slot.rigs.clear();
    slot.actors.clear();
    slot = Slot{};
}

// The camera goes while its world still exists, and the character files go last, as an actor in
// the first slot may use a clump from them. A second call finds everything empty and does nothing.
void CutScene::Release() {
    if (sting_) {
        sting_->Stop();
        --sting_->referenceCount;
        sting_ = nullptr;
    }
    camera_.reset();
    for (Slot& slot : slots_) ReleaseSlot(slot);
    characterFiles_.clear();
}

// What the picture leaves of the height is split between two bars, which grow over kSlideTime. A
// 1300 by 900 window has a picture about 700 high, so each bar ends at 100 and is 50 after half a
// second. A window too flat for the picture gets none.
float CutScene::LetterboxBar(float width, float height, float sinceStart) {
    const float bar = std::max(0.0f, (height - width * kPictureShare) * 0.5f);
    return bar * std::clamp(sinceStart / kSlideTime, 0.0f, 1.0f);
}

// For a scene of 20 seconds the fade takes the last 2: alpha is 0 up to 18, about 127 at 19 and
// 255 from 20 on. A scene without length is black at once, which also avoids dividing by zero.
float CutScene::FadeAlpha(float sceneDuration, float sinceStart) {
    const float fadeTime = sceneDuration * kFadeShare;
    if (fadeTime <= 0.0f) return 255.0f;
    const float into = sinceStart - (sceneDuration - fadeTime);
    return std::clamp(into * 255.0f / fadeTime, 0.0f, 255.0f);
}

void CutScene::Render(RwCamera* target) {
    if (!target) return;
    const RwColour32 black{0, 0, 0, 255};
    RwCamera_Clear(target, &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    // After Release the camera is gone whatever the state says, so this test also keeps the
    // cleared world pointer from being drawn.
    if (state_ == State::Finished || state_ == State::Loading || !camera_) return;
    if (RwCamera_BeginUpdate(camera_.get())) {
        RpWorld_Render(slots_[scene_].world);
        RwCamera_EndUpdate(camera_.get());
    }
    if (!RwCamera_BeginUpdate(target)) return;
    DrawLetterbox(target);
    if (state_ == State::Fading) DrawFadeOut(target);
    RwCamera_EndUpdate(target);
}

void CutScene::DrawLetterbox(RwCamera* target) const {
    const float width = float(Ui_ScreenWidth()), height = float(Ui_ScreenHeight());
    // elapsed_ restarts with each scene, so the bars slide in again for the Don's second one.
    const float bar = LetterboxBar(width, height, elapsed_);
    if (bar <= 0.0f) return;
    DrawColourRect(target, 0.0f, 0.0f, width, bar, kBlack);
    DrawColourRect(target, 0.0f, height - bar, width, bar, kBlack);
}

void CutScene::DrawFadeOut(RwCamera* target) const {
    const uint8_t fade[4] = {0, 0, 0, uint8_t(FadeAlpha(duration_, elapsed_))};
    DrawColourRect(target, 0.0f, 0.0f, float(Ui_ScreenWidth()), float(Ui_ScreenHeight()), fade);
}
