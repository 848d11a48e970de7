// Seeds of the tutorial's target: the generated script, events and help
// document with a player's walk through every tutorial, the script with its
// edge values, and small scripts at the walk's edges.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/scene/xml_document.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/help_data.h"
#include "tools/mkdata/tutorial_data.h"

namespace seeds {
namespace {

// The operations' bytes (see fuzz_tutorial.cpp): tutorial n starts with
// 12 * (n + 1); 1 is Next, 3 Back, 4 a report whose next byte is the key
// (its index, plus 26 per district from -1 on), 6 the skip, 7 the icon, 8
// the cross, 9 an event, 10 the current text, 11 the proceed pair.
std::string Walk() {
    std::string ops;
    for (int tutorial = 0; tutorial < 4; ++tutorial) {
        ops += char(12 * (tutorial + 1));
        for (int key = 0; key < 26; ++key) ops += {char(1), char(4), char(key), char(3), char(6)};
        ops += {char(4), char(26 * 5), char(7), char(8), char(8), char(9), char(10), char(11)};
    }
    return ops;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Input(const std::string& script, const std::string& events, const std::string& help,
                  const std::string& ops) {
    return script + '\0' + events + '\0' + help + '\0' + ops;
}

}  // namespace

void WriteTutorial() {
    const std::string dir = fuzz::HostPath("tutorial");
    if (!Mkdata_WriteTutorialDocuments(dir) || !Mkdata_WriteHelpDocument(dir))
        fuzz::Fail("no tutorial documents");
    const std::string script = ReadFile(dir + "/Zedizovo/tutorial.xml");
    const std::string events = ReadFile(dir + "/Zedizovo/events.xml");
    const std::string help = ReadFile(dir + "/Misc/help.xml");
    SaveText("tutorial", "generated", Input(script, events, help, Walk()));
    XmlDocument document;
    if (!document.Load((dir + "/Zedizovo/tutorial.xml").c_str()) || !document.GetRoot())
        fuzz::Fail("tutorial.xml was not read");
    AddEdgeElements(document.GetRoot());
    SaveText("tutorial", "edges", Input(document.ToString(), events, help, Walk()));
    std::filesystem::remove_all(dir);

    const struct {
        const char* name;
        const char* steps;
    } edges[] = {
        {"comment-first", "<!-- c --><paragraph text=\"a\"/><paragraph text=\"b\"/>"},
        {"break-last", "<paragraph text=\"a\"/><break/>"},
        {"breaks-only", "<break/><break/><break/>"},
        {"hides",
         "<paragraph hide=\"0\"/><paragraph hide=\"1\"/><paragraph hide=\"2\"/>"
         "<action text=\"CameraPen\"/>"},
        {"entershop", "<paragraph/><action text=\"SelectDistrict\"/><entershop/>"},
        {"finished", "<paragraph/><paragraph/><paragraph finished=\"true\"/>"},
        {"autos",
         "<paragraph/><action text=\"auto\"/><action text=\"auto\" hlbtn=\"b\"/>"
         "<action text=\"auto\" hlbtn=\"b\"/>"},
        {"numbers",
         "<paragraph pdamodule=\"32794\"/><paragraph pdamodule=\"-1\"/>"
         "<action text=\"CameraPen\" hlbtn=\"b\" hlmenu=\"99999999999\" "
         "allowedbutton1=\"x\"/>"},
    };
    for (const auto& edge : edges) {
        const std::string tutorialScript = "<tutorial><navigation>" + std::string(edge.steps) +
                                           "</navigation><district id=\"0\"/></tutorial>";
        SaveText("tutorial", edge.name, Input(tutorialScript, "<events/>", "<help/>", Walk()));
    }
}

}  // namespace seeds
