// The movie player on the recording device: the textures a movie's frames go
// into, their draw, and the player's states with movies written at test time.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "framework/app/movie_player.h"
#include "framework/app/movie_sound.h"
#include "framework/app/movie_textures.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_manager.h"
#include "platform/dsound/dsound_test.h"
#include "tests/support/file_fixture.h"
#include "tests/support/movie_data.h"
#include "tests/support/recording_backend.h"

using namespace d3d9;

namespace {

// The player's hooks are plain function pointers without a context argument, so the device they
// hand out has to be a global. OpenDevice sets it and TearDown clears it.
IDirect3DDevice9* gDevice = nullptr;
IDirect3DDevice9* TestDevice() { return gDevice; }
const MoviePlayerHooks kTestHooks = {TestDevice, nullptr, nullptr};

// Samples the movie thread hands the sound sink.
std::atomic<uint32_t> gSoundFrames{0};
// Accepts any sound and counts the frames handed over without playing them. The counter is atomic
// because the movie thread adds to it while the test reads it.
const bink::BinkSoundSink kCountingSink = {
    nullptr,
    [](void*, uint32_t, uint32_t) { return true; },
    [](void*, const int16_t*, uint32_t frames, int64_t) { gSoundFrames += frames; },
    [](void*) { return 0u; },
    [](void*, bool) {},
    [](void*) {}};
const bink::BinkSoundSink* CountingSink() { return &kCountingSink; }

// Gives each case a Direct3D device on the recording backend, whose log and scripted answers stand
// in for a real card.
class MovieDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { rig_ = &test::RecordingBackend_Use(); }
    // The live count is read after the device and the Direct3D object are released, so a texture
    // that a case or the player leaves behind fails the test. The null checks cover cases that
    // stopped before the device existed.
    void TearDown() override {
        if (gDevice) gDevice->Release();
        if (d3d_) d3d_->Release();
        gDevice = nullptr;
        EXPECT_EQ(rig_->liveObjects, 0u);
    }
    // 800 x 600; without non-power-of-two textures and at most `maxTexture` a side
    // when `powersOfTwo`.
    void OpenDevice(bool powersOfTwo, uint32_t maxTexture = 256) {
        // The caps are changed before the Direct3D object and the device are created, so that code
        // asking the device sees them.
        D3DCAPS9& caps = rig_->script.profile.caps;
        if (powersOfTwo) {
            caps.TextureCaps &= ~D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
            caps.MaxTextureWidth = caps.MaxTextureHeight = maxTexture;
        } else {
            caps.TextureCaps |= D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
        }
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 800;
        params.BackBufferHeight = 600;
        params.Windowed = 1;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_COPY;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &gDevice),
                  D3D_OK);
        // Calls made while creating the device would otherwise show up in the counts of the cases.
        rig_->log.Clear();
    }
    // The context is needed just while the textures are made, so it is closed before returning.
    // The caller must destroy the set, or the live count in TearDown fails.
    MovieTextureSet Textures(uint32_t width, uint32_t height, bool alpha = false) {
        MovieContext context{};
        EXPECT_TRUE(MovieContext_Open(&context, gDevice));
        MovieTextureSet set{};
        EXPECT_TRUE(MovieTextureSet_Create(&set, context, width, height, alpha));
        MovieContext_Close(&context);
        return set;
    }
    std::vector<std::string> Lines(std::string_view call) const {
        std::vector<std::string> lines;
        for (const std::string& line : rig_->log.Lines())
            if (line.rfind(call, 0) == 0) lines.push_back(line);
        return lines;
    }

    RecordingRig* rig_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
};

