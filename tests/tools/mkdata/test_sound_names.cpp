// Every sound the program names where it plays one is in the sample data.
// The names are read from the program's sources at the calls that play a
// sound by name, so a sound added to the code needs no second list here.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/file_fixture.h"
#include "tools/mkdata/data_directory.h"

namespace mkdata_sound_test {
namespace {

namespace fs = std::filesystem;

// The calls whose first argument is a sound's name below "Sound" (without
// ".wav"), and the hover look whose second one is.
constexpr std::string_view kFirstArgumentCalls[] = {"gSoundInterface->PlayOnce(",
                                                    "gSoundInterface->LoadSound(",
                                                    "gSoundInterface->PlayWith(",
                                                    "Ui_PlaySound(",
                                                    "PlaySound3D(",
                                                    "PlaySoundAtBone("};
constexpr std::string_view kSecondArgumentCalls[] = {"LoadHoverLook("};

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string a constant of the text is defined as ("kName[] = "..."" or
// "kName = "...""); empty when the text defines none.
std::string ConstantIn(const std::string& text, const std::string& constant) {
    for (size_t at = text.find(constant); at != std::string::npos;
         at = text.find(constant, at + 1)) {
        size_t i = at + constant.size();
        if ((at > 0 && IsNameCharacter(text[at - 1])) || IsNameCharacter(text[i])) continue;
        if (text.compare(i, 2, "[]") == 0) i += 2;
        if (text.compare(i, 4, " = \"") != 0) continue;
        const size_t start = i + 4;
        return text.substr(start, text.find('"', start) - start);
    }
    return {};
}

// A constant's string from its file, else from the headers of its folder.
std::string ResolveConstant(const fs::path& file, const std::string& text,
                            const std::string& constant) {
    std::string value = ConstantIn(text, constant);
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (value.empty() && entry.path().extension() == ".h")
            value = ConstantIn(Contents(entry.path()), constant);
    return value;
}

// The argument after `commas` commas from `at`: a literal's text or a
// constant's string; "?" plus the argument when it is neither (a name made
// as the game runs, which the test leaves alone).
std::string Argument(const fs::path& file, const std::string& text, size_t at, int commas) {
    for (; commas > 0; --commas) at = text.find(',', at) + 1;
    while (text[at] == ' ' || text[at] == '\n') ++at;
    if (text[at] == '"') return text.substr(at + 1, text.find('"', at + 1) - at - 1);
    size_t end = at;
    while (IsNameCharacter(text[end])) ++end;
    const std::string token = text.substr(at, end - at);
    const std::string value =
        token.size() > 1 && token[0] == 'k' ? ResolveConstant(file, text, token) : std::string();
    return value.empty() ? "?" + token : value;
}

void CollectCalls(const fs::path& file, const std::string& text, std::string_view call, int commas,
                  std::map<std::string, std::string>* names) {
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        const std::string name = Argument(file, text, at + call.size(), commas);
        if (name[0] != '?' && name.find('%') == std::string::npos)
            names->emplace(name, file.filename().string());
    }
}

// Each name the program's sources play, with the file that names it.
std::map<std::string, std::string> SoundsTheProgramNames() {
    std::map<std::string, std::string> names;
    for (const char* folder : {"game", "framework"})
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(VELLORAN_SOURCE_ROOT) / folder)) {
            const fs::path& file = entry.path();
            if (file.extension() != ".cpp" && file.extension() != ".h") continue;
            const std::string text = Contents(file);
            for (std::string_view call : kFirstArgumentCalls)
                CollectCalls(file, text, call, 0, &names);
            for (std::string_view call : kSecondArgumentCalls)
                CollectCalls(file, text, call, 1, &names);
        }
    return names;
}

TEST(MkdataSoundsTest, EverySoundTheProgramNamesIsWritten) {
    test::TempTree folder;
    ASSERT_FALSE(folder.root().empty());
    const fs::path data = fs::path(folder.root()) / "GameData";
    ASSERT_TRUE(Mkdata_WriteDataDirectory(data.string()));
    const std::map<std::string, std::string> names = SoundsTheProgramNames();
    // The shop's, the menus', the city's and the mini-games' sounds.
    EXPECT_GT(names.size(), 30u);
    for (const auto& [name, file] : names)
        EXPECT_TRUE(fs::is_regular_file(data / "Sound" / (name + ".wav")))
            << file << " plays \"" << name << "\"";
}

}  // namespace
}  // namespace mkdata_sound_test
