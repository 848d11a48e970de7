/*
 * Covers settings files at three levels: the parsed text in memory, the profile calls that read
 * and write it on disk, and the whole-file replacement. The disk tests read the result back byte
 * for byte with Contents, so line endings and untouched lines count. Failures are provoked on
 * purpose, by names that cannot be created and by a write limit set for the test, to show that the
 * old file survives.
 */
#include "platform/win32/error.h"
#include "platform/win32/file_replace.h"
#include "platform/win32/profile.h"
#include "platform/win32/profile_text.h"
#include "tests/platform/win32/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace win32_test {
namespace {

using namespace win32;

// Opened as binary so that "\r\n" is compared as stored. A file that cannot be opened gives an
// empty string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProfileTextTest, FindsValuesIgnoringCaseBlanksAndQuotes) {
    // The section video appears twice with a Width in each; the first one, 800, must win. Music
    // has an empty value, which is found as "", while a key that is absent gives no value at all.
    const ProfileText text = ProfileText::Parse(
        "; comment\r\n[ Video ]\r\n Width = 800 \r\nName=\"Main Display\"\r\n[Sound]\nMusic=\nbad "
        "line\n[video]\nWidth=1\n");
    EXPECT_EQ(text.Find("VIDEO", "width"), "800");
    EXPECT_EQ(text.Find("Video", "Name"), "Main Display");
    EXPECT_EQ(text.Find("Sound", "Music"), "");
    EXPECT_FALSE(text.Find("Sound", "Sfx"));
    EXPECT_FALSE(text.Find("Other", "Width"));
    // Bytes that are no profile at all are only lines.
    EXPECT_FALSE(ProfileText::Parse(std::string("\0[\xff=\n]=", 7)).Find("", ""));
}

TEST(ProfileTextTest, SetRemoveAndKeepEverythingElse) {
    ProfileText text = ProfileText::Parse("# keep\n[A]\nx=1\n\n[B]\ny=2\n");
    // Setting a known key replaces its line in the caller's spelling, so x=1 becomes X=4. The new
    // key Z goes below it but above the blank line, and the new section C goes to the end.
    // Removing the only key of B leaves its header, and the text comes out with "\r\n" throughout.
    text.Set("a", "Z", "3");
    text.Set("A", "X", "4");
    text.Set("C", "w", "5");
    text.RemoveKey("B", "y");
    EXPECT_EQ(text.Text(), "# keep\r\n[A]\r\nX=4\r\nZ=3\r\n\r\n[B]\r\n[C]\r\nw=5\r\n");
    text.RemoveSection("b");
    EXPECT_EQ(text.Text(), "# keep\r\n[A]\r\nX=4\r\nZ=3\r\n\r\n[C]\r\nw=5\r\n");
}

TEST(ProfileTest, ReadsDefaultsCutsToTheBufferAndWritesWholeFiles) {
    TempTree tree;
    char buffer[8];
    // A buffer of 8 holds seven characters and the terminator, so the default is cut to "fallbac"
    // and 7 is returned.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "fallback  ", buffer, 8, "MISSING.ini"), 7u);
    EXPECT_STREQ(buffer, "fallbac");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "value", "Settings.ini"));
    EXPECT_EQ(GetPrivateProfileStringA("s", "K", "", buffer, 8, "SETTINGS.INI"), 5u);
    EXPECT_STREQ(buffer, "value");
    // A null value removes the key but leaves the section header in the file.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, "settings.ini"));
    EXPECT_EQ(Contents(tree.Path("Settings.ini")), "[S]\r\n");

    // A file stands where the path needs a folder, so the write must fail and leave that file as
    // it was.
    tree.MakeFile("plain", "x");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "plain\\settings.ini"));
    EXPECT_EQ(Contents(tree.Path("plain")), "x");
}

TEST(FileReplaceTest, ReplacesWholeOrLeavesTheFileAlone) {
    TempTree tree;
    tree.MakeFile("Save.dat", "old contents");
    ASSERT_TRUE(ReplaceFileContents("save.DAT", "new", 3));
    EXPECT_EQ(Contents(tree.Path("Save.dat")), "new");
    EXPECT_FALSE(std::filesystem::exists(tree.Path("Save.dat.new")));

    tree.MakeFolder("Folder.new");  // the temporary sibling cannot be made
    tree.MakeFile("Folder", "kept");
    EXPECT_FALSE(ReplaceFileContents("Folder", "lost", 4));
    EXPECT_EQ(Contents(tree.Path("Folder")), "kept");
    EXPECT_FALSE(ReplaceFileContents("Missing\\file", "x", 1));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A write cut short at every length leaves the old file whole and no
// temporary sibling; the whole length goes through.
TEST(FileReplaceTest, FailingAfterAnyByteCountKeepsTheOldFile) {
    TempTree tree;
    tree.MakeFile("Atlas.rws", "old");
    const std::string replacement = "replacement bytes";
    for (size_t cut = 0; cut < replacement.size(); ++cut) {
        // The limit is the number of bytes let through before the write fails, here 0 to 16 of the
        // 17 bytes.
        SetFileReplaceFailureForTest(static_cast<int64_t>(cut));
        EXPECT_FALSE(ReplaceFileContents("atlas.rws", replacement.data(), replacement.size()))
            << cut;
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        EXPECT_EQ(Contents(tree.Path("Atlas.rws")), "old") << cut;
        EXPECT_FALSE(std::filesystem::exists(tree.Path("Atlas.rws.new"))) << cut;
    }
    // A limit equal to the length is not exceeded, so this replacement must succeed.
    SetFileReplaceFailureForTest(static_cast<int64_t>(replacement.size()));
    EXPECT_TRUE(ReplaceFileContents("atlas.rws", replacement.data(), replacement.size()));
    // Turns the forced failure off, so that it does not reach later tests.
    SetFileReplaceFailureForTest(-1);
    EXPECT_EQ(Contents(tree.Path("Atlas.rws")), replacement);
}

}  // namespace
}  // namespace win32_test
