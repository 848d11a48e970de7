/*
 * Runs the sound manager on a test output device and compares the mixed samples with worked-out
 * values. A test writes a wave of one constant value, plays it by name, and mixes a number of
 * frames, so the first sample shows which sounds are heard and how loud. Sounds that a test loads
 * or opens itself stay counted until it lowers their reference count, while the manager deletes
 * played ones once they have ended. Streams also need their workers run between mixes. The last
 * tests cover wave parsing and the making and ending of managers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_volume.h"
#include "framework/app/streamed_sound.h"
#include "framework/app/wave_file.h"
#include "framework/services/load_failures.h"
#include "tests/framework/app/sound_fixture.h"

namespace app_test {
namespace {

// A mono 22050-Hz wave of 100 samples whose format chunk says otherwise.
std::string WaveWithFormat(uint16_t tag, uint16_t channels, uint16_t block, uint16_t bits) {
    std::string bytes = Mkdata_WaveFormatChunk(1, 22050, 16);
    // The fields lie at bytes 0, 2, 12 and 14 of the chunk, low byte first. Only the low bytes are
    // written, so the values must stay below 256; the high bytes are already 0 from the valid
    // format underneath.
    bytes[0] = static_cast<char>(tag);
    bytes[2] = static_cast<char>(channels);
    bytes[12] = static_cast<char>(block);
    bytes[14] = static_cast<char>(bits);
    return Mkdata_RiffBytes({{"fmt ", bytes}, {"data", ConstantSamples(1, 100)}});
}

// What a sample becomes under an attenuation in hundredths of a decibel: the factor is 10 to the
// power of attenuation / 2000. For 16000, -312 gives about 11172 and -5904 gives 18.
int16_t Scaled(int16_t value, int32_t attenuation) {
    return static_cast<int16_t>(std::lround(value * std::pow(10.0, attenuation / 2000.0)));
}

TEST(SoundVolumeTest, MasterTimesVolumeGivesTheAttenuation) {
    struct Case {
        float master;
        float volume;
        int32_t attenuation;
    };
    // Only the product counts, so 0.5 gives -312 from either side. A product of 0 gives the floor
    // of -10000, and a product of 2 stays at 0, as there is no gain above full volume.
    const Case cases[] = {{1, 1, 0},      {0.5f, 1, -312}, {1, 0.5f, -312}, {0.1f, 1, -5904},
                          {0, 1, -10000}, {1, 0, -10000},  {2, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundVolume_Attenuation(c.master, c.volume), c.attenuation) << c.master;
}

TEST_F(SoundTest, EffectsFollowTheEffectsMasterAndStreamsTheirOwn) {
    WriteConstant("Beep", 16000, 2000);
    // The two masters differ widely, so the level alone tells which one was applied: about 11172
    // for effects and 18 for music.
    manager->SetSfxVolume(0.5f);
    manager->SetMusicVolume(0.1f);
    SoundInstance* beep = manager->PlayOnce("Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(Mix(1)[0], Scaled(16000, -312), 2);
    // Each sound is stopped before the next starts, or the mix would hold the sum of both.
    beep->Stop();
    StreamedSound* music = manager->PlayStream("Beep", true, false);
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(Mix(1)[0], Scaled(16000, -5904), 2);
    music->Stop();
    // The last argument picks the master volume: with true the stream follows the effects, with
    // false the music.
    StreamedSound* effect = manager->PlayStream("Beep", true, true);
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(Mix(1)[0], Scaled(16000, -312), 2);
    // A new master volume reaches the sounds already playing.
    manager->SetSfxVolume(1.0f);
    EXPECT_EQ(Mix(1)[0], 16000);
    EXPECT_FLOAT_EQ(manager->GetSfxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetMusicVolume(), 0.1f);
}

TEST_F(SoundTest, PanRunsFromLeftToRight) {
    WriteConstant("Beep", 16000, 2000);
    SoundInstance* beep = manager->LoadSound("Beep", false);
    ASSERT_NE(beep, nullptr);
    beep->Play();
    // The mix interleaves left and right. Panning only weakens the far side: at 0.5 the left drops
    // by 5000 hundredths of a decibel, from 16000 to 51, while the right stays at 16000.
    const struct {
        float pan;
        int16_t left;
        int16_t right;
    } cases[] = {
        {-1, 16000, 0}, {0, 16000, 16000}, {1, 0, 16000}, {0.5f, Scaled(16000, -5000), 16000}};
    for (const auto& c : cases) {
        beep->SetPan(c.pan);
        const std::vector<int16_t> out = Mix(1);
        EXPECT_NEAR(out[0], c.left, 2) << c.pan;
        EXPECT_NEAR(out[1], c.right, 2) << c.pan;
    }
    beep->Stop();
    // LoadSound leaves the caller with a counted reference, which is given back here by hand.
    --beep->referenceCount;
}

TEST_F(SoundTest, APausedManagerPlaysSilentlyAndResumesOnlyWhatPlayed) {
    WriteConstant("A", 1000, 50000);
    // B is never started. Its value of 100 would show up in the sum if the resume started it by
    // mistake.
    WriteConstant("B", 100, 50000);
    SoundInstance* a = manager->LoadSound("A", false);
    SoundInstance* b = manager->LoadSound("B", false);
    ASSERT_TRUE(a && b);
    a->PlayLooped();
    manager->SetPaused(true);
    EXPECT_EQ(Mix(1)[0], 0);
    EXPECT_FALSE(a->IsPlaying());
    // Played during the pause: silent now, heard after the resume.
    SoundInstance* c = manager->PlayOnce("A");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Mix(1)[0], 0);
    manager->SetPaused(false);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());  // stopped by its holder before the pause
    // The looped sound and the one played during the pause give 1000 each; with B it would be
    // 2100. All waves are 50000 samples long, so none has run out by now.
    EXPECT_EQ(Mix(1)[0], 2000);
    for (SoundInstance* held : {a, b}) {
        held->Stop();
        --held->referenceCount;
    }
}

TEST_F(SoundTest, TheSameNameOverlapsThroughDuplicatesUntilAllAreGone) {
    WriteConstant("Beep", 1000, 100);
    SoundInstance* first = manager->PlayOnce("Beep");
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(tree.path("Sound/Beep.wav"));
    // The file is gone: the second is a duplicate of the first.
    SoundInstance* second = manager->PlayOnce("Beep");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Two instances of 1000 each add up, which shows that the second call did not just restart the
    // first.
    EXPECT_EQ(Mix(1)[0], 2000);
    Mix(200);
    // This has to be asked before the update, which deletes both instances and leaves the two
    // pointers dangling.
    EXPECT_FALSE(first->IsPlaying());
    manager->Update(0.0f);
    // Both were given back and ended: deleted, so the name is read again.
    EXPECT_EQ(manager->PlayOnce("Beep"), nullptr);
}

TEST_F(SoundTest, ThreeDSoundsArePlacedWithTheSceneXMirrored) {
    WriteConstant("Hum", 16000, 5000);
    const float right[3] = {-2.0f, 0.0f, 0.0f};  // the scene's -x is the device's +x
    SoundInstance* hum = manager->PlayWith("Hum", right, 1.0f, 10.0f);
    ASSERT_NE(hum, nullptr);
    std::vector<int16_t> out = Mix(1);
    EXPECT_EQ(out[0], 0);
    // The sound is 2 away with a minimum distance of 1, so it is heard at half level: 16000
    // becomes 8000, all of it on the right.
    EXPECT_NEAR(out[1], 8000, 1);
    const float far[3] = {0.0f, 0.0f, 20.0f};
    EXPECT_NE(manager->PlayWith("Hum", far, 1.0f, 10.0f), nullptr);  // muted beyond its maximum
    out = Mix(1);
    // The second sound, 20 away with a maximum of 10, is created but adds nothing, so the level is
    // still that of the first alone.
    EXPECT_NEAR(out[1], 8000, 1);
}

TEST_F(SoundTest, StreamsUseEightSegmentsOfThreeEighthsOfASecond) {
    WriteConstant("Long", 500, 100000, 2);
    StreamedSound* stream = manager->OpenStream("Long", false, true);
    ASSERT_NE(stream, nullptr);
    // Stereo at 22050 Hz with 16 bits is 88200 bytes a second, and three eighths of that are
    // 33075. Cut down to whole frames of 4 bytes this is 33072, and eight segments make 264576.
    EXPECT_EQ(stream->SegmentSize(), 33072u);
    EXPECT_EQ(stream->BufferSize(), 264576u);
    --stream->referenceCount;
}

TEST_F(SoundTest, AShortLoopedStreamRepeatsAndAnUnloopedOneEndsInSilence) {
    WriteConstant("Short", 700, 11025);  // half a second
    StreamedSound* looped = manager->PlayStream("Short", true, true);
    ASSERT_NE(looped, nullptr);
    // One second is twice the wave's length, so the value read next comes from a repeat.
    Mix(22050);
    EXPECT_EQ(Mix(1)[0], 700);
    looped->Stop();

    // Held, so the update pass keeps it once it stops.
    StreamedSound* once = manager->OpenStream("Short", false, true);
    ASSERT_NE(once, nullptr);
    once->Play();
    // The wave has 11025 frames, so after 16000 the cursor is in the silence written behind the
    // data.
    Mix(16000);
    EXPECT_EQ(Mix(1)[0], 0);
    // Refilled segment by segment by the notification worker, it stops once
    // its data has played: within the ring's length.
    for (uint32_t frames = 0; frames < 8 * 8268 && once->IsPlaying(); frames += 2048) {
        // A mono segment is 8268 frames. Steps of 2048 let the worker run several times within
        // each segment, before the cursor can overtake it.
        Mix(2048);
        RunWorkers();
    }
    EXPECT_FALSE(once->IsPlaying());
    // The reference held since OpenStream is what kept the pointer valid for the IsPlaying calls
    // above.
    --once->referenceCount;
}

TEST_F(SoundTest, ANotificationWithTheCursorInTheNextSegmentIsIgnored) {
    // Three seconds of 100, then three of 900: the ring first holds the 100s.
    WriteSound(
        "Two.wav",
        Mkdata_RiffBytes({{"fmt ", Mkdata_WaveFormatChunk(1, 22050, 16)},
                          {"data", ConstantSamples(100, 66144) + ConstantSamples(900, 66144)}}));
    // The mono ring holds 8 * 8268 = 66144 frames, exactly the part of the file with the value
    // 100. A 900 can only be heard after a refill.
    StreamedSound* stream = manager->PlayStream("Two", false, true);
    ASSERT_NE(stream, nullptr);
    {
        // As the notification thread calls it; the cursor is at 0, inside
        // the segment to be written next.
        CriticalSectionHold hold(manager->Lock());
        // Refill expects its caller to hold the manager's lock. Writing now would overwrite the
        // segment being played, so the call must leave the ring as it is.
        stream->Refill();
    }
    EXPECT_EQ(Mix(1)[0], 100);
    // Once the cursor has left the first segment, the worker writes it anew.
    Mix(stream->SegmentSize() / 2);
    RunWorkers();
    // SegmentSize is in bytes, so half of it is 8268 mono frames. With the 1 and 8268 frames mixed
    // so far, these 57874 bring the total to 66143, one short of the ring's end.
    Mix(66144 - stream->SegmentSize() / 2 - 2);
    EXPECT_EQ(Mix(1)[0], 100);  // the ring's last frame
    EXPECT_EQ(Mix(1)[0], 900);  // the first again, refilled
}

TEST_F(SoundTest, BadWaveFilesPlayNothing) {
    const std::string format = Mkdata_WaveFormatChunk(1, 22050, 16);
    const std::string samples = ConstantSamples(1, 100);
    std::string notRiff = Mkdata_RiffBytes({{"fmt ", format}, {"data", samples}});
    // Byte 0 begins the RIFF tag, and byte 8, after the tag and the size, begins WAVE.
    notRiff[0] = 'X';
    std::string notWave = Mkdata_RiffBytes({{"fmt ", format}, {"data", samples}});
    notWave[8] = 'X';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no RIFF", notRiff},
        {"no WAVE", notWave},
        {"fmt over 40 bytes",
         Mkdata_RiffBytes({{"fmt ", format + std::string(26, '\0')}, {"data", samples}})},
        {"no data", Mkdata_RiffBytes({{"fmt ", format}})},
        {"no fmt", Mkdata_RiffBytes({{"data", samples}})},
        {"block alignment 0", WaveWithFormat(1, 1, 0, 16)},
        {"not PCM", WaveWithFormat(3, 1, 2, 16)},
        {"no channels", WaveWithFormat(1, 0, 2, 16)},
        {"three channels", WaveWithFormat(1, 3, 6, 16)},
        {"12 bits", WaveWithFormat(1, 1, 2, 12)},
        {"empty", ""},
    };
    // Both ways of opening a file are tried, as a loaded sound and a stream must refuse the same
    // files.
    for (const auto& c : cases) {
        WriteSound("Bad.wav", c.bytes);
        EXPECT_EQ(manager->LoadSound("Bad", false), nullptr) << c.what;
        EXPECT_EQ(manager->OpenStream("Bad", false, true), nullptr) << c.what;
    }
    EXPECT_EQ(manager->PlayOnce("Missing"), nullptr);
    // Samples nobody could loop.
    WriteSound("Silent.wav", Mkdata_RiffBytes({{"fmt ", format}, {"data", ""}}));
    EXPECT_EQ(manager->OpenStream("Silent", true, true), nullptr);
}

// A wave file that opens but would play nothing, for its format or for want
// of samples, is named once, loaded or streamed, however often it is asked
// for.
TEST_F(SoundTest, AWaveThatOpensButPlaysNothingIsNamedOnce) {
    const std::string format = Mkdata_WaveFormatChunk(1, 22050, 16);
    const std::string samples = ConstantSamples(1, 100);
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"not PCM", WaveWithFormat(3, 1, 2, 16), "its format cannot be played"},
        {"three channels", WaveWithFormat(1, 3, 6, 16), "its format cannot be played"},
        {"12 bits", WaveWithFormat(1, 1, 2, 12), "its format cannot be played"},
        {"block alignment 0", WaveWithFormat(1, 1, 0, 16), "its format cannot be played"},
        {"no samples", Mkdata_RiffBytes({{"fmt ", format}, {"data", ""}}), "it holds no samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSound("Silent.wav", c.bytes);
        // All cases use the same name, and a failure is reported once per name. Without forgetting
        // it, the second case would capture nothing.
        ForgetLoadFailures();
        testing::internal::CaptureStderr();
        EXPECT_EQ(manager->LoadSound("Silent", false), nullptr);
        EXPECT_EQ(manager->OpenStream("Silent", true, true), nullptr);
        EXPECT_EQ(manager->OpenStream("Silent", false, false), nullptr);
        // Three requests were made above, and comparing the whole output also proves that there
        // was no second line.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot load the sound \"" + manager->PathOf("Silent") + "\": " + c.why + ".\n");
    }
    ForgetLoadFailures();
}

TEST(WaveFileTest, OddChunksArePaddedAndDataIsCutToTheFile) {
    test::TempTree tree;
    const std::string samples = ConstantSamples(3, 10);
    // The note chunk has 3 bytes and is followed by a pad byte. A reader that does not skip the
    // pad looks for the next chunk one byte early and misses the data.
    tree.write("odd.wav", Mkdata_RiffBytes({{"fmt ", Mkdata_WaveFormatChunk(1, 22050, 16)},
                                            {"note", "abc"},
                                            {"data", samples}}));
    WaveFile wave;
    ASSERT_EQ(wave.Open(tree.path("odd.wav").c_str()), 0);
    EXPECT_EQ(wave.DataSize(), 20u);
    uint8_t stored[kWaveFormatBytes];
    ASSERT_TRUE(wave.GetFormat(stored));
    EXPECT_EQ(WaveFormat_Decode(stored).nSamplesPerSec, 22050u);
    // The chunk in the file is shorter than the 40 bytes handed out, and the rest is filled with
    // zeros.
    EXPECT_EQ(stored[39], 0);
    uint8_t read[32] = {};
    uint32_t count = 0;
    // From offset 16 only 4 of the 20 bytes are left. Asking for 32 still succeeds, and the count
    // tells how many were read.
    EXPECT_TRUE(wave.Read(16, read, 32, &count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(read[0], 3);

    // A data size past the end of the file.
    std::string cut =
        Mkdata_RiffBytes({{"fmt ", Mkdata_WaveFormatChunk(1, 22050, 16)}, {"data", samples}});
    // Counted from the end there are 20 bytes of samples and then the 4 of the size, so the size
    // begins 24 bytes before the end. The change makes it claim 65535 bytes.
    cut[cut.size() - 24] = static_cast<char>(0xFF);  // the data chunk's size, low byte
    cut[cut.size() - 23] = static_cast<char>(0xFF);
    tree.write("cut.wav", cut);
    ASSERT_EQ(wave.Open(tree.path("cut.wav").c_str()), 0);
    EXPECT_EQ(wave.DataSize(), 20u);
    // This is the Windows result code for a file that was not found.
    EXPECT_EQ(static_cast<uint32_t>(wave.Open(tree.path("none.wav").c_str())), 0x80070002u);
}

TEST(SoundManagerTest, WithoutADeviceTheSilentManagerTakesOver) {
    // The first field makes the device refuse to open; the second, used further down, selects
    // manual mixing.
    const dsound::DirectSoundTestSetup refuse{true, false};
    dsound::DirectSound_SetTestSetup(&refuse);
    EXPECT_EQ(CreateSoundManager(nullptr), nullptr);
    dsound::DirectSound_SetTestSetup(nullptr);
    NullSoundManager silent;
    EXPECT_TRUE(silent.Update(0.2f));
    EXPECT_EQ(silent.PlayOnce("MenuSounds/SelectedBeep"), nullptr);
    EXPECT_EQ(silent.PlayStream("x", true, true), nullptr);
    EXPECT_EQ(silent.GetSfxVolume(), 0.0f);
    EXPECT_EQ(silent.GetMusicVolume(), 0.0f);

    // One manager at a time.
    const dsound::DirectSoundTestSetup manual{false, true};
    dsound::DirectSound_SetTestSetup(&manual);
    SoundManager* first = CreateSoundManager(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateSoundManager(nullptr), nullptr);
    // The place is free again only once the living manager is deleted, so this must come before
    // the next creation.
    delete first;
    SoundManager* again = CreateSoundManager(nullptr);
    EXPECT_NE(again, nullptr);
    delete again;
    dsound::DirectSound_SetTestSetup(nullptr);
}

TEST_F(SoundTest, HeldSoundsAndStreamsGoWithTheManager) {
    WriteConstant("Beep", 1000, 40000);
    SoundInstance* held = manager->LoadSound("Beep", true);
    ASSERT_NE(held, nullptr);
    held->PlayLooped();
    ASSERT_NE(manager->OpenStream("Beep", true, false), nullptr);
    ASSERT_NE(manager->PlayStream("Beep", false, true), nullptr);
    Mix(30000);
    // No reference was given back, and the looped sound is still playing. The manager has to free
    // them all the same, along with the stream that was never started.
    manager.reset();  // the sanitizers report what is left
}

}  // namespace
}  // namespace app_test
