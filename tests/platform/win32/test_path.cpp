#include "platform/win32/directory.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32_test {
namespace {

using namespace win32;

class ResolvePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Root().empty());
        tree.MakeFolder("Misc/Sub Dir");
        tree.MakeFolder("Textures");
        tree.MakeFile("Misc/language.dat");
        tree.MakeFile("Misc/Sub Dir/Deep.TXT");
        tree.MakeFile("Textures/brick.png");
        tree.MakeFile("Textures/BRICK.PNG");
        tree.MakeFile("file.txt");
    }

    // Gives a folder a modification time long past, so that its listing is
    // trusted until the time changes.
    void AgeFolder(const std::string& relative) const {
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(relative).c_str(), past, 0), 0);
    }

    static timespec ModifiedTime(const std::string& hostPath) {
        struct stat info {};
        stat(hostPath.c_str(), &info);
        return info.st_mtim;
    }

    static void SetModifiedTime(const std::string& hostPath, timespec time) {
        const timespec times[2] = {time, time};
        utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
    }

    TempTree tree;
};

struct Resolution {
    const char* path;
    const char* expected;  // relative to the root; "" is the root itself
};

TEST_F(ResolvePathTest, MatchesEachComponentIgnoringCase) {
    const Resolution cases[] = {
        {"MISC\\Language.DAT", "Misc/language.dat"},
        {"misc/sub dir/deep.txt", "Misc/Sub Dir/Deep.TXT"},
        {"Misc\\\\.\\Sub Dir\\..\\LANGUAGE.dat", "Misc/language.dat"},
        {"misc\\", "Misc"},
        {".", ""},
        {"NoSuch\\..\\MISC\\language.DAT", "Misc/language.dat"},
        // An exact match wins; otherwise the first name in byte order.
        {"Textures\\brick.png", "Textures/brick.png"},
        {"Textures\\BRICK.PNG", "Textures/BRICK.PNG"},
        {"TEXTURES\\Brick.Png", "Textures/BRICK.PNG"},
        // What does not exist keeps the case given, below the first miss too.
        {"MISC\\NoSuch\\New.Dat", "Misc/NoSuch/New.Dat"},
        {"misc\\New.Dat", "Misc/New.Dat"},
        {"FILE.TXT\\Inner", "file.txt/Inner"},
    };
    for (const Resolution& c : cases) {
        const std::string expected = *c.expected ? tree.Path(c.expected) : tree.Root();
        EXPECT_EQ(ResolvePath(c.path), expected) << c.path;
    }
}

TEST_F(ResolvePathTest, AbsolutePathsAndEdges) {
    std::string upper = tree.Root();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    std::replace(upper.begin(), upper.end(), '/', '\\');
    EXPECT_EQ(ResolvePath((upper + "\\MISC\\language.dat").c_str()),
              tree.Path("Misc/language.dat"));

    const std::string outside =
        "..\\" + std::filesystem::path(tree.Root()).filename().string() + "\\misc";
    EXPECT_EQ(ResolvePath(outside.c_str()), tree.Path("Misc"));
    EXPECT_EQ(ResolvePath("\\..\\..\\"), "/");
    EXPECT_EQ(ResolvePath(""), "");
    EXPECT_EQ(ResolvePath(nullptr), "");
}

// The superuser lists every folder, so a run as root checks from a child
// process that gives up its rights first.
void DropSuperuserRights(const std::string& root) {
    if (geteuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    if (chmod(root.c_str(), 0755) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
}

TEST_F(ResolvePathTest, ExactNamesPassThroughFoldersThatCannotBeListed) {
    tree.MakeFolder("Hidden/Inner");
    tree.MakeFile("Hidden/Inner/File.txt");
    using std::filesystem::perms;
    std::filesystem::permissions(tree.Path("Hidden"), perms::owner_exec | perms::others_exec);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            DropSuperuserRights(tree.Root());
            const bool listed = opendir(tree.Path("Hidden").c_str()) != nullptr;
            const bool passed =
                ResolvePath("hidden\\Inner\\FILE.TXT") == tree.Path("Hidden/Inner/File.txt");
            _exit(listed ? 3 : passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::permissions(tree.Path("Hidden"), perms::owner_all);
}

TEST_F(ResolvePathTest, NewFilesKeepTheirCaseUnderResolvedFolders) {
    ASSERT_TRUE(CreateDirectoryA("misc\\Saves", nullptr));
    const HANDLE file = CreateFileA("MISC\\SAVES\\Slot1.Sav", GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::is_regular_file(tree.Path("Misc/Saves/Slot1.Sav")));
    EXPECT_EQ(ResolvePath("misc\\saves\\SLOT1.SAV"), tree.Path("Misc/Saves/Slot1.Sav"));
}

TEST_F(ResolvePathTest, CreatingAFileForgetsTheCachedListing) {
    AgeFolder("Misc");
    EXPECT_EQ(ResolvePath("misc\\Later.txt"), tree.Path("Misc/Later.txt"));  // lists Misc
    const timespec listed = ModifiedTime(tree.Path("Misc"));
    const HANDLE file =
        CreateFileA("misc\\Later.TXT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Only the cache's own bookkeeping can tell now.
    SetModifiedTime(tree.Path("Misc"), listed);
    EXPECT_EQ(ResolvePath("MISC\\LATER.TXT"), tree.Path("Misc/Later.TXT"));
}

// Files created by others are found on a miss: through the folder's changed
// time, or, for a folder whose time cannot yet be trusted, always: one stamped
// in the clock tick it is listed in (a time the clock has not reached stands
// for it), or in whole seconds a moment ago, as file systems without finer
// times stamp.
TEST_F(ResolvePathTest, FindsFilesCreatedByOthers) {
    enum class Stamp { kAged, kUnreached, kWholeSecond };
    const struct {
        const char* folder;
        Stamp stamp;
    } cases[] = {{"Aged", Stamp::kAged},
                 {"Unreached", Stamp::kUnreached},
                 {"WholeSecond", Stamp::kWholeSecond}};
    for (const auto& c : cases) {
        const std::string folder = c.folder;
        tree.MakeFolder(folder);
        if (c.stamp == Stamp::kAged) AgeFolder(folder);
        if (c.stamp == Stamp::kUnreached) SetModifiedTime(tree.Path(folder), {4102444800, 1});
        if (c.stamp == Stamp::kWholeSecond)
            SetModifiedTime(tree.Path(folder), {ModifiedTime(tree.Path(folder)).tv_sec, 0});
        EXPECT_EQ(ResolvePath((folder + "\\extern.dat").c_str()),
                  tree.Path(folder + "/extern.dat"));
        const timespec listed = ModifiedTime(tree.Path(folder));
        tree.MakeFile(folder + "/EXTERN.dat");
        // The same timestamp as the listing's.
        if (c.stamp != Stamp::kAged) SetModifiedTime(tree.Path(folder), listed);
        EXPECT_EQ(ResolvePath((folder + "\\extern.dat").c_str()), tree.Path(folder + "/EXTERN.dat"))
            << folder;
    }
}

}  // namespace
}  // namespace win32_test