TEST(MovieTextureSizes, RoundToPowersOfTwoUpTo2048) {
    // Each pair is input and result. Zero stays zero, an exact power is kept, 129 goes up to 256,
    // and 5000 stops at the cap of 2048.
    const uint32_t cases[][2] = {{0, 0},       {1, 1},       {2, 2},      {3, 4},
                                 {5, 8},       {128, 128},   {129, 256},  {224, 256},
                                 {1024, 1024}, {1025, 2048}, {5000, 2048}};
    for (const auto& c : cases) EXPECT_EQ(Movie_RoundPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(MovieDeviceTest, TilesAMovieWherePowersOfTwoAreNeeded) {
    OpenDevice(true, 256);
    MovieTextureSet set = Textures(640, 480);
    ASSERT_TRUE(set.tiled);
    ASSERT_EQ(set.textures.size(), 6u);
    // The pitch covers a row of the whole frame, not of one tile: 640 pixels of 4 bytes.
    EXPECT_EQ(set.pitch, 2560u);
    // Tiles run row by row. The width 640 splits into 256 + 256 + 128. The height 480 splits into
    // 256 + 224, and 224 is rounded up to 256, so the lower tiles reach below the frame.
    const uint32_t expected[6][4] = {{0, 0, 256, 256},     {256, 0, 256, 256},
                                     {512, 0, 128, 256},   {0, 256, 256, 256},
                                     {256, 256, 256, 256}, {512, 256, 128, 256}};
    for (uint32_t i = 0; i < 6; ++i) {
        const MovieTile tile = MovieTextureSet_Tile(set, i);
        EXPECT_EQ(tile.x, expected[i][0]) << i;
        EXPECT_EQ(tile.y, expected[i][1]) << i;
        EXPECT_EQ(tile.width, expected[i][2]) << i;
        EXPECT_EQ(tile.height, expected[i][3]) << i;
        D3DSURFACE_DESC desc{};
        tile.texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, expected[i][2]) << i;
        EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC) << i;
        EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8) << i;
    }
    // Stretched over 800 x 600: the frame's part of the tiles fills the viewport.
    const MovieQuad last = MovieTextureSet_Quad(set, 5, 0.0f, 0.0f, 1.25f, 1.25f);
    // Tile 5 starts at (512, 256), which 1.25 scales to (640, 320), and its 128 columns become 160
    // and end at 800. Its full height would end at 640, so the check uses the 224 rows that hold
    // picture: 320 + 280 = 600.
    EXPECT_FLOAT_EQ(last.left, 640.0f);
    EXPECT_FLOAT_EQ(last.top, 320.0f);
    EXPECT_FLOAT_EQ(last.left + last.width, 800.0f);
    EXPECT_FLOAT_EQ(last.top + 224.0f * 1.25f, 600.0f);  // the frame's last row
    MovieTextureSet_Destroy(&set);

    // Powers of two need no tiles, nor does a device that takes any size.
    set = Textures(256, 128);
    EXPECT_FALSE(set.tiled);
    EXPECT_EQ(set.textures.size(), 1u);
    MovieTextureSet_Destroy(&set);
}

TEST_F(MovieDeviceTest, OneTextureWhereAnySizeIsAllowed) {
    OpenDevice(false);
    MovieTextureSet set = Textures(640, 480);
    EXPECT_FALSE(set.tiled);
    ASSERT_EQ(set.textures.size(), 1u);
    D3DSURFACE_DESC desc{};
    set.textures[0]->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 480u);
    // The scale 1.25 is both 800 / 640 and 600 / 480.
    const MovieQuad quad = MovieTextureSet_Quad(set, 0, 0.0f, 0.0f, 1.25f, 1.25f);
    EXPECT_FLOAT_EQ(quad.width, 800.0f);
    EXPECT_FLOAT_EQ(quad.height, 600.0f);
    MovieTextureSet_Destroy(&set);
}

