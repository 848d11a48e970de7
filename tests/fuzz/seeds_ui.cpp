// Seeds of the readers of the localised text table, the bitmap fonts'
// metrics, the context menu's icon file and the credits: the files the data
// generator writes (the icon file also with its edge values).

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/scene/xml_document.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/context_menu_data.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/font_atlas.h"
#include "tools/mkdata/title_screen_data.h"

namespace seeds {
namespace {

void WriteContextMenuIcons() {
    const std::string dir = fuzz::HostPath("context-menu");
    if (!Mkdata_WriteContextMenuData(dir)) fuzz::Fail("no context menu data");
    const std::string file = dir + "/Menus/ContextMenus/contextmenus.xml";
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes(std::istreambuf_iterator<char>(in), {});
    Save("context_menu_icons", "contextmenus.xml", bytes);
    XmlDocument document;
    if (!document.Load(file.c_str()) || !document.GetRoot())
        fuzz::Fail("contextmenus.xml was not read");
    AddEdgeElements(document.GetRoot());
    SaveText("context_menu_icons", "edges-contextmenus.xml", document.ToString());
    std::filesystem::remove_all(dir);
}

}  // namespace

void WriteUi() {
    WriteContextMenuIcons();
    SaveText("credits", "credits.txt", Mkdata_CreditsText());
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
