#pragma once

// The title scene on the generated files: the application over the shell's
// video on the recording device at 800 x 600, both style guides, the render
// layers, a sound manager whose sounds keep what they were told, and the
// scene's random draws scripted by the test (0 once the script runs out).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/app/main_framework.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_instance.h"
#include "game/screens/title_scene.h"
#include "tests/framework/app/shell_fixture.h"
#include "tools/mkdata/title_scene_data.h"

namespace title_scene_test {

// A sound that keeps what it was last told and plays nothing.
class KeptSound : public SoundInstance {
public:
    KeptSound(const std::string& soundName, bool threeD)
        : SoundInstance(nullptr, soundName), name(soundName), is3D(threeD) {}
    SoundInstance* Duplicate() override { return nullptr; }
    void Play() override { playing = true; }
    void PlayLooped() override { playing = looped = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    void SetVolume(float value) override { volume = value; }
    void SetPosition(const RwVec3* value) override { position = *value; }
    void SetVelocity(const RwVec3* value) override { velocity = *value; }
    void SetMinDistance(float value) override { nearDistance = value; }
    void SetMaxDistance(float value) override { farDistance = value; }

    std::string name;
    bool is3D = false;
    bool playing = false;
    bool looped = false;
    float volume = -1.0f;
    RwVec3 position{};
    RwVec3 velocity{};
    float nearDistance = -1.0f;
    float farDistance = -1.0f;

protected:
    bool Reload() override { return true; }
};

class KeptSounds : public NullSoundManager {
public:
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        loaded.push_back(std::make_unique<KeptSound>(name, is3D));
        return loaded.back().get();
    }
    void SetListener(const RwXformMatrix* matrix) override {
        listener = *matrix;
        ++listenerSets;
    }
    void SetListenerVelocity(const RwVec3* velocity) override { listenerVelocity = *velocity; }
    void SetDistanceFactor(float factor) override { distanceFactor = factor; }

    std::vector<std::unique_ptr<KeptSound>> loaded;
    RwXformMatrix listener{};
    int listenerSets = 0;
    RwVec3 listenerVelocity{1.0f, 1.0f, 1.0f};
    float distanceFactor = -1.0f;
};

// The set-up's draws on the generated files: the girl's timer, then five
// for each seagull; a car takes eight (timer, speed, model, wheels, plates,
// paint).
inline constexpr int kSetUpDraws = 1 + 6 * 5;
inline constexpr int kCarDraws = 8;

// The draws the scene takes next, in order.
std::deque<uint32_t>& Script();

class TitleSceneTest : public app_test::VideoShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A scene read at that local time (a plain day of 2007 by default), its
    // first draw (the cars' direction) taken from the script.
    TitleScene& Make(const win32::SYSTEMTIME& now = Day(2007, 6, 14));
    // Made and set up; a failure when the set-up fails.
    TitleScene& Ready(const win32::SYSTEMTIME& now = Day(2007, 6, 14));
    static win32::SYSTEMTIME Day(uint16_t year, uint16_t month, uint16_t day);
    // Updates with a fixed step, the total time running on from `total`.
    void Run(float seconds, float dt = 0.05f);
    // The scene's pieces written again with some left out.
    void WriteScene(const MkdataTitleScenePieces& pieces);
    // A logo of 256 x 128 and its mask, which the title screen's data brings.
    void WriteLogo();

    MainFramework* app = nullptr;
    KeptSounds sounds;
    std::unique_ptr<TitleScene> scene;
    float total = 0.0f;
};

inline float Length(const RwVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline RwVec3 Minus(const RwVec3& a, const RwVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The draw that gives the fraction r (within 1 / 65535).
inline uint32_t DrawOf(float r) { return static_cast<uint32_t>(r * 65535.0f + 0.5f); }

}  // namespace title_scene_test
