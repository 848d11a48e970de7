// Seeds of the played model: the skinned box carrying two delta targets,
// its bend and turn animations and a delta-shape animation, in one stream;
// and the talk tracks the data tools write.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "harness.h"
#include "seeds.h"
#include "tests/support/scene_model_data.h"
#include "tools/mkdata/talk_document.h"

namespace seeds {

namespace {

Bytes keyAnim(RtKeyAnim* anim) {
    return Written([&](RwByteStream* s) {
        const bool ok = anim && RtKeyAnim_StreamWrite(anim, s);
        if (anim) RtKeyAnim_Destroy(anim);
        return ok;
    });
}

void writeTalk() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velloran-talk-seed-" + std::to_string(getpid()));
    if (!Mkdata_WriteTalkDocument(folder.string())) fuzz::Fail("the talk document was not written");
    std::ifstream in(folder / "Misc" / "Talk.xml", std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Save("talk_tracks", "talk", bytes);
}

void append(Bytes* bytes, const Bytes& more) {
    bytes->insert(bytes->end(), more.begin(), more.end());
}

}  // namespace

void WriteModels() {
    Bytes stream = Written([](RwByteStream* s) {
        RpClump* clump = test::model::MakeClump({"smile", "blink"});
        const bool ok = clump && RpClump_StreamWrite(clump, s);
        if (clump) RpClump_Destroy(clump);
        return ok;
    });
    append(&stream, keyAnim(test::skinned_box::MakeBendAnim()));
    append(&stream, keyAnim(test::model::MakeTurnAnim(90.0f, 0.5f)));
    append(&stream, DeltaShapeAnimation());
    Save("model_play", "skinned_box", stream);
    writeTalk();
}

}  // namespace seeds