TEST_F(MovieDeviceTest, ChoosesTheFirstFormatsTheAdapterAccepts) {
    OpenDevice(true);
    // With the 32-bit and 24-bit formats refused, the choice must fall to 16-bit ones, hence 2
    // bytes a pixel for the opaque format.
    for (D3DFORMAT refused : {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A8R8G8B8})
        rig_->script.SetCheckDeviceFormat(0, D3DRTYPE_TEXTURE, refused, D3DERR_NOTAVAILABLE);
    MovieContext context{};
    ASSERT_TRUE(MovieContext_Open(&context, gDevice));
    EXPECT_EQ(context.opaqueFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(context.opaqueSurface, 3u);
    EXPECT_EQ(context.opaqueBytes, 2u);
    EXPECT_EQ(context.alphaFormat, D3DFMT_A4R4G4B4);
    EXPECT_EQ(context.alphaSurface, 5u);
    EXPECT_FALSE(context.nonPowerOfTwo);
    MovieContext_Close(&context);

    // The earlier refusals still hold, so now no alpha format is left. R5G6B5 would still do for
    // opaque movies, yet the open fails as a whole and leaves no device in the context.
    for (D3DFORMAT refused : {D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5})
        rig_->script.SetCheckDeviceFormat(0, D3DRTYPE_TEXTURE, refused, D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(MovieContext_Open(&context, gDevice));
    EXPECT_EQ(context.device, nullptr);
}

TEST_F(MovieDeviceTest, ATileThatCannotBeMadeReleasesTheOthers) {
    OpenDevice(true);
    MovieContext context{};
    ASSERT_TRUE(MovieContext_Open(&context, gDevice));
    // The third tile fails in both pools.
    rig_->script.Queue(ScriptedCall::CreateTexture, D3D_OK, 2);
    // Two successes are queued first, for tiles one and two. The third tile then takes two
    // failures, one for each pool it is tried in.
    rig_->script.Queue(ScriptedCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY, 2);
    MovieTextureSet set{};
    EXPECT_FALSE(MovieTextureSet_Create(&set, context, 640, 480, false));
    // The two tiles already made must be gone as well. The empty list shows part of that, and the
    // live count in TearDown shows that they were really released.
    EXPECT_TRUE(set.textures.empty());
    MovieContext_Close(&context);
}

TEST_F(MovieDeviceTest, DrawRestoresEveryStateItChangesInReverseOrder) {
    OpenDevice(true);
    // The strings are calls as the log prints them, with the value last. State 27 is
    // D3DRS_ALPHABLENDENABLE: the opaque movie turns it off, while the alpha movie turns it on and
    // also sets the blend factors and the second arguments.
    struct Case {
        bool alpha;
        float opacity;
        std::vector<std::string> sets;
    };
    const Case cases[] = {
        {false,
         1.0f,
         {"SetRenderState 27 0", "SetTextureStageState 0 1 2", "SetTextureStageState 0 2 2",
          "SetTextureStageState 0 4 2", "SetTextureStageState 0 5 2",
          "SetTextureStageState 1 1 1"}},
        {true,
         1.0f,
         {"SetRenderState 27 1", "SetRenderState 19 5", "SetRenderState 20 6",
          "SetTextureStageState 0 1 4", "SetTextureStageState 0 2 2", "SetTextureStageState 0 3 0",
          "SetTextureStageState 0 4 4", "SetTextureStageState 0 5 2", "SetTextureStageState 0 6 0",
          "SetTextureStageState 1 1 1"}},
    };
    for (const Case& c : cases) {
        MovieTextureSet set = Textures(640, 480, c.alpha);
        // Values the draw must give back.
        gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, c.alpha ? 0 : 1);
        // The scene is begun before the log is cleared, so the log holds the draw's own calls and
        // then EndScene.
        gDevice->BeginScene();
        rig_->log.Clear();
        MovieTextureSet_Draw(set, 0.0f, 0.0f, 1.25f, 1.25f, c.opacity);
        gDevice->EndScene();

        std::vector<std::string> states;
        for (const std::string& line : rig_->log.Lines())
            if (line.rfind("SetRenderState", 0) == 0 || line.rfind("SetTextureStageState", 0) == 0)
                states.push_back(line);
        // Each set must be matched by one restore, so the first half of the list are the sets and
        // the second half the restores.
        ASSERT_EQ(states.size(), c.sets.size() * 2) << c.alpha;
        for (size_t i = 0; i < c.sets.size(); ++i) EXPECT_EQ(states[i], c.sets[i]) << c.alpha;
        // The restores name the same states, last first.
        for (size_t i = 0; i < c.sets.size(); ++i) {
            // Cutting at the last space drops the value and leaves the state's name:
            // "SetRenderState 19 5" becomes "SetRenderState 19". The values restored are whatever
            // the device had before.
            const std::string& set_ = c.sets[c.sets.size() - 1 - i];
            const std::string& restore = states[c.sets.size() + i];
            EXPECT_EQ(restore.substr(0, set_.rfind(' ')), set_.substr(0, set_.rfind(' ')));
        }
        // The last restore undoes the first set. Its value must be the one given before the draw,
        // which is the opposite of what the draw itself used.
        EXPECT_EQ(states[c.sets.size() * 2 - 1],
                  c.alpha ? "SetRenderState 27 0" : "SetRenderState 27 1");
        // One strip of two triangles for each of the six tiles.
        EXPECT_EQ(rig_->log.Count("DrawPrimitiveUP"), 6u);
        EXPECT_TRUE(rig_->log.Contains("DrawPrimitiveUP 5 2 32"));
        // The format 0x1C4 is a transformed position, two colours and one texture coordinate pair:
        // 16 + 4 + 4 + 8 = 32 bytes, the stride checked above.
        EXPECT_TRUE(rig_->log.Contains("SetFVF 0x1C4"));
        const std::vector<std::string>& lines = rig_->log.Lines();
        // EndScene is the last line, so the one before it is the draw's final call. It unbinds the
        // texture, which the device would otherwise keep referenced.
        EXPECT_EQ(lines[lines.size() - 2], "SetTexture 0 null");
        MovieTextureSet_Destroy(&set);
    }
}

// Adds a running movie player to the device. Its limit of 256 a side means that larger movies are
// tiled here too.
class MoviePlayerTest : public MovieDeviceTest {
protected:
    // The hooks and the device they return are ready before the player starts.
    void SetUp() override {
        MovieDeviceTest::SetUp();
        OpenDevice(true);
        SetMoviePlayerHooks(&kTestHooks);
        MovieInit(nullptr);
    }
    // Shutting down first ends a movie that a case left playing, while the device and the hooks it
    // uses still exist.
    void TearDown() override {
        MovieShutdown();
        SetMoviePlayerHooks(nullptr);
        MovieDeviceTest::TearDown();
    }
    // The file name is fixed, so a second call replaces the first movie. Cases that play the same
    // movie again can use the path directly.
    std::string Movie(const MovieSpec& spec) {
        const std::string path = tree_.path("movie.bik").string();
        EXPECT_TRUE(test::WriteSolidMovie(path, spec));
        return path;
    }
    // Waits on the player until `count` pictures were presented; false when
    // the movie ended first or after many waits.
    bool WaitForPresents(size_t count) {
        for (int wait = 0; wait < 100 && rig_->log.Count("Present") < count; ++wait) {
            // The status is looked at after the count, so a movie that ended with its last wanted
            // picture already shown still counts as success.
            if (GetMovieStatus() == 0) return false;
            WaitForMovie(100);
        }
        return rig_->log.Count("Present") >= count;
    }
    // Waits as the logo step does until the movie ends; false after `limitMs`.
    bool PlayToTheEnd(int limitMs) {
        // Counts 100 for each wait instead of measuring time, so a limit of 3000 means 30 waits.
        for (int waited = 0; GetMovieStatus() != 0; waited += 100) {
            if (waited >= limitMs) return false;
            WaitForMovie(100);
        }
        return true;
    }

    test::TempTree tree_;
};

TEST_F(MoviePlayerTest, PresentsEveryFrameStretchedAndEndsAfterTheLast) {
    const MoviePlayerHooks withSound = {TestDevice, CountingSink, nullptr};
    SetMoviePlayerHooks(&withSound);
    gSoundFrames = 0;
    // On the test's clock, moved a frame at a time, each frame falls due
    // alone however loaded the machine: every one is shown.
    const test::ManualMovieClock clock;
    constexpr uint32_t kFrames = 6;
    constexpr uint32_t kRate = 30;
    ASSERT_TRUE(PlayMovie(Movie({320, 240, kFrames, kRate, 440}).c_str()));
    // The movie thread may or may not have opened the file by now, so either running status is
    // accepted.
    EXPECT_NE(GetMovieStatus(), 0);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(WaitForPresents(frame + 1)) << frame;
        // A frame lasts 33.3 ms, so 1000 / 30 = 33 would fall short of it. With one added, the
        // step is 34 ms, and the excess after six frames is 4 ms, too little to make two frames
        // due at once.
        clock.Advance(1000 / kRate + 1);
    }
    ASSERT_TRUE(PlayToTheEnd(3000));
    EXPECT_EQ(rig_->log.Count("Present"), kFrames);
    EXPECT_TRUE(rig_->log.Contains("Clear 0 0x1 0xFF000000 1 0"));
    EXPECT_EQ(rig_->log.Count("CreateTexture"), 2u);  // 256 + 64 wide, 256 high
    EXPECT_EQ(GetMovieStatus(), 0);
    EXPECT_GT(gSoundFrames.load(), 0u);
}

