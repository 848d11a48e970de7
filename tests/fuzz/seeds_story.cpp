// Seeds of the cut-scene target: the generated scenes it plays, and the
// scene-file target's room, which has no camera rig.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "scene_engine.h"
#include "seeds.h"
#include "tools/mkdata/story_data.h"

namespace seeds {

void WriteStory() {
    const std::filesystem::path folder = fuzz::HostPath("story");
    if (!Mkdata_WriteCutScenes(folder.string())) fuzz::Fail("the cut-scenes were not written");
    for (const char* name : {"wld_cuts_sellout", "wld_cuts_dondeath", "wld_cuts_dondeath_water"}) {
        std::ifstream in(folder / "CutScenes/Models" / (std::string(name) + "_&.rws"),
                         std::ios::binary);
        Save("cut_scene", name,
             Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Save("cut_scene", "room", fuzz::RoomScene(false));
}

}  // namespace seeds
