#pragma once
// A girl who quits walks out of the shop under the letterbox bars, the
// camera following her, and the picture fades to black. No play; every key
// and button is swallowed.

#include <cstdint>

#include "engine/core/matrix.h"
#include "game/minigames/mini_game.h"

struct RwCamera;

class StaffWalkOut : public MiniGameFrame {
public:
    enum class State : int32_t {
        kIntro = 1,
        kToFloor = 2,
        kSetOff = 3,
        kFollow = 4,
        kFade = 6,
        kFinished = 7,
    };
    static constexpr float kFadeSeconds = 3.0f;
    static constexpr const char* kFloorSpot = "serve00";

    bool Update(float dt) override;
    bool Render() override;
    bool OnKey(KeyboardDevice*, int, bool) override { return true; }
    bool OnMouse(MouseDevice*, int, int, int, int, int) override { return true; }
    bool IsFinished() override { return state_ == State::kFinished; }

    State CurrentState() const { return state_; }
    // The shop's camera the walk is watched through, borrowed.
    RwCamera* Camera() const { return camera_; }

private:
    friend class StaffWalkOutTestSeam;

    State state_ = State::kIntro;
    float sceneStart_ = 0.0f;
    RwCamera* camera_ = nullptr;  // the shop's, borrowed
    RwXformMatrix savedCameraMatrix_{};

    void Begin();
    void SetOff();
    void LookAtHer();
    void RenderShop(RwCamera* through, bool bars);
};
