#pragma once

// The host character who speaks through the tutorial box: the first clump
// of its scene file turned to face the camera and lowered into view, its
// first animation playing and its facial morphs driven by the file's
// "Expressions" element when it has one. It lives in a small world of its
// own and is drawn into the box's portrait and into other screens' panels.

#include "framework/scene/morph_track_player.h"
#include "framework/scene/render_target.h"
#include "framework/scene/scene_model.h"

class RWSfile;
struct RpLight;
struct RpWorld;
struct RwCamera;

class TutorialHost {
public:
    static constexpr const char* kFile = "Zedizovo/Models/chr_st02_zedizovo.rws";

    TutorialHost() = default;
    ~TutorialHost() { Release(); }
    TutorialHost(const TutorialHost&) = delete;
    TutorialHost& operator=(const TutorialHost&) = delete;

    // False, with nothing kept, when the file, its first clump or its first
    // animation is missing or the world cannot be made.
    bool Load();
    void Release();
    bool Loaded() const { return model_.clump != nullptr; }

    void Update(float dt) { model_.Update(dt); }
    // Draws the host into the target at that rectangle; false without a
    // host or target.
    bool RenderInto(RenderTarget& target, const RenderTargetRect& rect);
    RenderTarget& Portrait() { return portrait_; }
    RenderTarget& Panel() { return panel_; }
    SceneModel& Model() { return model_; }

private:
    RWSfile* file_ = nullptr;
    SceneModel model_;
    MorphTrackPlayer expressions_;
    RpWorld* world_ = nullptr;
    RwCamera* camera_ = nullptr;
    RpLight* sun_ = nullptr;
    RpLight* ambient_ = nullptr;
    RenderTarget portrait_;
    RenderTarget panel_;
};
