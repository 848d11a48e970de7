// Seeds of the cities file: the sample data's, as mkdata writes it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "seeds.h"
#include "tools/mkdata/city_table.h"

namespace seeds {

void WriteCities() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velloran-city-seeds";
    if (!Mkdata_WriteCities(folder.string())) {
        std::fprintf(stderr, "cannot write the cities file\n");
        std::exit(1);
    }
    std::ifstream in(folder / "Cities" / "cities.xml", std::ios::binary);
    Save("cities", "sample", Bytes(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove_all(folder);
}

}  // namespace seeds
