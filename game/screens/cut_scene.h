#pragma once

// One playback of an end-of-game cut-scene: a city's movie (kind 1), the
// final movie (2), the sell-out scene with its character (3) or the Don's
// two scenes (4), each 3D scene seen through its camera rigs in turn under a
// letterbox, with a music sting, fading to black over its last tenth.

#include <memory>
#include <string>
#include <vector>

#include "framework/app/camera_frame.h"
#include "framework/scene/resource_owners.h"

class OggInterface;
class SceneModel;
struct RpWorld;
struct RwCamera;

class CutScene {
public:
    enum class Kind : int32_t {
        None = 0,
        CityMovie = 1,
        FinalMovie = 2,
        SellOut = 3,
        DonDeath = 4
    };
    enum class State : int32_t {
        Idle = 0,
        Loading = 1,
        Playing = 2,
        NextScene = 3,
        Fading = 4,
        Finished = 5
    };

    static constexpr const char* kSellOutScene = "CutScenes/Models/wld_cuts_sellout.rws";
    static constexpr const char* kSellOutCharacter = "CutScenes/Models/chr_cu01_bum.rws";
    static constexpr const char* kDonScene = "CutScenes/Models/wld_cuts_dondeath.rws";
    static constexpr const char* kDonWaterScene = "CutScenes/Models/wld_cuts_dondeath_water.rws";
    static constexpr const char* kGameOverSting = "Music/Druvo/Stings/Game Over";
    static constexpr const char* kDonSting = "Music/Druvo/Mini Games/Mafia Heist";
    static constexpr float kPictureShare = 0.53846157f;
    static constexpr float kSlideTime = 1.0f;
    // A movie cannot be stopped before this many of its 100 ms waits.
    static constexpr int kUnstoppableWaits = 20;

    // A camera rig: a model whose name-matched animation is a camera move.
    struct Rig {
        std::unique_ptr<SceneModel> model;
        std::string anim;
        float length = 0.0f;
    };

    CutScene();
    ~CutScene();
    CutScene(const CutScene&) = delete;
    CutScene& operator=(const CutScene&) = delete;

    // Stops the music and starts the load on the next update.
    void Start(Kind kind);
    void Update(float dt);
    // Into the camera's rasters (the main frame's in the program).
    void Render(RwCamera* target);
    // Everything the playback holds; the state is left as it is.
    void Release();

    // The sum of the current scene's rigs' first animations.
    float GetSceneDuration() const;
    // The bars' height each at that time since the scene started, for a
    // window of that size.
    static float LetterboxBar(float width, float height, float elapsed);
    // The fade's alpha at that time of a scene of that duration.
    static float FadeAlpha(float duration, float elapsed);

    Kind GetKind() const { return kind_; }
    State CurrentState() const { return state_; }
    // The scene slot (0, or 1 for the Don's second scene) playing, and the
    // last one the playback reaches.
    int CurrentScene() const { return scene_; }
    int LastScene() const { return lastScene_; }
    int CurrentRig() const { return rig_; }
    float SceneTime() const { return elapsed_; }
    RwCamera* Camera() const { return camera_.get(); }
    // What a scene slot holds: its camera rigs in play order, the other
    // models, and whether its scene file is still loaded.
    const std::vector<Rig>& SceneRigs(int slot) const { return slots_[slot].rigs; }
    const std::vector<std::unique_ptr<SceneModel>>& SceneActors(int slot) const {
        return slots_[slot].actors;
    }
    bool HoldsSceneFile(int slot) const { return slots_[slot].file != nullptr; }

private:
    struct Slot {
        SceneFileOwner file;
        RpWorld* world = nullptr;
        std::vector<Rig> rigs;
        std::vector<std::unique_ptr<SceneModel>> actors;
    };

    // False when a scene file cannot be read or set up.
    bool Load();
    void PlayMovie(const std::string& path);
    bool LoadScene(const char* name, Slot& slot);
    bool SetupScene(Slot& slot);
    bool PlaceCharacter(Slot& slot);
    bool SetupCamera();
    void Finish();
    void AdvanceRigs();
    void StartScene();
    void StartRig();
    void FollowRig();
    void NextCameraRig();
    void SwitchScene();
    void StartSting();
    void ReplaySting();
    void ReleaseSlot(Slot& slot);
    void DrawLetterbox(RwCamera* target) const;
    void DrawFadeOut(RwCamera* target) const;

    Kind kind_ = Kind::None;
    State state_ = State::Idle;
    Slot slots_[2];
    std::vector<SceneFileOwner> characterFiles_;
    WindowCameraOwner camera_;
    int scene_ = 0;
    int lastScene_ = 0;
    int rig_ = 0;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;  // since the current scene started
    float rigTime_ = 0.0f;
    OggInterface* sting_ = nullptr;
    int stingPlaysLeft_ = 0;
};
