/*
 * Exercises file handles from open to close on real files in a temporary tree: what each
 * disposition does, which opens and transfers are refused, how the position moves, and how handles
 * of the wrong kind are turned away. The tests go through Open and ReadAll, which fill in the
 * arguments that rarely matter here. Many checks come in pairs, a call and then GetLastError, and
 * the pair must stay together because the next call may change the error.
 */
#include "platform/win32/directory.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace win32_test {
namespace {

using namespace win32;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Root().empty());
        tree.MakeFolder("Data");
        tree.MakeFile("Data/Old.bin", "12345");
    }

    static HANDLE Open(const char* name, DWORD access, DWORD disposition,
                       DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        return CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    }

    // Makes one ReadFile call of at most size bytes and cuts the text to the count that came back.
    // An empty result therefore means the end of the file, or a failed read, which also fails the
    // test.
    static std::string ReadAll(HANDLE file, DWORD size = 64) {
        std::string text(size, '\0');
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(file, text.data(), size, &got, nullptr));
        text.resize(got);
        return text;
    }

    TempTree tree;
};

TEST_F(FileTest, Dispositions) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        DWORD size;
    };
    // The error is checked for opens that succeed too: OPEN_ALWAYS and CREATE_ALWAYS report
    // ERROR_ALREADY_EXISTS when the file was there and ERROR_SUCCESS when they made it. A size of
    // 5 means the old contents were kept, 0 that the file is new or was emptied.
    const Case cases[] = {
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, 5},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 5},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << c.disposition << (c.exists ? " existing" : " new"));
        // Writes the five bytes again, since a CREATE_ALWAYS case empties the file.
        tree.MakeFile("Data/Old.bin", "12345");
        const char* name = c.exists ? "data\\OLD.BIN" : "data\\New.bin";
        const HANDLE file = Open(name, GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(GetLastError(), c.error);
        ASSERT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(GetFileSize(file, nullptr), c.size);
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_TRUE(std::filesystem::exists(tree.Path(c.exists ? "Data/Old.bin" : "Data/New.bin")));
        // Clears the way for the next case that needs New.bin to be absent. After a case on the
        // existing file there is nothing to remove, and the call just returns false.
        std::filesystem::remove(tree.Path("Data/New.bin"));
    }
}

TEST_F(FileTest, RefusedOpens) {
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        DWORD flags;
        DWORD error;
    };
    // FILE_FLAG_OVERLAPPED is refused even among other flags. A missing folder gives
    // ERROR_PATH_NOT_FOUND for opening and creating alike, while Dispositions expects
    // ERROR_FILE_NOT_FOUND for a missing file in a folder that exists. A folder opened as a file
    // is denied access, and a null name or an access of 0 is an invalid parameter.
    const Case cases[] = {
        {"Data\\Old.bin", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, ERROR_NOT_SUPPORTED},
        {"Data\\Old.bin", GENERIC_READ, OPEN_EXISTING,
         FILE_ATTRIBUTE_READONLY | FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING,
         ERROR_NOT_SUPPORTED},
        {"NoSuch\\Old.bin", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {"NoSuch\\New.bin", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
        {"Data", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"Data", GENERIC_WRITE, OPEN_ALWAYS, 0, ERROR_ACCESS_DENIED},
        {"Data\\Old.bin", GENERIC_READ, 1 /* CREATE_NEW */, 0, ERROR_INVALID_PARAMETER},
        {"Data\\Old.bin", 0, OPEN_EXISTING, 0, ERROR_INVALID_PARAMETER},
        {nullptr, GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(Open(c.name, c.access, c.disposition, c.flags), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(FileTest, ReadWriteSeekAndSize) {
    const HANDLE file = Open("DATA\\Log.txt", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &put, nullptr));
    EXPECT_EQ(put, 11u);
    // Starts at 7 so that the 0 expected below can only come from GetFileSize.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);

    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    EXPECT_EQ(ReadAll(file), "world");  // a short read is a success
    EXPECT_EQ(ReadAll(file), "");       // and so is one at the end
    // The reads left the position at the end, 11, so five back is 6. One before the end is then
    // 10, the place of the final "d" that is read after the refused moves.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), 10u);

    // Refused moves leave the position where it was.
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadAll(file), "d");

    // 64-bit positions through the high word; without it they do not fit.
    LONG distanceHigh = 1;
    // High word 1 and low word 16 make 4294967296 + 16. The return value holds only the low word,
    // and the high word comes back through the pointer.
    EXPECT_EQ(SetFilePointer(file, 16, &distanceHigh, FILE_BEGIN), 16u);
    // A valid low word can equal INVALID_SET_FILE_POINTER, so callers need a cleared error to tell
    // success from failure.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(distanceHigh, 1);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // With -1 in the high word, the low word of -16 reads as the 64-bit distance -16. That goes
    // from 4294967312 back to 4294967296, whose low word is 0 and high word 1.
    distanceHigh = -1;
    EXPECT_EQ(SetFilePointer(file, -16, &distanceHigh, FILE_CURRENT), 0u);
    EXPECT_EQ(distanceHigh, 1);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, RefusedTransfers) {
    const HANDLE reader =
        Open("data\\old.bin", GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY);
    const HANDLE writer = Open("data\\new.bin", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char buffer[8];
    // Starts nonzero to show that a refused transfer sets the count to 0.
    DWORD moved = 99;
    OVERLAPPED overlapped{};

    EXPECT_FALSE(WriteFile(reader, "x", 1, &moved, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(moved, 0u);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &moved, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ReadFile(reader, buffer, sizeof buffer, &moved, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(WriteFile(writer, "x", 1, &moved, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(ReadFile(reader, buffer, sizeof buffer, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ReadFile(reader, nullptr, 4, &moved, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // All five bytes are still there to read, so none of the refused reads moved the position.
    EXPECT_EQ(ReadAll(reader), "12345");
    CloseHandle(reader);
    CloseHandle(writer);
}

TEST_F(FileTest, HandlesAreCheckedBeforeUse) {
    const HANDLE first = Open("Data\\Old.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(first));
    // The slot is used again; the closed handle must not reach the new file.
    const HANDLE second = Open("Data\\Old.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(second, first);

    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA("Data\\*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);

    char buffer[4];
    DWORD got = 0;
    // None of these is an open file: a closed handle, a search handle, null, the invalid value and
    // a made-up number. File calls must refuse them all with the same error.
    for (const HANDLE bad :
         {first, search, HANDLE{}, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234)}) {
        EXPECT_FALSE(ReadFile(bad, buffer, sizeof buffer, &got, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // The kinds are kept apart the other way round too: FindClose refuses a file handle and leaves
    // it usable, as the read shows. The search likewise outlived the CloseHandle tried on it in
    // the loop, so its own close still succeeds.
    EXPECT_FALSE(FindClose(second));
    EXPECT_EQ(ReadAll(second), "12345");
    EXPECT_TRUE(FindClose(search));
    EXPECT_TRUE(CloseHandle(second));
}

}  // namespace
}  // namespace win32_test
