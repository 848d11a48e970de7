#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "tools/mkdata/data_directory.h"

namespace mkdata_test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below dir with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = Contents(entry.path());
    return files;
}

class MkdataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velloran-mkdata-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string();
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

TEST_F(MkdataTest, SameOutputEveryTimeWithAStampAndTheFilesTheBootReads) {
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "a" / "GameData").string()));
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "b" / "GameData").string()));
    EXPECT_EQ(Snapshot(root / "a"), Snapshot(root / "b"));

    const fs::path data = root / "a" / "GameData";
    EXPECT_EQ(Contents(data / kMkdataStampFile), std::string(kMkdataStamp) + "\n");
    EXPECT_EQ(Contents(root / "a" / "skorrel.ini"), "[Video]\r\nFullScreen=0\r\n");
    // UTF-16LE lines ending CR LF, no byte-order mark.
    const std::string text = Contents(data / "Misc" / "language.dat");
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 2), std::string("0\0", 2));
    EXPECT_EQ(text.substr(text.size() - 4), std::string("\r\0\n\0", 4));
    EXPECT_NE(Contents(data / "Misc" / "materialstyleguide.xml").find("<?xml"), std::string::npos);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string cursor = (data / "Misc" / "Textures" / "tx8_curs_cursor1.png").string();
    ASSERT_TRUE(png_image_begin_read_from_file(&image, cursor.c_str()));
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 32u);
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA);
    png_image_free(&image);
}

TEST_F(MkdataTest, ThePlayersSettingsAreNeverOverwritten) {
    fs::create_directories(root / "GameData");
    std::ofstream(root / "skorrel.ini") << "[Video]\nFullScreen=1\n";
    ASSERT_TRUE(Mkdata_WriteDataDirectory((root / "GameData").string()));
    EXPECT_EQ(Contents(root / "skorrel.ini"), "[Video]\nFullScreen=1\n");
}

}  // namespace
}  // namespace mkdata_test
