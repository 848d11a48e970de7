// Seeds of the readers of the localised text table and the bitmap fonts'
// metrics: the files the data generator writes.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/font_atlas.h"

namespace seeds {

void WriteUi() {
    const std::string dir = fuzz::HostPath("language");
    if (!Mkdata_WriteLanguageTable(dir)) fuzz::Fail("no language table");
    std::ifstream file(dir + "/Misc/language.dat", std::ios::binary);
    Save("text_table", "generated", Bytes(std::istreambuf_iterator<char>(file), {}));
    std::filesystem::remove_all(dir);
    // The table's file starting with a byte-order mark, as editors save it.
    Bytes marked = {0xFF, 0xFE};
    for (char c : std::string("3 4 EscapesXml a\\nb %d %s %.2f %n\r\n"))
        marked.insert(marked.end(), {static_cast<uint8_t>(c), 0});
    Save("text_table", "marked", marked);

    for (const FontStyle& style : kSampleFonts) {
        const std::string metrics = DrawFont(style).metrics;
        Save("font_metrics", style.name, Bytes(metrics.begin(), metrics.end()));
    }
}

}  // namespace seeds
