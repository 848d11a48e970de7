// Seeds of the game model's readers: the sample data's table files, each cut
// to the first elements of each kind (the replay tries every truncation of every
// seed), and each again with its edge values.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/scene/xml_document.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/game_table_files.h"

namespace seeds {

namespace {

constexpr size_t kElementsKept = 3;

}  // namespace

void WriteGame() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "velloran-seed-tables";
    std::error_code error;
    fs::remove_all(folder, error);
    if (!Mkdata_WriteGameTables(folder.string())) fuzz::Fail("the sample tables were not written");
    for (const char* file :
         {"Food/stocklist.xml", "Food/productlist.xml", "Facilities/facilities.xml",
          "Girls/girls.xml", "GeneralStaff/generalStaff.xml", "Customers/customer.xml",
          "Girls/gifts.xml", "Girls/accessories.xml"}) {
        XmlDocument document;
        if (!document.Load((folder / file).c_str()) || !document.GetRoot())
            fuzz::Fail("a sample table was not read");
        XmlNode* root = document.GetRoot();
        std::map<std::string, size_t> kept;
        for (XmlNode* element : std::vector<XmlNode*>(root->GetChildren())) {
            if (++kept[element->GetName()] <= kElementsKept) continue;
            root->RemoveChild(element);
            delete element;
        }
        const std::string name = fs::path(file).filename().string();
        const std::string text = document.ToString();
        Save("game_tables", name.c_str(), Bytes(text.begin(), text.end()));
        AddEdgeElements(root);
        const std::string edges = document.ToString();
        Save("game_tables", ("edges-" + name).c_str(), Bytes(edges.begin(), edges.end()));
    }
    fs::remove_all(folder, error);
}

}  // namespace seeds
