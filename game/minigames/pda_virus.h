#pragma once

// Mini-game 5: a virus takes over the player's organiser and must be beaten
// at its shooting game on the organiser's screen. Declining costs 500.00,
// losing 1000.00; winning pays nothing.

#include <cstdint>

#include "framework/app/text_key.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/pda_virus_battle.h"

class OggInterface;
struct RwCamera;
struct RwTex;

class PdaVirus : public MiniGameFrame {
public:
    enum class State : int32_t {
        kIntro = 1,
        kHowToSetUp = 3,
        kHowTo = 4,
        kPainting = 5,
        kPlay = 6,
        kResult = 7,
        kDeclined = 8,
        kResultShown = 9,
        kFinished = 10
    };
    static constexpr TextKey kTextDeclined{6912};
    static constexpr TextKey kTextVirusWon{6913};
    static constexpr TextKey kTextVirusLost{6914};
    static constexpr TextKey kTextVirusScore{6915};
    static constexpr TextKey kTextVirusHowTo{6916};
    static constexpr int kTextures = 7;

    PdaVirus() = default;
    ~PdaVirus() override;

    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return state_ == State::kFinished; }

    State CurrentState() const { return state_; }
    // The shooting game drawn on the organiser's screen.
    VirusBattle& Battle() { return battle_; }

private:
    friend class PdaVirusTestSeam;

    State state_ = State::kIntro;
    VirusBattle battle_;
    float resultTimer_ = 0.0f;
    bool lost_ = false;
    // Indexed as the battle's entity kinds: 0 the organiser picture.
    RwTex* textures_[kTextures] = {};
    OggInterface* music_ = nullptr;
    int hudFont_ = 0;

    void OpenMusic();
    void SetMusicVolume(float volume);
    void StartHowTo();
    void ShowResult();
    void ReleaseResources();
    void DrawPicture(RwCamera* camera) const;
    // Null: the virus's dark red.
    void DrawScreenArea(RwCamera* camera, const uint8_t* rgb) const;
    void DrawPlay(RwCamera* camera) const;
    void DrawSprite(RwCamera* camera, int texture, float x, float y) const;
};