TEST_F(MoviePlayerTest, TheTonePlaysThroughTheSoundManagerAndNotWithTheSilentOne) {
    // In this setup the test draws the mix itself through DirectSound_Mix, so what is heard does
    // not depend on a sound device.
    const dsound::DirectSoundTestSetup manual{false, true};
    dsound::DirectSound_SetTestSetup(&manual);
    SoundManager manager;
    ASSERT_TRUE(manager.Open(nullptr));
    manager.SetPaused(false);
    const MoviePlayerHooks withSound = {TestDevice, MovieSound_SinkOfSoundSystem, nullptr};
    SetMoviePlayerHooks(&withSound);
    const std::string path = Movie({32, 32, 20, 15, 440});
    NullSoundManager silent;
    for (SoundInterface* system :
         {static_cast<SoundInterface*>(&silent), static_cast<SoundInterface*>(&manager)}) {
        // The manager stays open and is mixed in both rounds. Sound that reached it while the
        // silent system is the current one would therefore be noticed.
        gSoundInterface = system;
        ASSERT_TRUE(PlayMovie(path.c_str()));
        // The device's mix, a tenth of a second per wait, as if in time.
        std::vector<int16_t> mix(2 * 2205);
        // Counts samples other than zero. The mix buffer holds two channels, so 2205 frames are
        // 4410 values.
        size_t audible = 0;
        for (int waited = 0; GetMovieStatus() != 0 && waited < 5000; waited += 100) {
            WaitForMovie(100);
            dsound::DirectSound_Mix(manager.GetDirectSound(), mix.data(), 2205);
            audible += std::count_if(mix.begin(), mix.end(), [](int16_t s) { return s != 0; });
        }
        EXPECT_EQ(GetMovieStatus(), 0);
        // Compares two truths: something was heard exactly when the real manager was the current
        // system.
        EXPECT_EQ(audible > 0, system == &manager) << audible;
    }
    // The manager is a local of this test, so the global must let go of it before it is destroyed.
    gSoundInterface = nullptr;
    dsound::DirectSound_SetTestSetup(nullptr);
}

