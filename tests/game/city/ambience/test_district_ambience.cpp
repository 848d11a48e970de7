// The district ambience through the city view on the generated Seattle: the
// seven loops opened from tones the test writes on the real sound manager
// (its device mixed by hand, its workers run by the test), their volumes by
// the camera's horizontal distance to each district's good-store locator,
// and their switching with the city's controls.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"
#include "framework/app/streamed_sound.h"
#include "framework/app/thread_messages.h"
#include "game/city/district_ambience.h"
#include "platform/dsound/dsound_test.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/sound_files.h"

namespace city_test {
namespace {

namespace layout = mkdata::city;

class AmbienceTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        // Tones of their own, so what plays is this test's.
        float frequency = 200.0f;
        for (int slot = 0; slot < DistrictAmbience::kSounds; ++slot, frequency += 50.0f)
            WriteTone(DistrictAmbience::SoundName(slot), frequency);
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        ThreadMessages_SetWorkersByCaller(true);
        sound = std::make_unique<SoundManager>();
        ASSERT_TRUE(sound->Open(nullptr));
        sound->SetPaused(false);
        savedSound = gSoundInterface;
        gSoundInterface = sound.get();
    }
    void TearDown() override {
        city.reset();
        gSoundInterface = savedSound;
        sound.reset();
        ThreadMessages_SetWorkersByCaller(false);
        dsound::DirectSound_SetTestSetup(nullptr);
        CityTest::TearDown();
    }

    void WriteTone(const std::string& name, float frequency) {
        const MkdataTone tone{22050, 1, 16, 0.5f, frequency};
        ASSERT_TRUE(Mkdata_WriteFile(DataPath("Sound/" + name + ".wav"), Mkdata_WaveBytes(tone)));
    }
    // The camera at the point, then the ambience's update.
    void HearFrom(const RwVec3& eye) {
        RwXformMatrix pose = CameraPose();
        pose.pos = eye;
        RwXform_Transform(city->Camera()->object.xform, &pose, RW_COMBINE_REPLACE);
        city->Ambience().Update(city->Camera());
    }
    StreamedSound* Sound(int slot) const { return city->Ambience().Sound(slot); }
    static RwVec3 Above(int site, float dx, float height) {
        return {layout::GoodStoreX(site) + dx, height, layout::StoreZ(site)};
    }

    std::unique_ptr<SoundManager> sound;
    SoundInterface* savedSound = nullptr;
};

TEST_F(AmbienceTest, EveryLoopOpensSilentAndPlayingUnderItsName) {
    LoadSeattle();
    for (int slot = 0; slot < DistrictAmbience::kSounds; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(Sound(slot), nullptr);
        EXPECT_STREQ(Sound(slot)->GetName(), DistrictAmbience::SoundName(slot));
        EXPECT_EQ(Sound(slot)->GetVolume(), 0.0f);
        EXPECT_TRUE(Sound(slot)->IsPlaying());
    }
    EXPECT_STREQ(DistrictAmbience::SoundName(0), "district ambience/%city_busy1");
    // Sites 4 and 5 share the industrial loop, 2 and 6 the residential one.
    EXPECT_STREQ(DistrictAmbience::SoundName(4), DistrictAmbience::SoundName(5));
    EXPECT_STREQ(DistrictAmbience::SoundName(2), DistrictAmbience::SoundName(6));
}

// Half loud over the locator, a quarter at 200, silent from 400, at any
// height of the camera.
TEST_F(AmbienceTest, TheVolumeFollowsTheHorizontalDistanceToTheGoodStoreLocator) {
    LoadSeattle();
    const struct {
        int site;
        float dx, height, volume;
    } cases[] = {
        {0, 0.0f, 50.0f, 0.5f},     {0, 0.0f, 900.0f, 0.5f},       {3, 0.0f, 0.0f, 0.5f},
        {2, 200.0f, 150.0f, 0.25f}, {5, -200.0f, 30.0f, 0.25f},    {1, 100.0f, 80.0f, 0.375f},
        {4, 400.0f, 150.0f, 0.0f},  {4, 399.0f, 150.0f, 0.00125f}, {1, 650.0f, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "site " << c.site << " dx " << c.dx << " up " << c.height);
        HearFrom(Above(c.site, c.dx, c.height));
        EXPECT_NEAR(Sound(c.site)->GetVolume(), c.volume, 1e-5f);
    }
}

// Off: every loop silent and stopped; on: playing again, still silent until
// the next update puts the distance volumes back.
TEST_F(AmbienceTest, TheCityControlsSilenceAndRestartEveryLoop) {
    LoadSeattle();
    HearFrom(Above(2, 0.0f, 100.0f));
    city->SetCityControlsActive(false);
    for (int slot = 0; slot < DistrictAmbience::kSounds; ++slot) {
        EXPECT_EQ(Sound(slot)->GetVolume(), 0.0f) << slot;
        EXPECT_FALSE(Sound(slot)->IsPlaying()) << slot;
    }
    city->SetCityControlsActive(true);
    for (int slot = 0; slot < DistrictAmbience::kSounds; ++slot) {
        EXPECT_TRUE(Sound(slot)->IsPlaying()) << slot;
        EXPECT_EQ(Sound(slot)->GetVolume(), 0.0f) << slot;
    }
    HearFrom(Above(2, 0.0f, 100.0f));
    EXPECT_NEAR(Sound(2)->GetVolume(), 0.5f, 1e-6f);
    // The seventh slot has no district in Seattle: it plays on, silent.
    EXPECT_TRUE(Sound(6)->IsPlaying());
    EXPECT_EQ(Sound(6)->GetVolume(), 0.0f);
}

TEST_F(AmbienceTest, WithoutTheFirstLoopTheUpdateChangesNothing) {
    RemoveData("Sound/" + std::string(DistrictAmbience::SoundName(0)) + ".wav");
    LoadSeattle();
    EXPECT_EQ(Sound(0), nullptr);
    ASSERT_NE(Sound(1), nullptr);
    HearFrom(Above(1, 0.0f, 100.0f));
    EXPECT_EQ(Sound(1)->GetVolume(), 0.0f);
    // The others still switch; the missing one is skipped.
    city->SetAmbientLifeVisible(false);
    EXPECT_FALSE(Sound(1)->IsPlaying());
}

// A district without its locator is heard from the origin; past the seventh
// district none has a sound, and the seven slots keep to their own.
TEST_F(AmbienceTest, ADistrictWithoutItsLocatorSitsAtTheOriginAndTheEighthHasNoSound) {
    LoadSeattle();
    for (const char* name : {"nowhere", "eighth", "ninth"})
        SKDistrictTestSeam::AddSite(city->Districts(), {name, 0, 0});
    city->Ambience().Init(&city->Districts(), city->File()->FindLocatorClump());
    ASSERT_EQ(city->Ambience().Positions().size(), 9u);
    for (size_t i = 6; i < 9; ++i) {
        EXPECT_EQ(city->Ambience().Positions()[i].x, 0.0f) << i;
        EXPECT_EQ(city->Ambience().Positions()[i].z, 0.0f) << i;
    }
    HearFrom({0.0f, 300.0f, 0.0f});
    EXPECT_NEAR(Sound(6)->GetVolume(), 0.5f, 1e-6f);
    HearFrom(Above(0, 0.0f, 100.0f));
    EXPECT_NEAR(Sound(0)->GetVolume(), 0.5f, 1e-6f);
    EXPECT_EQ(Sound(6)->GetVolume(), 0.0f);
}

}  // namespace
}  // namespace city_test
