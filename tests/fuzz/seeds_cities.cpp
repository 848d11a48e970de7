// Seeds of the cities file: the sample data's, as mkdata writes it, and the
// same with edge values beside the first city's first elements.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/scene/xml_document.h"
#include "framework/scene/xml_node.h"
#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/city_table.h"

namespace seeds {

void WriteCities() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velloran-city-seeds";
    if (!Mkdata_WriteCities(folder.string())) fuzz::Fail("the sample cities were not written");
    const std::filesystem::path file = folder / "Cities" / "cities.xml";
    std::ifstream in(file, std::ios::binary);
    Save("cities", "sample", Bytes(std::istreambuf_iterator<char>(in), {}));
    XmlDocument document;
    if (!document.Load(file.c_str()) || !document.GetRoot()) fuzz::Fail("the sample cities were not read");
    AddEdgeElements(document.GetRoot());
    const std::string edges = document.ToString();
    Save("cities", "edges", Bytes(edges.begin(), edges.end()));
    std::filesystem::remove_all(folder);
}

}  // namespace seeds