// Each frame's picture is its colour and its sound a level of its own: both
// mark the same 40 ms.
constexpr uint32_t kMarkedFrames = 12;
constexpr uint32_t kMarkedRate = 25;
// The samples of one picture, 1/25 of a second. The mix below is taken in blocks of this size so
// that a block matches a picture.
constexpr uint32_t kFrameSamples = kMovieSoundRate / kMarkedRate;

// Frame 0 gives 1000 and frame 11 gives 12000. No level is zero, so silence cannot pass for a
// frame. From frame 32 on the value would no longer fit 16 bits.
int16_t LevelOf(uint64_t frame) { return static_cast<int16_t>(1000 * (frame + 1)); }

size_t Count(const std::vector<int16_t>& samples, int16_t value) {
    return static_cast<size_t>(std::count(samples.begin(), samples.end(), value));
}

// The position counts samples from the start of the movie, so a block that crosses into the next
// frame changes level at the right sample.
void PaintLevels(uint64_t first, uint32_t count, const MovieSpec&, int16_t* samples, void*) {
    for (uint32_t i = 0; i < count; ++i) samples[i] = LevelOf((first + i) / kFrameSamples);
}

// The test's clock moves a frame at a time and the mix takes a frame's
// samples while each picture shows; a pause in the middle changes nothing.
TEST_F(MoviePlayerTest, EachPictureIsHeardWithItsOwnSoundToTheLastSample) {
    const test::ManualMovieClock clock;
    const dsound::DirectSoundTestSetup manual{false, true};
    dsound::DirectSound_SetTestSetup(&manual);
    SoundManager manager;
    ASSERT_TRUE(manager.Open(nullptr));
    manager.SetPaused(false);
    gSoundInterface = &manager;
    const MoviePlayerHooks withSound = {TestDevice, MovieSound_SinkOfSoundSystem, nullptr};
    SetMoviePlayerHooks(&withSound);
    const std::string path = tree_.path("marked.bik").string();
    ASSERT_TRUE(MovieFile_WriteWithSound(path.c_str(), {32, 32, kMarkedFrames, kMarkedRate, 0},
                                         test::PaintSolidFrame, PaintLevels, nullptr));
    ASSERT_TRUE(PlayMovie(path.c_str()));
    std::vector<int16_t> mix(2 * kFrameSamples);
    for (uint32_t frame = 0; frame < kMarkedFrames; ++frame) {
        ASSERT_TRUE(WaitForPresents(frame + 1)) << frame;
        // Waiting stops at the wanted count or above, so this check is what catches a picture
        // shown too early.
        EXPECT_EQ(rig_->log.Count("Present"), frame + 1) << frame;
        if (frame == kMarkedFrames / 2) {
            SetMoviePaused(true);
            // At 40 ms a frame, 300 ms would make seven more frames due if the pause counted.
            clock.Advance(300);
            dsound::DirectSound_Mix(manager.GetDirectSound(), mix.data(), kFrameSamples);
            // A paused movie mixes to silence. It must not use up samples either: the check after
            // the resume still expects this frame's full block.
            EXPECT_EQ(Count(mix, 0), mix.size()) << "paused";
            SetMoviePaused(false);
        }
        // The last block still to come: the movie has not ended.
        ASSERT_NE(GetMovieStatus(), 0) << frame;
        dsound::DirectSound_Mix(manager.GetDirectSound(), mix.data(), kFrameSamples);
        // The whole block, in both channels, must have this frame's level. One sample early or
        // late would bring in a neighbour's level or silence.
        EXPECT_EQ(Count(mix, LevelOf(frame)), mix.size()) << frame;
        // Exactly 40 ms with no remainder, so picture and sound advance by the same amount and do
        // not drift apart.
        clock.Advance(1000 / kMarkedRate);
    }
    EXPECT_TRUE(PlayToTheEnd(3000));
    EXPECT_EQ(rig_->log.Count("Present"), kMarkedFrames);
    gSoundInterface = nullptr;
    dsound::DirectSound_SetTestSetup(nullptr);
}

