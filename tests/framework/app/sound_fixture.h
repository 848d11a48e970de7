#pragma once

// The sound manager on a device mixed by hand, in a temporary folder whose
// "Sound" folder the tests fill with the project's own WAV and Ogg writers.
// Its workers run by the test (RunWorkers), never on threads of their own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/sound_manager.h"
#include "framework/app/thread_messages.h"
#include "platform/dsound/dsound_test.h"
#include "tests/support/file_fixture.h"
#include "tools/mkdata/sound_files.h"

namespace app_test {

// Bytes of a PCM "data" chunk holding one value in every 16-bit sample.
inline std::string ConstantSamples(int16_t value, size_t samples) {
    std::string bytes;
    for (size_t i = 0; i < samples; ++i) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    }
    return bytes;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        ASSERT_FALSE(tree.root().empty());
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        const dsound::DirectSoundTestSetup manual{false, true};
        dsound::DirectSound_SetTestSetup(&manual);
        ThreadMessages_SetWorkersByCaller(true);
        manager = std::make_unique<SoundManager>();
        ASSERT_TRUE(manager->Open(nullptr));
        manager->SetPaused(false);
    }
    void TearDown() override {
        manager.reset();
        ThreadMessages_SetWorkersByCaller(false);
        dsound::DirectSound_SetTestSetup(nullptr);
        std::filesystem::current_path(previous_);
    }

    // A mono 16-bit file of one value.
    void WriteConstant(const std::string& name, int16_t value, size_t frames,
                       uint16_t channels = 1) {
        WriteSound(name + ".wav",
                   Mkdata_RiffBytes({{"fmt ", Mkdata_WaveFormatChunk(channels, 22050, 16)},
                                     {"data", ConstantSamples(value, frames * channels)}}));
    }
    void WriteSound(const std::string& file, const std::string& bytes) {
        tree.write("Sound/" + file, bytes);
    }
    // Left and right of the first of frames mixed frames.
    std::vector<int16_t> Mix(uint32_t frames) {
        std::vector<int16_t> out(2 * frames);
        dsound::DirectSound_Mix(manager->GetDirectSound(), out.data(), frames);
        return out;
    }

    // One pass of each worker, as their threads would run after what was mixed.
    virtual void RunWorkers() { manager->RunWorkerPasses(); }

    test::TempTree tree;
    std::unique_ptr<SoundManager> manager;

private:
    std::filesystem::path previous_;
};

}  // namespace app_test
