#pragma once
// The engine with the Direct3D driver on the recording device, the plug-ins
// and framework records scene files carry, the 2D player module, and a
// temporary folder that is both the engine's file root and the current
// folder (companion XML files are read from there).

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
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "framework/scene/rws_file.h"
#include "platform/win32/directory.h"
#include "tests/engine/d3d9/driver_fixture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/stream_bytes.h"
#include "tools/mkdata/scene_writers.h"

namespace scene_test {

using Bytes = std::vector<uint8_t>;
using Writer = std::function<bool(RwByteStream*)>;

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
        ASSERT_TRUE(mkdata::AttachScenePlugins());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Rt2dPlayer_OpenModule());
        started = true;
    }

    void TearDown() override {
        RWSfile::ShutdownCache();
        if (started) {
            Rt2dPlayer_CloseModule();
            RwFileSys_CloseManager();
        }
        DriverTest::TearDown();
        win32::SetCurrentDirectoryA(keptDirectory.c_str());
    }

    static Bytes Written(const std::vector<Writer>& writers) {
        return test::WrittenBytes([&](RwByteStream* s) {
            for (const Writer& w : writers)
                if (!w(s)) return false;
            return true;
        });
    }
    void Save(const std::string& relative, const Bytes& bytes) const {
        tree.write(relative, std::string(bytes.begin(), bytes.end()));
    }

    static Writer Group(const char* name) {
        return [name](RwByteStream* s) { return RwGroupName_StreamWrite(name, s) != nullptr; };
    }
    static Writer GroupEnd() {
        return [](RwByteStream* s) { return RwGroupName_StreamWriteEnd(s) != nullptr; };
    }
    // The clump written and destroyed.
    static Writer Clump(const mkdata::ClumpSpec& spec) {
        return [spec](RwByteStream* s) {
            RpClump* clump = mkdata::BuildClump(spec);
            const bool written = clump && RpClump_StreamWrite(clump, s);
            if (clump) RpClump_Destroy(clump);
            return written;
        };
    }
    struct TextureSpec {
        const char* name;
        int32_t side;
        uint32_t rgba;
    };
    static RwTexSet* BuildSet(const std::vector<TextureSpec>& textures) {
        RwTexSet* set = RwTexSet_Create();
        for (const TextureSpec& t : textures)
            if (RwTex* texture = mkdata::BuildTexture(t.name, t.side, t.side, t.rgba, false))
                RwTexSet_AddTex(set, texture);
        return set;
    }
    // A texture list (0xFE3365) or a dictionary (22) of the textures.
    static Writer TextureList(std::vector<TextureSpec> textures) {
        return [textures](RwByteStream* s) {
            RwTexSet* set = BuildSet(textures);
            const bool written = mkdata::WriteTextureList(set, s);
            RwTexSet_Destroy(set);
            return written;
        };
    }
    static Writer Dictionary(std::vector<TextureSpec> textures) {
        return [textures](RwByteStream* s) {
            RwTexSet* set = BuildSet(textures);
            const bool written = RwTexSet_Write(set, s) != nullptr;
            RwTexSet_Destroy(set);
            return written;
        };
    }
    // Any chunk the walk does not read.
    static Writer Unknown(uint32_t bytes = 4) {
        return [bytes](RwByteStream* s) {
            const std::vector<uint8_t> zeros(bytes);
            return RwChunkHead_Write(s, 0xFE33FF, bytes) && RwByteStream_Write(s, zeros.data(), bytes);
        };
    }

    test::TempTree tree;
    std::string keptDirectory;
    bool started = false;
};

}  // namespace scene_test
