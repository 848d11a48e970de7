#pragma once
// The engine with the Direct3D driver on the recording device, the plug-ins
// and framework records scene files carry, the 2D player module, and a
// temporary folder that is both the engine's file root and the current
// folder (companion XML files are read from there).

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "engine/core/chunk.h"
#include "engine/core/file_system.h"
#include "engine/core/group_name.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/random.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_context.h"
#include "platform/win32/directory.h"
#include "tests/engine/d3d9/driver_fixture.h"
#include "tests/support/file_fixture.h"
#include "tools/mkdata/scene_writers.h"

namespace scene_test {

using Bytes = std::vector<uint8_t>;
using Writer = mkdata::SceneWriter;

// A float's bit pattern as the companion files write it.
inline std::string Hex(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%x", bits);
    return text;
}

// A translation by (x, y, z) as a "matrix" attribute's twelve words.
inline std::string Matrix(float x, float y, float z) {
    std::string text;
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, x, y, z})
        text += (text.empty() ? "" : " ") + Hex(v);
    return text;
}

class SceneTest : public d3d9_driver_test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_FALSE(tree.root().empty());
        char kept[4096] = {};
        win32::GetCurrentDirectoryA(sizeof kept, kept);
        keptDirectory = kept;
        ASSERT_TRUE(win32::SetCurrentDirectoryA(tree.root().c_str()));
    }

    // Starts the engine on the profile chosen by Script (hw_vs2 unless changed).
    void StartEngine() {
        ASSERT_TRUE(Init());
        ASSERT_TRUE(AttachPlugins());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Rt2dPlayer_OpenModule());
        started = true;
    }

    // Between the engine's init and open; the style guide looks for particle
    // systems on every atomic, as in the game.
    virtual bool AttachPlugins() {
        return RpRandGen_AttachPlugin() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
               mkdata::AttachScenePlugins();
    }

    void TearDown() override {
        SceneContext_Reset();
        if (started) {
            Rt2dPlayer_CloseModule();
            RwFileSys_CloseManager();
        }
        DriverTest::TearDown();
        win32::SetCurrentDirectoryA(keptDirectory.c_str());
    }

    static Bytes Written(const std::vector<Writer>& writers) {
        Bytes bytes = mkdata::WriteSceneBytes(writers);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    }
    void Save(const std::string& relative, const Bytes& bytes) const {
        tree.write(relative, std::string(bytes.begin(), bytes.end()));
    }

    static Writer Group(const char* name) { return mkdata::GroupStart(name); }
    static Writer GroupEnd() { return mkdata::GroupEnd(); }
    static Writer Clump(const mkdata::ClumpSpec& spec) {
        return [spec](RwByteStream* s) { return mkdata::WriteClump(spec, s); };
    }
    static Writer World(float side) {
        return [side](RwByteStream* s) {
            return mkdata::WriteWorld({{side, side, side}, {-side, -side, -side}}, nullptr, s);
        };
    }
    // A texture list (0xFE3365) or a dictionary (22) of side x side textures.
    static Writer TextureList(std::vector<mkdata::TextureSpec> textures, int32_t side) {
        return [textures, side](RwByteStream* s) {
            RwTexSet* set = mkdata::BuildTextureSet(textures, side);
            const bool written = mkdata::WriteTextureList(set, s);
            RwTexSet_Destroy(set);
            return written;
        };
    }
    static Writer Dictionary(std::vector<mkdata::TextureSpec> textures, int32_t side) {
        return [textures, side](RwByteStream* s) {
            RwTexSet* set = mkdata::BuildTextureSet(textures, side);
            const bool written = RwTexSet_Write(set, s) != nullptr;
            RwTexSet_Destroy(set);
            return written;
        };
    }
    // Any chunk the walk does not read.
    static Writer Unknown(uint32_t bytes = 4) {
        return [bytes](RwByteStream* s) {
            const std::vector<uint8_t> zeros(bytes);
            return RwChunkHead_Write(s, 0xFE33FF, bytes) &&
                   RwByteStream_Write(s, zeros.data(), bytes);
        };
    }

    test::TempTree tree;
    std::string keptDirectory;
    bool started = false;
};

}  // namespace scene_test
