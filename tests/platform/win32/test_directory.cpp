/*
 * Runs the Win32 directory calls against a real folder tree on the host: attributes, the current
 * directory, folder creation and wildcard searches. The fixture builds the same small tree of
 * mixed-case names for each test, and the tests ask for those names in other cases and with
 * backslashes, relative to the tree's root. Failed calls are checked through GetLastError straight
 * after the call, before another one can replace the code.
 */
#include "platform/win32/directory.h"
#include "platform/win32/error.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace win32_test {
namespace {

using namespace win32;

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Root().empty());
        tree.MakeFolder("Misc/Sub Dir");
        tree.MakeFile("Misc/language.dat", "0123456789");
        tree.MakeFile("Misc/Menu.xml");
        tree.MakeFile("Misc/readme");
        tree.MakeFile("Misc/Locked.dat");
        // Taking away the write permission is what makes this file show up as
        // FILE_ATTRIBUTE_READONLY in FileAttributes.
        std::filesystem::permissions(
            tree.Path("Misc/Locked.dat"),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }

    // Every name a search finds, in its order; empty with the error when none.
    static std::vector<std::string> Search(const char* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        const HANDLE search = FindFirstFileA(pattern, &data);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            names.emplace_back(data.cFileName);
        } while (FindNextFileA(search, &data));
        // Read before FindClose, which could set an error of its own. Running out of names is the
        // only accepted end of the loop.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    TempTree tree;
};

TEST_F(DirectoryTest, FileAttributes) {
    EXPECT_EQ(GetFileAttributesA("MISC"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("misc\\LANGUAGE.DAT"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA("misc\\locked.dat"), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesA("Misc\\missing.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(DirectoryTest, CurrentDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA("MISC\\sub dir\\"));
    const std::string expected = tree.Path("Misc/Sub Dir");
    const auto length = static_cast<DWORD>(expected.size());

    char small[4] = "abc";
    // A buffer that is too small stays untouched, and the result is the size needed with the
    // terminator, length + 1. When the path fits, the result is length, without the terminator.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), length + 1);
    EXPECT_STREQ(small, "abc");
    std::vector<char> exact(length + 1, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(length + 1, exact.data()), length);
    EXPECT_EQ(std::string(exact.data()), expected);

    // Relative names now start here.
    EXPECT_EQ(GetFileAttributesA("..\\Language.dat"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(SetCurrentDirectoryA("..\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // This name exists but is a file, hence the other error. That it is found at all shows that
    // the failed change before it left the current directory in Sub Dir.
    EXPECT_FALSE(SetCurrentDirectoryA("..\\menu.xml"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST_F(DirectoryTest, CreateDirectory) {
    EXPECT_TRUE(CreateDirectoryA("misc\\Saves", nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("Misc/Saves")));
    EXPECT_FALSE(CreateDirectoryA("MISC\\SAVES", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA("NoSuch\\Saves", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DirectoryTest, SearchPatterns) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // Names are expected sorted without regard to case, and "*.*" must also match readme, which
    // has no dot. In "L*d.*" the star takes "ocke" of Locked.dat; language.dat fails because its d
    // is not followed by a dot. A pattern without wildcards finds the folder itself under its
    // stored name, but a trailing backslash finds nothing.
    const Case cases[] = {
        {"Misc\\*", {"language.dat", "Locked.dat", "Menu.xml", "readme", "Sub Dir"}},
        {"MISC/*.*", {"language.dat", "Locked.dat", "Menu.xml", "readme", "Sub Dir"}},
        {"misc\\*.DAT", {"language.dat", "Locked.dat"}},
        {"misc\\L*d.*", {"Locked.dat"}},
        {"misc\\LANG??GE.dat", {"language.dat"}},
        {"misc\\*a*T", {"language.dat", "Locked.dat"}},
        {"misc\\*E*E", {"readme"}},
        {"misc", {"Misc"}},
        {"Misc\\*.png", {}},
        {"Misc\\", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Search(c.pattern), c.names) << c.pattern;
}

TEST_F(DirectoryTest, SearchResults) {
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA("misc\\language.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "language.dat");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data.nFileSizeLow, 10u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // After 2001 in 100-nanosecond ticks since 1601.
    EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01C0'0000u);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));

    // A folder that exists but holds no match and a folder that is missing give different errors.
    EXPECT_EQ(FindFirstFileA("misc\\*.png", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("NoSuch\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace win32_test