TEST_F(MoviePlayerTest, StatusReadsOpeningThenPlayingThenNone) {
    // A pipe holds the movie thread in its open until the test writes the movie.
    const std::string bytes = [&] {
        // The movie is written to an ordinary file and read back, since its bytes have to be at
        // hand before the pipe is used.
        Movie({32, 32, 30, 30, 0});
        return tree_.read("movie.bik");
    }();
    const std::string pipe = tree_.path("pipe.bik").string();
    // Opening a pipe for reading blocks until someone opens it for writing. That keeps the status
    // at 1 for as long as the test wants.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(PlayMovie(pipe.c_str()));
    EXPECT_EQ(GetMovieStatus(), 1);
    // Opening the write end frees the movie thread. The temporary stream closes at the end of the
    // statement, which gives the reader its end of file.
    std::ofstream(pipe, std::ios::binary) << bytes;
    // The player's own wait, until the movie thread has opened the movie.
    for (int wait = 0; wait < 5000 && GetMovieStatus() == 1; ++wait) WaitForMovie(1);
    EXPECT_EQ(GetMovieStatus(), 2);
    EXPECT_TRUE(PlayToTheEnd(3000));
}

// On the test's clock only the first frame is due until the clock moves, so
// exactly one picture shows before the pause and none while paused.
TEST_F(MoviePlayerTest, PausingHoldsTheFramesAndResumingContinues) {
    const test::ManualMovieClock clock;
    ASSERT_TRUE(PlayMovie(Movie({32, 32, 10, 20, 0}).c_str()));
    ASSERT_TRUE(WaitForPresents(1));
    SetMoviePaused(false);  // playing already: nothing changes
    SetMoviePaused(true);
    // The whole movie is 10 frames of 50 ms, so 1000 ms lies well past its end.
    clock.Advance(1000);  // every frame would be due
    WaitForMovie(150);
    EXPECT_EQ(rig_->log.Count("Present"), 1u);
    EXPECT_EQ(GetMovieStatus(), 2);
    SetMoviePaused(false);
    // The paused second does not count: frame 2 is still 50 ms away.
    WaitForMovie(150);
    // Still one picture: had the paused second counted, the movie would have moved on as soon as
    // it resumed.
    EXPECT_EQ(rig_->log.Count("Present"), 1u);
    clock.Advance(1000);
    ASSERT_TRUE(PlayToTheEnd(3000));
    // The jump makes several frames due at once and they need not all be shown, so the check asks
    // for more than one and not for ten.
    EXPECT_GT(rig_->log.Count("Present"), 1u);
}

