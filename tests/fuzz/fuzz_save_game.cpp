// Fuzz target: a save file read and checked aside, against the sample tables
// and cities written once per process into a folder of their own.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/model/city_reader.h"
#include "game/model/save_game.h"
#include "game/model/table_readers.h"
#include "harness.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/game_table_files.h"

namespace {

// The sample tables and the folder of the sample cities file.
struct SampleData {
    SampleData() {
        folder = std::filesystem::temp_directory_path() /
                 ("velloran-save-fuzz-" + std::to_string(getpid()));
        if (!Mkdata_WriteGameTables(folder.string()) || !Mkdata_WriteCities(folder.string()))
            fuzz::Fail("the sample data was not written");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        std::string failure;
        if (!ReadGameTables(tables, failure)) fuzz::Fail("the sample tables were not read");
        std::filesystem::current_path(previous);
        citiesFile = (folder / kCitiesFile).string();
    }
    ~SampleData() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    GameTables tables;
    std::string citiesFile;
};

SampleData& Sample() {
    static SampleData data;
    return data;
}

std::unique_ptr<CityDef> ReadSampleCity(int32_t cityId) {
    return ReadCity(Sample().citiesFile.c_str(), cityId);
}

void readSaveGame(const uint8_t* data, size_t size) {
    SaveSources sources;
    sources.tables = &Sample().tables;
    sources.readCity = ReadSampleCity;
    SaveImage image;
    ParseSaveGame(data, size, image, sources);
}

}  // namespace

VELLORAN_FUZZ_TARGET(save_game) { return fuzz::Run(data, size, readSaveGame); }
