// Seeds of the cities file: the sample data's, as mkdata writes it.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "seeds.h"
#include "tools/mkdata/city_table.h"

namespace seeds {

void WriteCities() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velloran-city-seeds";
    if (!Mkdata_WriteCities(folder.string())) fuzz::Fail("the sample cities were not written");
    std::ifstream in(folder / "Cities" / "cities.xml", std::ios::binary);
    Save("cities", "sample", Bytes(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove_all(folder);
}

}  // namespace seeds