TEST_F(MoviePlayerTest, MissingOrUnreadableMoviesEndAtOnce) {
    tree_.write("text.bik", "not a movie");
    for (const char* name : {"missing.bik", "text.bik"}) {
        // Starting succeeds even for a missing file, because the movie thread opens it later. The
        // failure shows as a movie that ends without a picture.
        ASSERT_TRUE(PlayMovie(tree_.path(name).c_str())) << name;
        EXPECT_TRUE(PlayToTheEnd(1000)) << name;
        EXPECT_EQ(rig_->log.Count("Present"), 0u) << name;
    }
}

TEST_F(MoviePlayerTest, StopEndsAPlayingMovieAndAnotherMayFollow) {
    // A hundred frames at 30 a second last over three seconds, so the movie is still running when
    // it is stopped after a short wait.
    ASSERT_TRUE(PlayMovie(Movie({32, 32, 100, 30, 0}).c_str()));
    WaitForMovie(50);
    EXPECT_TRUE(StopMovie());
    EXPECT_EQ(GetMovieStatus(), 0);
    ASSERT_TRUE(PlayMovie(tree_.path("movie.bik").c_str()));
    EXPECT_NE(GetMovieStatus(), 0);
    // A new movie stops the one before.
    ASSERT_TRUE(PlayMovie(tree_.path("movie.bik").c_str()));
    WaitForMovie(50);
    // The status must belong to the second movie and not be cleared by the end of the first. This
    // one is left playing for TearDown to stop.
    EXPECT_NE(GetMovieStatus(), 0);
}

// Uses no fixture, so MovieInit has not been called for this case.
TEST(MoviePlayerUninitialised, RefusesToPlay) {
    EXPECT_FALSE(PlayMovie("anything.bik"));
    EXPECT_EQ(GetMovieStatus(), 0);
}

}  // namespace
