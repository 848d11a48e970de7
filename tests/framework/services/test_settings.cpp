/*
 * Tests where the data directory is found from the program's place, and how settings are read from
 * and written to the ini file beside it. DataFolder supplies a temporary tree and a pretended
 * program path; opening a DataFileSystem then fixes the root, the current folder and the settings
 * path. Only one DataFileSystem may exist at a time, so a test must destroy the old one before
 * creating the next. The settings functions take no object and depend on that opened directory,
 * which is why SettingsTest opens one before each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/win32_file_system.h"
#include "framework/services/data_file_system.h"
#include "framework/services/settings.h"
#include "tests/framework/services/data_folder.h"

namespace services_test {
namespace {

// Binary mode keeps the "\r\n" line ends visible to the comparisons. A missing file reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DataDirectoryTest, InstalledLayoutFindsGameDataBesideTheProgramFolder) {
    DataFolder folder;
    ASSERT_TRUE(folder.EngineStarted());
    // The program sits in Bin and the data in GameData, so the search has to go up one folder and
    // down into the sibling.
    folder.PlaceProgram("Games/Skorrel/Bin");
    folder.MakeFolder("Games/Skorrel/GameData");

    std::unique_ptr<DataFileSystem> data(CreateDataFileSystem());
    ASSERT_TRUE(data);
    EXPECT_EQ(CreateDataFileSystem(), nullptr);  // one instance only
    ASSERT_TRUE(data->Open(true));
    EXPECT_EQ(data->Root(), folder.Path("Games/Skorrel/GameData"));
    EXPECT_EQ(GetDataDirectory(), folder.Path("Games/Skorrel/GameData/"));
    EXPECT_EQ(std::filesystem::current_path(), folder.Path("Games/Skorrel/GameData"));
    EXPECT_EQ(IsInstalledLayout(), 1);
    // The path is joined as text and keeps its "..", so it must be compared unresolved; on disk it
    // means Games/Skorrel/skorrel.ini.
    EXPECT_STREQ(GetSettingsPath(), folder.Path("Games/Skorrel/GameData/../skorrel.ini").c_str());
    // The engine's layer reads relative names from the data directory.
    std::ofstream(folder.Path("Games/Skorrel/GameData/probe.txt")) << "x";
    // The file was written as probe.txt, so this also shows that the layer finds names regardless
    // of case.
    EXPECT_TRUE(RwFileSys_Exists("PROBE.TXT"));
    // Destroying the object also clears the global pointer to it, which lets another be created.
    data.reset();
    EXPECT_EQ(GetDataFileSystem(), nullptr);
}

TEST(DataDirectoryTest, RootsWithAndWithoutTheDataFolderWord) {
    struct Case {
        const char* programFolder;
        const char* makeFolder;
        const char* root;
        const char* dataDirectory;
    };
    const Case cases[] = {
        // The data folder lies above the root: the directory is cut after it.
        {"gamedata/data", nullptr, "gamedata/data", "gamedata/"},
        {"x", nullptr, "x", "x/"},
        // No GameData beside it: the program folder, cut after the project word.
        {"Skorrel/Bin/Deep", nullptr, "Skorrel", "Skorrel/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programFolder);
        DataFolder folder;
        folder.PlaceProgram(c.programFolder);
        // Declared after the folder, so it is destroyed first at the end of each round. Without
        // that the next round's creation would answer null, as only one may exist.
        std::unique_ptr<DataFileSystem> data(CreateDataFileSystem());
        ASSERT_TRUE(data->Open(true));
        EXPECT_EQ(data->Root(), folder.Path(c.root));
        EXPECT_EQ(GetDataDirectory(), folder.Path(c.dataDirectory));
    }
}

TEST(DataDirectoryTest, AMountTheLayerRefusesIsFreedAndOpenStillSucceeds) {
    DataFolder folder;
    folder.PlaceProgram("Skorrel/Bin");
    // A layer with room for one file system, already taken.
    RwFileSys_CloseManager();
    // The single place goes to "d" below, so the data directory's own mount, "c", finds none left.
    RwFileSys_OpenManager(1);
    RwFileSys* other = RwFileSys_CreateWin32(1, nullptr, "d");
    ASSERT_TRUE(RwFileSys_Register(other));
    std::unique_ptr<DataFileSystem> data(CreateDataFileSystem());
    EXPECT_TRUE(data->Open(true));
    // Open has answered true although "c" is not registered: a refused mount alone is no reason to
    // fail.
    EXPECT_EQ(RwFileSys_FindByName("c"), nullptr);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.PlaceProgram("Skorrel/Bin");
        folder.MakeFolder("Skorrel/GameData");
        data.reset(CreateDataFileSystem());
        ASSERT_TRUE(data->Open(true));
    }
    // The same file that GetSettingsPath gives as GameData/../skorrel.ini, spelled without the
    // detour.
    std::string Ini() const { return folder.Path("Skorrel/skorrel.ini"); }

    // The order matters: members are destroyed in reverse, so the file system goes before the
    // folder it has open.
    DataFolder folder;
    std::unique_ptr<DataFileSystem> data;
};

TEST_F(SettingsTest, MissingFileOrKeyAnswersTheDefault) {
    EXPECT_EQ(ReadSettingInt("Video", "Width", 1024), 1024);
    EXPECT_FLOAT_EQ(ReadSettingFloat("Video", "Gamma", 1.5f), 1.5f);
    EXPECT_EQ(ReadSettingString("Video", "Name", "none"), "none");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reads. The lower-case names must match "Video" and "Width", and the key with nothing after
    // its "=" must count as missing.
    std::ofstream(Ini()) << "[video]\r\nwidth=640\r\nEmpty=\r\n";
    EXPECT_EQ(ReadSettingInt("Video", "Width", 1024), 640);
    EXPECT_EQ(ReadSettingInt("Video", "Height", 768), 768);
    EXPECT_EQ(ReadSettingInt("Video", "Empty", 5), 5);
    // A width exists, but under [video]; a key is not looked for outside its own section.
    EXPECT_EQ(ReadSettingInt("Sound", "Width", 7), 7);
}

// A value that is not a number, or not one its reader can use, answers the
// default and is named once with the file, the key and the value.
TEST_F(SettingsTest, UnusableValuesAnswerTheDefaultAndAreNamedOnce) {
    struct Case {
        const char* value;
        int lowest;
        int highest;
        int expected;
        const char* named;  // what stderr says after the file's name; null: nothing
    };
    // In the "+-1" row the default of 50 lies outside -5 to 5 and is still answered: the limits
    // apply to the value read, not to the default. The last row is too large even for 64 bits and
    // must be called out of range, not malformed.
    const Case cases[] = {
        {" 42 ", 1, 100, 42, nullptr},
        {"+7", 1, 100, 7, nullptr},
        {"-3", -5, 5, -3, nullptr},
        {"abc", 1, 100, 50, "[Video] Key=abc is not a whole number; 50 is used instead."},
        {"12px", 1, 100, 50, "[Video] Key=12px is not a whole number; 50 is used instead."},
        {"0x10", 1, 100, 50, "[Video] Key=0x10 is not a whole number; 50 is used instead."},
        {"+-1", -5, 5, 50, "[Video] Key=+-1 is not a whole number; 50 is used instead."},
        {"100000", 1, 1600, 50, "[Video] Key=100000 lies outside 1 to 1600; 50 is used instead."},
        {"0", 1, 1600, 50, "[Video] Key=0 lies outside 1 to 1600; 50 is used instead."},
        {"2147483648", INT_MIN, INT_MAX, 50,
         "[Video] Key=2147483648 lies outside -2147483648 to 2147483647; 50 is used instead."},
        {"99999999999999999999", INT_MIN, INT_MAX, 50,
         "[Video] Key=99999999999999999999 lies outside -2147483648 to 2147483647; 50 is used "
         "instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Only the value changes from round to round, yet each bad one must be named, so a
        // complaint about this key does not silence the next value.
        std::ofstream(Ini(), std::ios::trunc) << "[Video]\r\nKey=" << c.value << "\r\n";
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadSettingInt("Video", "Key", 50, c.lowest, c.highest), c.expected);
        // The second read must answer the same but add nothing to stderr; the comparison below
        // allows exactly one line.
        EXPECT_EQ(ReadSettingInt("Video", "Key", 50, c.lowest, c.highest), c.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.named ? "Settings file \"" + std::string(GetSettingsPath()) +
                                      "\": " + c.named + "\n"
                                : "");
    }
}

TEST_F(SettingsTest, DecimalNumbersAreCheckedToo) {
    struct Case {
        const char* value;
        float expected;
        const char* why;  // null: nothing said
    };
    // "nan" is refused although C's own number parsing accepts it. 1e39 would fit a double but
    // exceeds the largest float, about 3.4e38, so the check has to be made against float.
    const Case cases[] = {
        {"1.25", 1.25f, nullptr},           {"-2e3", -2000.0f, nullptr},
        {"1.5x", 0.5f, "is not a number"},  {"nan", 0.5f, "is not a number"},
        {"1e999", 0.5f, "is out of range"}, {"1e39", 0.5f, "is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::ofstream(Ini(), std::ios::trunc) << "[Video]\r\nGamma=" << c.value << "\r\n";
        testing::internal::CaptureStderr();
        EXPECT_FLOAT_EQ(ReadSettingFloat("Video", "Gamma", 0.5f), c.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        // The default is printed with six decimals, so 0.5 appears as 0.500000.
        EXPECT_EQ(said, c.why ? "Settings file \"" + std::string(GetSettingsPath()) +
                                    "\": [Video] Gamma=" + c.value + " " + c.why +
                                    "; 0.500000 is used instead.\n"
                              : "");
    }
}

TEST_F(SettingsTest, WritesRoundTripAndKeepOtherLines) {
    // The lines end in a bare "\n" here, while the rewritten file must end each of them with
    // "\r\n".
    std::ofstream(Ini()) << "; the player's settings\n[Sound]\nMusic = 40\n\n[Other]\nKeep=1\n";
    // The existing section and key are found despite the different case. The heading keeps its
    // spelling, but "Music = 40" is replaced whole by "MUSIC=75", in the caller's spelling and
    // without blanks.
    EXPECT_TRUE(WriteSettingInt("sound", "MUSIC", 75));
    // A new key joins the end of its section's entries, before the blank line that separates it
    // from [Other].
    EXPECT_TRUE(WriteSettingInt("Sound", "Sfx", -3));
    // There is no [Video] yet, so the section is added at the end of the file, and the next write
    // joins it.
    EXPECT_TRUE(WriteSettingFloat("Video", "Scale", 1.25f));
    EXPECT_TRUE(WriteSettingString("Video", "Name", "Main Display"));
    EXPECT_EQ(ReadSettingInt("Sound", "Music", 50), 75);
    EXPECT_EQ(ReadSettingInt("Sound", "Sfx", 100), -3);
    EXPECT_FLOAT_EQ(ReadSettingFloat("Video", "Scale", 0.0f), 1.25f);
    EXPECT_EQ(ReadSettingString("Video", "Name", ""), "Main Display");
    EXPECT_EQ(ReadFile(Ini()),
              "; the player's settings\r\n[Sound]\r\nMUSIC=75\r\nSfx=-3\r\n\r\n[Other]\r\n"
              "Keep=1\r\n[Video]\r\nScale=1.250000\r\nName=Main Display\r\n");
    // No leftover with the ending ".new" may remain beside the settings once the writes are done.
    EXPECT_FALSE(std::filesystem::exists(Ini() + ".new"));
}

TEST_F(SettingsTest, WriteCreatesTheFileAndFailsWhereTheFolderIsAFile) {
    EXPECT_TRUE(WriteSettingInt("Video", "FullScreen", 0));
    EXPECT_EQ(ReadFile(Ini()), "[Video]\r\nFullScreen=0\r\n");

    // A data directory whose settings folder is a plain file.
    data.reset();
    std::ofstream(folder.Path("Plain")) << "not a folder";
    // The last part is the program's file name. Its folder, Plain/gamedata/data, is cut after
    // "gamedata", so the settings path leads through Plain, which is a file and cannot be entered.
    win32::SetModuleFileNameForTest(folder.Path("Plain/gamedata/data/velloran").c_str());
    data.reset(CreateDataFileSystem());
    EXPECT_FALSE(data->Open(true));  // its folder cannot become the current one
    EXPECT_STREQ(GetSettingsPath(), folder.Path("Plain/gamedata/../skorrel.ini").c_str());
    EXPECT_FALSE(WriteSettingInt("Video", "FullScreen", 1));
    EXPECT_EQ(ReadFile(folder.Path("Plain")), "not a folder");
    // Settings that cannot be reached read like missing ones: the default is answered.
    EXPECT_EQ(ReadSettingInt("Video", "FullScreen", 5), 5);
}

}  // namespace
}  // namespace services_test
