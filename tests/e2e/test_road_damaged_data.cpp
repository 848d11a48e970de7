// The road's first stretches (title, city, a new shop) over the sample data
// with one file damaged or removed, for scripts/damage-sweep: the file in
// VELLORAN_DAMAGE_FILE (relative to the data directory), VELLORAN_DAMAGE
// "remove", "bytes:SEED" (300 random bytes from the seed over the file) or
// "none" (the data whole, the sweep's measure); a file "@LIST" stands for every
// file that LIST names, a line each. Or VELLORAN_DAMAGE_LIST names
// a file of such runs, a line each ("DAMAGE FILE"), taken one a repetition
// (--gtest_repeat): the program's copy of the data is made once for them all.
// Each run prints one line naming its damage and file, how far the road got
// and how the program ended; the sweep reads those lines. Skipped without the
// variables, so the road's own runs leave it out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/road_fixture.h"
#include "tests/support/shell/program_seams.h"
#include "tools/mkdata/story_data.h"

namespace road {
namespace {

constexpr size_t kDamagedBytes = 300;
constexpr char kLogoMovie[] = "CutScenes/Movies/titlecut_logo.bik";

// 300 random bytes at a random place over the file; a shorter file is
// overwritten whole, keeping its length.
bool DamageFile(const std::filesystem::path& file, unsigned seed) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) return false;
    std::mt19937 random(seed);
    const size_t count = std::min(kDamagedBytes, bytes.size());
    const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - count)(random);
    for (size_t i = 0; i < count; ++i) bytes[at + i] = char(random() & 0xFF);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out.good();
}

// This run's damage and file: the variables, or the list's next line.
bool NextRun(std::string* how, std::string* file) {
    if (const char* listed = std::getenv("VELLORAN_DAMAGE_LIST")) {
        static std::ifstream list(listed);
        std::string line;
        if (!std::getline(list, line)) return false;
        const size_t space = line.find(' ');
        if (space == std::string::npos) return false;
        *how = line.substr(0, space);
        *file = line.substr(space + 1);
        return true;
    }
    const char* damage = std::getenv("VELLORAN_DAMAGE");
    const char* named = std::getenv("VELLORAN_DAMAGE_FILE");
    if (!damage || !named) return false;
    *how = damage;
    *file = named;
    return true;
}

// The file, or for "@LIST" every file that list names, a line each: the
// files the road never opens are checked in one run, all at once.
std::vector<std::string> FilesOf(const std::string& file) {
    if (file.empty() || file[0] != '@') return {file};
    std::ifstream list(file.substr(1));
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

class RoadDamagedDataTest : public RoadTest {};

TEST_F(RoadDamagedDataTest, TitleCityAndShopOverOneDamagedFile) {
    std::string how;
    std::string file;
    if (!NextRun(&how, &file)) GTEST_SKIP() << "run by scripts/damage-sweep";
    // On stderr, where the files the program could not read are named: the
    // sweep tells one run's lines from the next by it.
    std::fprintf(stderr, "damage-sweep-run: %s %s\n", how.c_str(), file.c_str());
    // The program's own data has the story's movies too.
    ASSERT_TRUE(Mkdata_WriteStoryMovies(DataPath("")));
    for (const std::string& each : FilesOf(file)) {
        const std::filesystem::path path = DataPath(each);
        if (how != "none") {
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
        }
        if (how == "remove") {
            std::filesystem::remove(path);
        } else if (how != "none") {
            ASSERT_TRUE(how.rfind("bytes:", 0) == 0 &&
                        DamageFile(path, unsigned(std::stoul(how.substr(6)))))
                << how;
        }
    }

    ToTheTitle(!(how == "remove" && file == kLogoMovie));
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    const int exitCode = Play();
    const std::string reached = !player.Failure().empty() ? "stuck: " + player.Failure()
                                : player.Done()           ? "the shop"
                                                          : "not done";
    const std::vector<std::string>& boxes = test::Shell().boxes;
    std::printf("damage-sweep: %s %s\texit=%d reached=%s boxes=%zu%s%s\n", how.c_str(),
                file.c_str(), exitCode, reached.c_str(), boxes.size(), boxes.empty() ? "" : ": ",
                boxes.empty() ? "" : boxes[0].c_str());
}

}  // namespace
}  // namespace road
