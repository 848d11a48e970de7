/*
 * Checks that DataCopy makes one folder tree equal to another by reading both back and comparing
 * them. Each case has two temporary folders: changes go to the copy, and the source is what a sync
 * must restore. TreeOf turns a folder into a map from relative path to kind, mode and bytes, so
 * one comparison catches entries that were added, lost, retyped or altered.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/support/file_fixture.h"
#include "tests/support/shell/data_copy.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// Every entry below the folder: its kind, permission bits and bytes.
std::map<std::string, std::string> TreeOf(const test::TempTree& tree) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
        const std::string relative = fs::relative(entry.path(), tree.root()).string();
        struct stat info;
        // lstat does not follow links, so a symbolic link is listed as "other" and not as the
        // thing it points to.
        EXPECT_EQ(lstat(entry.path().c_str(), &info), 0) << relative;
        std::string& made = entries[relative];
        // The mode is written in decimal: the read-only d/b.bin, mode 0400, becomes "file 256
        // 0123456789".
        made = (S_ISDIR(info.st_mode)   ? "folder "
                : S_ISREG(info.st_mode) ? "file "
                                        : "other ") +
               std::to_string(info.st_mode & 07777);
        if (S_ISREG(info.st_mode)) made += " " + tree.read(relative);
    }
    return entries;
}

class DataCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(source.root().empty());
        ASSERT_FALSE(copy.root().empty());
        source.write("a.txt", "abc");
        source.write("d/b.bin", "0123456789");
        source.write("d/e/c", "x");
        // An empty folder and a read-only file would both be lost by a copy that carried only the
        // files' bytes.
        fs::create_directory(source.path("empty"));
        fs::permissions(source.path("d/b.bin"), fs::perms::owner_read);
    }

    test::TempTree source;
    test::TempTree copy;
    // Declared after both trees because its initialiser reads their roots, and members are built
    // in the order they are declared.
    test::DataCopy data{source.root(), copy.root()};
};

// Each change is made at once after a sync, within the clock tick of the
// copy where the kernel's change times may not tell, and undone by the next.
TEST_F(DataCopyTest, EveryChangeToTheCopyIsUndoneByTheNextSync) {
    // Makes a change to be run later. Only the pointers are captured, so the arguments must
    // outlive the table, as string literals do.
    const auto write = [this](const char* relative, const char* bytes) {
        return [this, relative, bytes] { copy.write(relative, bytes); };
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a file rewritten with as many bytes", write("a.txt", "xyz")},
        {"a file made longer", write("d/e/c", "xy")},
        {"a file emptied", [this] { fs::resize_file(copy.path("a.txt"), 0); }},
        {"a file removed", [this] { fs::remove(copy.path("d/b.bin")); }},
        {"a file added", write("d/e/new", "n")},
        {"a folder added with a file", write("f/g/h", "h")},
        {"a folder removed", [this] { fs::remove_all(copy.path("d/e")); }},
        {"a file renamed over another",
         [this] { fs::rename(copy.path("d/e/c"), copy.path("a.txt")); }},
        {"a file made a folder",
         [this] {
             // The file has to go first, since no folder can be made at a path a file still holds.
             fs::remove(copy.path("a.txt"));
             fs::create_directory(copy.path("a.txt"));
         }},
        {"a folder made a file",
         [this] {
             fs::remove_all(copy.path("d/e"));
             copy.write("d/e", "e");
         }},
        {"a file's mode changed",
         [this] { fs::permissions(copy.path("d/b.bin"), fs::perms::owner_all); }},
        {"a folder closed", [this] { fs::permissions(copy.path("d"), fs::perms::none); }},
        {"the whole copy removed", [this] { fs::remove_all(copy.root()); }},
    };
    ASSERT_TRUE(data.Sync());
    ASSERT_EQ(TreeOf(copy), TreeOf(source));
    // Each case relies on the sync before it to start from equal trees. "xyz" for "abc" keeps the
    // size the same, so size alone cannot reveal that change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(data.Sync());
        EXPECT_EQ(TreeOf(copy), TreeOf(source));
    }
}

TEST_F(DataCopyTest, AFolderSyncsAloneAndNothingOutsideTheSourceDoes) {
    ASSERT_TRUE(data.Sync());
    copy.write("extra", "kept");
    copy.write("d/e/c", "changed");
    fs::remove(copy.path("d/b.bin"));
    // Only what lies below "d" is put right. The stray file beside it stays, where a full sync
    // would have deleted it.
    ASSERT_TRUE(data.Sync("d"));
    EXPECT_EQ(copy.read("extra"), "kept");
    EXPECT_EQ(copy.read("d/e/c"), "x");
    EXPECT_EQ(copy.read("d/b.bin"), "0123456789");

    // A folder to sync must exist in the source and be a folder: "missing" is neither there nor
    // made, and "a.txt" is a file. A missing source root is likewise reported by Sync, as a false
    // result.
    EXPECT_FALSE(data.Sync("missing"));
    EXPECT_FALSE(data.Sync("a.txt"));
    test::DataCopy unreadable(source.root() + "/missing", copy.root());
    EXPECT_FALSE(unreadable.Sync());
}

}  // namespace
}  // namespace app_test
