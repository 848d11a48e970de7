// Seeds of the cities file: the sample data's, as mkdata writes it, and the
// first city's first site with edge values beside it and its rival.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/city_table.h"

namespace seeds {

namespace {

void keepFirst(XmlNode* parent) {
    while (parent->GetChildren().size() > 1) {
        XmlNode* last = parent->GetChildren().back();
        parent->RemoveChild(last);
        delete last;
    }
}

}  // namespace

void WriteCities() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velloran-city-seeds";
    if (!Mkdata_WriteCities(folder.string())) fuzz::Fail("the sample cities were not written");
    const std::filesystem::path file = folder / "Cities" / "cities.xml";
    std::ifstream in(file, std::ios::binary);
    Save("cities", "sample", Bytes(std::istreambuf_iterator<char>(in), {}));
    // The first city with its first site alone, and the edge values beside them.
    XmlDocument document;
    if (!document.Load(file.c_str()) || !document.GetRoot() ||
        document.GetRoot()->GetChildren().empty())
        fuzz::Fail("the sample cities were not read");
    XmlNode* root = document.GetRoot();
    keepFirst(root);
    XmlNode* city = root->GetChildren().front();
    keepFirst(city);
    AddEdgeElements(city);
    const std::string edges = document.ToString();
    Save("cities", "edges", Bytes(edges.begin(), edges.end()));
    std::filesystem::remove_all(folder);
}

}  // namespace seeds
