// Seeds of the contacts book's file: the sample one, and again with its
// edge values.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/scene/xml_document.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/black_book_data.h"

namespace seeds {

void WriteBook() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "velloran-seed-book";
    std::error_code error;
    // Clears what an earlier run left behind; the error code keeps a failed removal from throwing.
    fs::remove_all(folder, error);
    if (!Mkdata_WriteMercenaries(folder.string())) fuzz::Fail("mercenaries.xml was not written");
    const fs::path file = folder / "Menus" / "BlackBook" / "mercenaries.xml";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SaveText("mercenaries", "mercenaries.xml", text.str());
    // Loads the same file again as a tree, so the folder has to stay until this is done.
    XmlDocument document;
    if (!document.Load(file.c_str()) || !document.GetRoot())
        fuzz::Fail("mercenaries.xml was not read");
    // Changes the tree in place. The plain seed was saved from the file's own bytes, so it holds
    // none of the added elements.
    AddEdgeElements(document.GetRoot());
    SaveText("mercenaries", "edges-mercenaries.xml", document.ToString());
    fs::remove_all(folder, error);
}

}  // namespace seeds
