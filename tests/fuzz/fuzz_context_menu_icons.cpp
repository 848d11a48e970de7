// Fuzz target: the context menu's icon file, every icon element anywhere.

#include <string>

#include "framework/scene/xml_document.h"
#include "game/screens/context_menu_icons.h"
#include "harness.h"

namespace {

void readIcons(const uint8_t* data, size_t size) {
    XmlDocument document;
    // The size is passed along because the input bytes need not end in a zero.
    if (!document.ParseText(std::string(reinterpret_cast<const char*>(data), size), nullptr,
                            nullptr))
        return;
    const ContextMenuIconPaths paths = ReadContextMenuIcons(document);
    // A path may not outgrow its source: for a 40-byte file, one of 41 characters fails the run.
    for (const std::string& path : paths)
        if (path.size() > size) fuzz::Fail("a path longer than the file");
}

}  // namespace

VELLORAN_FUZZ_TARGET(context_menu_icons) { return fuzz::Run(data, size, readIcons); }
