// One input played in the city target's kept world, first in the process and
// again after others: what it draws must not depend on what ran before it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/recording/recording.h"
#include "tests/fuzz/game_files.h"
#include "tests/fuzz/game_shell.h"
#include "tests/fuzz/game_world.h"
#include "tests/fuzz/played_city.h"

namespace {

// The kinds of kCityFiles the inputs replace.
constexpr char kCitiesKind = 0;
constexpr char kWorldKind = 1;
constexpr char kRainKind = 15;

// The device names its objects by kind in the order it makes them (tex3,
// tex3.0 for its level 0, vb2) and runs on from input to input: each name
// becomes the order of its first appearance in the input's log.
constexpr std::string_view kObjectKinds[] = {"tex",  "cube", "surf", "vb",   "ib",
                                             "decl", "vs",   "ps",   "chain"};

std::string RenamedWord(std::string_view word, std::map<std::string, size_t>& names) {
    for (const std::string_view kind : kObjectKinds) {
        if (!word.starts_with(kind)) continue;
        const size_t end = word.find_first_not_of("0123456789", kind.size());
        const size_t digits = std::min(end, word.size());
        if (digits == kind.size()) continue;
        const std::string name(word.substr(0, digits));
        return "#" + std::to_string(names.emplace(name, names.size()).first->second) +
               std::string(word.substr(digits));
    }
    return std::string(word);
}

std::string RenamedInOrder(std::string_view line, std::map<std::string, size_t>& names) {
    std::string renamed;
    for (size_t at = 0; at <= line.size();) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (at > 0) renamed += ' ';
        renamed += RenamedWord(line.substr(at, end - at), names);
        at = end + 1;
    }
    return renamed;
}

std::vector<std::string> gDrawn;

void playAndKeepDrawn(fuzz::GameShell& shell, fuzz::GameWorld& world, std::string_view input) {
    fuzz::PlayCity(shell, world, input);
    gDrawn.clear();
    std::map<std::string, size_t> names;
    for (const std::string& line : d3d9::Recording().log.Lines())
        gDrawn.push_back(RenamedInOrder(line, names));
}

std::vector<std::string> Drawn(const std::string& input) {
    fuzz::RunInKeptWorld(reinterpret_cast<const uint8_t*>(input.data()), input.size(), {},
                         fuzz::PrepareCity, playAndKeepDrawn);
    return gDrawn;
}

std::string DataFile(char kind) {
    std::ifstream file(std::string(VELLORAN_TEST_DATA "/bin/GameData/") +
                           fuzz::kCityFiles[static_cast<size_t>(kind)],
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << kind << file.rdbuf();
    return bytes.str();
}

std::string LineOrEnd(const std::vector<std::string>& lines,
                      std::vector<std::string>::const_iterator line) {
    return line == lines.end() ? "(the end)" : *line;
}

TEST(KeptWorld, AnInputDrawsTheSameFirstAndAfterOthers) {
    const std::string city = DataFile(kCitiesKind);
    const std::vector<std::string> first = Drawn(city);
    ASSERT_GT(first.size(), 1000u);
    Drawn(std::string(1, kRainKind));           // the city without its rain
    Drawn(DataFile(kWorldKind).substr(0, 13));  // a world cut after its first chunk's header
    const std::vector<std::string> again = Drawn(city);
    const auto [firstAt, againAt] =
        std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_TRUE(firstAt == first.end() && againAt == again.end())
        << "line " << firstAt - first.begin() << " of " << first.size() << " first, "
        << again.size() << " again:\n  first: " << LineOrEnd(first, firstAt)
        << "\n  again: " << LineOrEnd(again, againAt);
}

}  // namespace
