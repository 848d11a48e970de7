// Seeds of the 2D toolkit readers: outline chains, flat and shaded paints,
// a player with every part once, as a ".anm" file holds it, and typeface
// metrics of each kind (the typeface target supplies the "grid" picture).

#include <string>

#include "seeds.h"
#include "tests/support/anm_data.h"
#include "tests/support/toolkit_2d_data.h"

namespace seeds {

namespace {

void writeOutlines() {
    const test::SubOutlineData curve{{{0, 0, 0}, {2, 1, 2}, {2, 2, 2}, {2, 3, 0}}, false, 0.5f};
    Save("outline", "box", test::OutlineChunks({test::Box(0, 0, 4, 3)}).bytes());
    Save("outline", "chain", test::OutlineChunks({test::Box(0, 0, 1, 1), curve}).bytes());
}

void writePaints() {
    test::PaintData shaded;
    shaded.edgeA.colourChange = {-255, 0, 0, 0};
    shaded.edgeB.uvChange = {1, 1};
    shaded.halfWidth = 2.0f;
    Save("paint", "flat", test::PaintChunk(test::PaintData{}).bytes());
    Save("paint", "shaded", test::PaintChunk(shaded).bytes());
}

// The same metrics read alone and read then drawn.
void writeTypefaces() {
    for (const char* target : {"typeface", "typeface_draw"}) {
        SaveText(target, "rectangles",
                 test::Metrics1Text("grid", 6, {{65, 0, 0, 5, 8}, {66, 6, 0, 12, 8}}));
        SaveText(target, "grid", "METRICS2\ngrid\n6\nAB\n\xC3\xA9\n");
        SaveText(target, "outlines",
                 test::Metrics3Text(
                     "P", {{"\xC3\xA9", {"moveto 0 0", "curveto 1 1 2 1 3 0", "moveto 3 0"}},
                           {"A", {"moveto 0 0", "lineto 1 2", "lineto 2 0", "moveto 2 0"}}}));
    }
}

// The full player as a menu page binds it: labels its button's transitions
// run, one a page call and one a page jump to a frame tag.
test::PlayerData MenuPlayer() {
    test::PlayerData data = test::FullPlayer();
    const auto first = int32_t(data.tags.size());
    data.tags.push_back({"rMain", RT2D_TAG_MESSAGE, 0});
    data.tags.push_back({"rBack", RT2D_TAG_MESSAGE, 0});
    data.tags.push_back({"end", RT2D_TAG_FRAME, 0});
    const auto lists = int32_t(data.listStarts.size());
    test::UserLists(data, {first, first + 1});
    data.controls[0].lists = {lists, lists + 1, lists, lists + 1};
    return data;
}

}  // namespace

void WriteToolkit2d() {
    writeOutlines();
    writePaints();
    Save("player", "full", test::PlayerChunk(test::FullPlayer()).bytes());
    Save("player", "empty", test::PlayerChunk(test::PlayerData{}).bytes());
    Save("menu_player", "menu", test::PlayerChunk(MenuPlayer()).bytes());
    writeTypefaces();
}

}  // namespace seeds
