/*
 * Tests the file system manager and the Win32 file system behind it. Opening a path first picks a
 * registered file system by its device part, or the default one, and then asks that system for a
 * free handle and an open. Routing is checked with fakes that only record calls, the rest with a
 * real temporary tree. The remaining tests cover handle limits, threads, line reading, open modes,
 * seeking and the manager's own registration rules.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/kernel.h"
#include "engine/core/win32_file_system.h"
#include "tests/support/file_fixture.h"
#include "tests/support/scripted_driver.h"

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ScriptedDriver::Install();
        // The kernel is only initialised, not opened or started; the file system needs no more
        // than that.
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        win = test::MountTree(tree);
        ASSERT_TRUE(win);
    }
    void TearDown() override {
        // The manager releases its file systems into engine memory, so it has to close before the
        // engine stops.
        RwFileSys_CloseManager();
        test::StopEngine();
    }

    // Returns a marker for a file that does not open, so a missing file cannot be confused with an
    // empty one. Items are one byte, so each read returns a byte count, and 0 ends the loop.
    std::string readAll(const char* path) {
        RwFile* file = RwFileSys_OpenFile(path, "rb");
        if (!file) return "<missing>";
        std::string text;
        char piece[16];
        while (uint32_t got = RwFileSys_Read(piece, 1, sizeof piece, file)) text.append(piece, got);
        RwFileSys_CloseFile(file);
        return text;
    }

    test::TempTree tree;
    RwFileSys* win = nullptr;
};

// Paths that the fake file systems were asked to open, with the one asked.
std::vector<std::pair<const RwFileSys*, std::string>> gOpened;

// A file system of one handle that only records what it opens. The manager
// frees what it was given, so the record is an engine allocation.
struct FakeFileSys {
    // The record comes first, so its address is also the address of the whole allocation, and
    // freeing the record frees the handle with it.
    RwFileSys record;
    RwFile handle;

    static RwFileSys* create(const char* name, const char* prefix) {
        // The memory is zeroed, so operations that are not set below stay null. A fake can be
        // opened and closed but not read.
        auto* fake = static_cast<FakeFileSys*>(RwKernel_Calloc(1, sizeof(FakeFileSys), 0));
        RwFileSys& sys = fake->record;
        std::snprintf(sys.name, sizeof sys.name, "%s", name);
        RwFileSys_SetRootPrefix(&sys, prefix);
        sys.handleCount = 1;
        sys.handles = &fake->handle;
        fake->handle.state = RW_FILE_FREE;
        fake->handle.fileSys = &sys;
        sys.ops.getHandle = [](RwFileSys* f, uint32_t i) { return i == 0 ? f->handles : nullptr; };
        sys.ops.shutDown = [](RwFileSys*) {};
        sys.ops.open = [](RwFileSys* f, RwFile*, const char* path, uint32_t) {
            // The path is recorded exactly as the manager passes it on, which lets the test check
            // that the device part is still there.
            gOpened.emplace_back(f, path);
            return 1;
        };
        sys.ops.close = [](RwFile*) {};
        return &sys;
    }
};

TEST_F(FileSystemTest, PathsRouteByDevicePartElseToTheDefault) {
    // With its colon this device part has 100 characters and the next one 99, one on each side of
    // the limit.
    const std::string longDevice = std::string(99, 'd') + ":";
    const std::string justFits = std::string(98, 'd') + ":";
    RwFileSys* dev = FakeFileSys::create("dev", "dev:");
    RwFileSys* fallback = FakeFileSys::create("def", "q:");
    RwFileSys* tooLong = FakeFileSys::create("long", longDevice.c_str());
    RwFileSys* fits = FakeFileSys::create("fits", justFits.c_str());
    for (RwFileSys* fake : {dev, fallback, tooLong, fits}) ASSERT_EQ(RwFileSys_Register(fake), 1);
    RwFileSys_SetDefault(fallback);

    // For "x:dev:a" the texts tried are "x:" and then "x:dev:". Neither is registered, so the
    // default gets it. For "dev:x:a" the first text already matches.
    struct Case {
        std::string path;
        RwFileSys* expected;
    } cases[] = {
        {"dev:a/b.txt", dev},
        {"a/b.txt", fallback},
        {"x:dev:a", fallback},  // the whole text up to each ':', from the left
        {"dev:x:a", dev},
        {longDevice + "a", fallback},  // device parts of 100 characters never match
        {justFits + "a", fits},
    };
    for (const Case& c : cases) {
        gOpened.clear();
        RwFile* file = RwFileSys_OpenFile(c.path.c_str(), "rb");
        ASSERT_TRUE(file) << c.path;
        EXPECT_EQ(file->fileSys, c.expected) << c.path;
        ASSERT_EQ(gOpened.size(), 1u);
        EXPECT_EQ(gOpened[0].first, c.expected);
        EXPECT_EQ(gOpened[0].second, c.path);
        // Each fake has a single handle, so without this close the next path routed to the same
        // one could not open.
        RwFileSys_CloseFile(file);
    }
    EXPECT_EQ(RwFileSys_FindByPrefix("dev:"), dev);
}

TEST_F(FileSystemTest, Win32OpensRootPrefixPlusPathWithoutDevice) {
    tree.write("sub/b.txt", "routed");
    EXPECT_EQ(readAll("sub/b.txt"), "routed");
    EXPECT_EQ(readAll("sub\\b.txt"), "routed");
    // No file system claims "z:", so the default receives the path and opens it below its own
    // root.
    EXPECT_EQ(readAll("z:sub/b.txt"), "routed");  // unmatched device part dropped
    EXPECT_EQ(readAll("sub/missing.txt"), "<missing>");
}

TEST_F(FileSystemTest, MixedCaseNamesResolveAgainstTheTree) {
    tree.write("Misc/language.dat", "text");
    EXPECT_EQ(readAll("MISC\\Language.DAT"), "text");
    EXPECT_EQ(RwFileSys_Exists("misc/LANGUAGE.dat"), 1);
    EXPECT_EQ(RwFileSys_Exists("Misc"), 0);  // a folder is not a file
    EXPECT_EQ(RwFileSys_Exists("Misc/other.dat"), 0);

    // The folder is matched to the existing Misc, while the new file has nothing to match.
    RwFile* created = RwFileSys_OpenFile("MISC\\NewFile.Txt", "wb");
    ASSERT_TRUE(created);
    RwFileSys_CloseFile(created);
    EXPECT_TRUE(fs::exists(tree.path("Misc/NewFile.Txt")));  // keeps its given case
}

TEST_F(FileSystemTest, HandlesRunOutAndComeBack) {
    tree.write("f.bin", "x");
    std::vector<RwFile*> files;
    // The mounted file system has 20 handles, so the loop uses them all and the next open must
    // fail.
    for (int i = 0; i < 20; ++i) {
        files.push_back(RwFileSys_OpenFile("f.bin", "rb"));
        ASSERT_TRUE(files.back()) << i;
    }
    EXPECT_FALSE(RwFileSys_OpenFile("f.bin", "rb"));
    // Closing one file from the middle frees exactly one slot, and the next open takes it.
    EXPECT_EQ(RwFileSys_CloseFile(files[7]), 0);
    files[7] = RwFileSys_OpenFile("f.bin", "rb");
    EXPECT_TRUE(files[7]);
    for (RwFile* file : files) RwFileSys_CloseFile(file);
}

TEST_F(FileSystemTest, ThreadsNeverShareAHandle) {
    tree.write("f.bin", "0123456789");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Eight threads with one file each stay below the 20 handles, so an open that fails here is an
    // error and not a shortage.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 200; ++i) {
                RwFile* file = RwFileSys_OpenFile("f.bin", "rb");
                char bytes[10];
                // Two threads on one handle would also share its position, so one of them would
                // read short or get the wrong bytes.
                if (!file || RwFileSys_Read(bytes, 1, 10, file) != 10 ||
                    std::memcmp(bytes, "0123456789", 10) != 0)
                    ++failures;
                if (file) RwFileSys_CloseFile(file);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(FileSystemTest, FailedOpensGiveTheirHandlesBack) {
    // 25 attempts are more than the 20 handles, so a handle lost on each failure would use up the
    // pool.
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(RwFileSys_OpenFile("missing.bin", "rb"));
    EXPECT_NE(RwFileSys_GetLastError(), 0u);

    // Overlapped requests are never made: an asynchronous file system opens nothing.
    tree.write("f.bin", "x");
    win->async = 1;
    EXPECT_FALSE(RwFileSys_OpenFile("f.bin", "rb"));
    win->async = 0;
    // The states are checked directly because a failed open looks the same to the caller whether
    // or not its handle came back.
    for (uint32_t i = 0; i < win->handleCount; ++i)
        EXPECT_EQ(win->handles[i].state, uint32_t(RW_FILE_FREE));
    EXPECT_EQ(readAll("f.bin"), "x");
}

TEST_F(FileSystemTest, ReadLineFoldsCrLfAndSeeksBack) {
    tree.write("lines.txt", "ab\r\ncd");
    RwFile* file = RwFileSys_OpenFile("lines.txt", "rb");
    ASSERT_TRUE(file);
    char line[100];
    ASSERT_EQ(RwFileSys_ReadLine(line, 100, file), line);
    // The carriage return is dropped and the newline kept.
    EXPECT_STREQ(line, "ab\n");
    char next = 0;
    ASSERT_EQ(RwFileSys_Read(&next, 1, 1, file), 1u);
    // The line took 4 bytes of the file, so the next read must start at offset 4 even if more was
    // fetched to find the line's end.
    EXPECT_EQ(next, 'c');
    ASSERT_TRUE(RwFileSys_ReadLine(line, 100, file));
    // The last line has no newline, so it ends with the file. Only the call after it returns null.
    EXPECT_STREQ(line, "d");
    EXPECT_FALSE(RwFileSys_ReadLine(line, 100, file));
    EXPECT_TRUE(RwFileSys_IsAtEnd(file));
    RwFileSys_CloseFile(file);

    tree.write("long.txt", "abcdef\nx");
    file = RwFileSys_OpenFile("long.txt", "rb");
    // A size of 4 leaves room for three characters and the terminator; the rest of the line stays
    // for the next call.
    ASSERT_TRUE(RwFileSys_ReadLine(line, 4, file));
    EXPECT_STREQ(line, "abc");
    ASSERT_TRUE(RwFileSys_ReadLine(line, 100, file));
    EXPECT_STREQ(line, "def\n");
    // A size of 1 holds only the terminator, so the call returns null although a character is
    // still left in the file.
    EXPECT_FALSE(RwFileSys_ReadLine(line, 1, file));
    RwFileSys_CloseFile(file);
}

TEST_F(FileSystemTest, ModesTruncateOrAppend) {
    // Flags are compared as whole values. The letter b changes nothing after r or w but adds 0x4
    // after a, and "r+" and "a+" give the same flags.
    struct Case {
        const char* mode;
        uint32_t flags;
    } cases[] = {{"r", 0x1},  {"rb", 0x1}, {"r+", 0xB}, {"w", 0x6}, {"wb", 0x6},
                 {"w+", 0x7}, {"a", 0xA},  {"ab", 0xE}, {"a+", 0xB}};
    for (const Case& c : cases) EXPECT_EQ(RwFileSys_ParseMode(c.mode), c.flags) << c.mode;

    tree.write("log.txt", "old");
    RwFile* file = RwFileSys_OpenFile("log.txt", "ab");
    ASSERT_TRUE(file);
    // Append mode starts at the end of the existing text, which is 3 bytes long.
    EXPECT_EQ(file->position, 3u);
    EXPECT_EQ(RwFileSys_Write(" new", 1, 4, file), 4u);
    RwFileSys_CloseFile(file);
    EXPECT_EQ(tree.read("log.txt"), "old new");

    // Opening for writing discards the old 7 bytes, so a single written byte is the whole file.
    file = RwFileSys_OpenFile("log.txt", "wb");
    ASSERT_TRUE(file);
    EXPECT_EQ(RwFileSys_Write("w", 1, 1, file), 1u);
    RwFileSys_CloseFile(file);
    EXPECT_EQ(tree.read("log.txt"), "w");
}

TEST_F(FileSystemTest, SeekFailureKeepsThePosition) {
    tree.write("seek.bin", "0123456789");
    RwFile* file = RwFileSys_OpenFile("seek.bin", "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(RwFileSys_Seek(file, 4, RW_SEEK_FROM_START), 0);
    // From 4 this would lead to -6, so it is refused.
    EXPECT_EQ(RwFileSys_Seek(file, -10, RW_SEEK_FROM_CURRENT), -1);
    // 3 is not one of the seek origins, so this is refused as well.
    EXPECT_EQ(RwFileSys_Seek(file, 1, 3), -1);
    EXPECT_EQ(file->position, 4u);
    char bytes[4] = {};
    ASSERT_EQ(RwFileSys_Read(bytes, 1, 1, file), 1u);
    EXPECT_EQ(bytes[0], '4');
    EXPECT_FALSE(RwFileSys_IsAtEnd(file));
    // The file has 10 bytes, so 2 back from the end is 8.
    EXPECT_EQ(RwFileSys_Seek(file, -2, RW_SEEK_FROM_END), 0);
    EXPECT_EQ(file->position, 8u);
    EXPECT_EQ(RwFileSys_Read(bytes, 4, 1, file), 0u);  // items: 2 bytes are not one item of 4
    EXPECT_TRUE(RwFileSys_IsAtEnd(file));
    RwFileSys_CloseFile(file);
}

TEST_F(FileSystemTest, ManagerRefusesDuplicatesAndLimits) {
    EXPECT_FALSE(RwFileSys_CreateWin32(4, "", "c"));  // the name is taken
    RwFileSys* other = RwFileSys_CreateWin32(4, "", "other");
    ASSERT_TRUE(other);
    // The prefix in use belongs to the mounted tree, and it is refused already here, before the
    // new file system is registered.
    EXPECT_EQ(RwFileSys_SetRootPrefix(other, (tree.root() + "/").c_str()), RW_FILESYS_PREFIX_TAKEN);
    EXPECT_EQ(RwFileSys_SetRootPrefix(other, "o:"), 1);
    ASSERT_EQ(RwFileSys_Register(other), 1);
    EXPECT_EQ(RwFileSys_FindByName("other"), other);
    EXPECT_EQ(RwFileSys_FindByPrefix("o:"), other);

    RwFileSys_Deregister(win);  // the default leaves: nothing takes plain paths now
    EXPECT_FALSE(RwFileSys_FindByName("c"));
    // With no default and no device part in the path there is nowhere to send the open, even in a
    // mode that would create the file.
    EXPECT_FALSE(RwFileSys_OpenFile("f.bin", "wb"));

    RwFileSys_CloseManager();
    // The manager now has room for one file system, so the second registration returns 0 until the
    // first one leaves.
    ASSERT_EQ(RwFileSys_OpenManager(1), 1);
    RwFileSys* first = RwFileSys_CreateWin32(1, "", "first");
    RwFileSys* second = RwFileSys_CreateWin32(1, "", "second");
    EXPECT_EQ(RwFileSys_Register(first), 1);
    EXPECT_EQ(RwFileSys_Register(second), 0);
    RwFileSys_Deregister(first);
    EXPECT_EQ(RwFileSys_Register(second), 1);
}

// Works on the text alone and needs no engine, hence no fixture. A letter followed by a colon
// counts as absolute, as does a leading backslash; a digit before the colon or a leading forward
// slash does not.
TEST(FileSysPathTest, AbsolutePaths) {
    struct Case {
        const char* path;
        int absolute;
    } cases[] = {{"c:\\data", 1}, {"Z:x", 1},   {"\\data", 1}, {"1:x", 0},
                 {"data\\x", 0},  {"/data", 0}, {"", 0},       {"c", 0}};
    for (const Case& c : cases) EXPECT_EQ(RwFileSys_IsAbsolutePath(c.path), c.absolute) << c.path;
}

}  // namespace
