#pragma once

// The chopper game's units on the recording device over the generated data:
// an empty world of their own, small UFO models written by the test, loop
// sounds that keep what they were told, and the mini-games' draws scripted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_instance.h"
#include "framework/scene/rws_file.h"
#include "tests/game/minigames/scripted_draws.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/vector_expect.h"
#include "tools/mkdata/scene_writers.h"

namespace chopper_test {

using test::ExpectNear;

// A sound that plays nothing and keeps what it was last told; its
// duplicates are kept by the sound they came from.
class LoopSound : public SoundInstance {
public:
    LoopSound() : SoundInstance(nullptr, "helicopter/UFOLoop") {}
    SoundInstance* Duplicate() override {
        copies.push_back(std::make_unique<LoopSound>());
        return copies.back().get();
    }
    void Play() override { playing = true; }
    void PlayLooped() override { playing = looped = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    void SetVolume(float value) override { volume = value; }
    float GetVolume() override { return volume; }
    void SetPosition(const RwVec3* value) override { position = *value; }
    void SetVelocity(const RwVec3* value) override { velocity = *value; }
    void SetMinDistance(float value) override { nearDistance = value; }
    void SetMaxDistance(float value) override { farDistance = value; }

    bool playing = false;
    bool looped = false;
    float volume = -1.0f;
    float nearDistance = -1.0f;
    float farDistance = -1.0f;
    RwVec3 position{};
    RwVec3 velocity{};
    std::vector<std::unique_ptr<LoopSound>> copies;

protected:
    bool Reload() override { return true; }
};

class ChopperTest : public shop_test::ShopTest, protected minigames_test::ScriptedDraws {
protected:
    // The test's UFO file: "ufo" of one part, "ufodead" of the parts below
    // plus one kept with the body and one without a name.
    static constexpr char kUfoFile[] = "Tests/chopper_ufo.rws";
    static constexpr const char* kDeadParts[] = {"dome", "ring", "base"};

    void SetUp() override {
        ShopTest::SetUp();
        ScriptDraws();
        const RwBounds3 box{{-2000.0f, -500.0f, -2000.0f}, {2000.0f, 500.0f, 2000.0f}};
        world = RpWorld_Create(&box);
        ASSERT_NE(world, nullptr);
        WriteUfoFile();
        ufoFile = RWSfile::Load(kUfoFile, 0);
        ASSERT_NE(ufoFile, nullptr);
    }
    void TearDown() override {
        if (ufoFile) ufoFile->Release();
        if (world) RpWorld_Destroy(world);
        StopScriptedDraws();
        ShopTest::TearDown();
    }

    static mkdata::AtomicSpec Part(const std::string& name, float x, float y, float z) {
        return {name,      x,       y,       z,      {{-0.5f, -0.5f, 0.5f, 0.5f, 0.0f}},
                "mat_ufo", nullptr, nullptr, nullptr};
    }
    static mkdata::SceneWriter Model(const std::string& name,
                                     const std::vector<mkdata::AtomicSpec>& parts) {
        return mkdata::BuiltClump([name, parts] {
            RpClump* clump = mkdata::BuildClump({name, {}, {}, {}});
            for (const mkdata::AtomicSpec& part : parts)
                if (clump && !mkdata::AddQuadAtomic(clump, part)) {
                    RpClump_Destroy(clump);
                    return static_cast<RpClump*>(nullptr);
                }
            return clump;
        });
    }
    void WriteUfoFile() {
        std::vector<mkdata::AtomicSpec> dead = {Part("obj_mini_helidead", 0, 0, 0),
                                                Part("", 0, -1, 0)};
        for (const char* part : kDeadParts) dead.push_back(Part(part, 1, 0, 0));
        ASSERT_TRUE(mkdata::WriteSceneFile(
            DataPath(OnDisk(kUfoFile)),
            {mkdata::GroupStart("ufo"), Model("ufo", {Part("hull", 0, 0, 0)}), mkdata::GroupEnd(),
             mkdata::GroupStart("ufodead"), Model("ufodead", dead), mkdata::GroupEnd()}));
    }

    static int ClumpsIn(RpWorld* in) {
        int count = 0;
        RpWorld_ForAllClumps(
            in,
            [](RpClump* clump, void* n) {
                ++*static_cast<int*>(n);
                return clump;
            },
            &count);
        return count;
    }

    RpWorld* world = nullptr;
    RWSfile* ufoFile = nullptr;
    LoopSound loop;
};

}  // namespace chopper_test
