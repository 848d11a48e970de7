/*
 * Tests the registry calls against a text file in a temporary tree. The fixture points the
 * registry at that file before each test, and the tests mostly go through Set and Get, which open
 * a key, act on one value and close the key again. One test writes and reads through the calls
 * alone; the other rewrites the file underneath them and checks what can still be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/registry.h"
#include "tests/platform/win32/temp_tree.h"

namespace {

using namespace win32;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(tree.Path("config/registry.txt")); }
    void TearDown() override { SetRegistryFile(""); }

    // Stores exactly text.size() bytes with no terminating null, so that Get can return the same
    // bytes. The answer is the first error met, or 0.
    LONG Set(const char* key, const char* name, const std::string& text) {
        HKEY handle = nullptr;
        LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &handle, nullptr);
        if (result != 0) return result;
        result = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                static_cast<DWORD>(text.size()));
        RegCloseKey(handle);
        return result;
    }
    // The value's text, or "#<error>".
    std::string Get(const char* key, const char* name) {
        HKEY handle = nullptr;
        LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &handle);
        if (result != 0) return "#" + std::to_string(result);
        char text[64];
        DWORD size = sizeof text;
        DWORD type = 0;
        result =
            RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(handle);
        if (result != 0) return "#" + std::to_string(result);
        EXPECT_EQ(type, REG_SZ);
        return std::string(text, size);
    }

    // Built before SetUp and destroyed after TearDown, so the file's directory outlasts each
    // test's use of it.
    win32_test::TempTree tree;
};

TEST_F(RegistryTest, ValuesRoundTripWhateverTheirBytesAndCase) {
    EXPECT_EQ(Get("Software\\Maker\\Game", "Video"), "#2");
    ASSERT_EQ(Set("Software\\Maker\\Game", "Video", "Adapter One"), 0);
    // The explicit length 9 keeps the null byte and the d after it. Tab, newline and backslash are
    // also what the file's own lines are built with, so they must survive the trip.
    ASSERT_EQ(Set("Software\\Maker\\Game", "Odd", std::string("a\tb\\n\nc\0d", 9)), 0);
    EXPECT_EQ(Get("software\\MAKER\\game", "video"), "Adapter One");
    EXPECT_EQ(Get("Software\\Maker\\Game", "Odd"), std::string("a\tb\\n\nc\0d", 9));
    ASSERT_EQ(Set("Software\\Maker\\Game", "VIDEO", "Two"), 0);
    EXPECT_EQ(Get("Software\\Maker\\Game", "Video"), "Two");
    EXPECT_EQ(Get("Software\\Maker\\Game", "Missing"), "#2");
    EXPECT_EQ(Get("Software\\Maker", "Video"), "#2");  // a parent holds no value

    // A buffer too small gets the size it needs.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\Game", 0, 0, &key), 0);
    BYTE small[2];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Video", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    // The value is now "Two", three bytes with no terminator counted.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(RegCloseKey(key), 0);
    EXPECT_NE(RegCloseKey(key), 0);
    EXPECT_NE(RegSetValueExA(key, "Video", 0, REG_SZ, small, 1), 0);
}

TEST_F(RegistryTest, DamagedFilesReadAsWhatParsesNeverACrash) {
    ASSERT_EQ(Set("Software\\Maker\\Game", "Video", "Adapter One"), 0);
    std::ifstream in(tree.Path("config/registry.txt"), std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // Cuts the file at every length from empty to whole. Each temporary stream closes at the end
    // of its statement, so the cut file is complete before Get reads it.
    for (size_t length = 0; length <= text.size(); ++length) {
        std::ofstream(tree.Path("config/registry.txt"), std::ios::binary | std::ios::trunc)
            << text.substr(0, length);
        const std::string value = Get("Software\\Maker\\Game", "Video");
        // A cut value may read as a prefix such as "Adap". An empty value passes too: value[0] is
        // then the null character, and rfind finds empty text at 0.
        EXPECT_TRUE(value[0] == '#' || std::string("Adapter One").rfind(value, 0) == 0) << value;
    }
    // The Video line holds the stray pair \q and must give no value at all, while the well-formed
    // line after the damaged ones must still be found.
    std::ofstream(tree.Path("config/registry.txt"), std::ios::binary | std::ios::trunc)
        << "\\\tx\n\t\t\nSoftware\\Maker\\Game\tVideo\tok\\q\nA\tB\tgood\n";
    EXPECT_EQ(Get("Software\\Maker\\Game", "Video"), "#2");
    EXPECT_EQ(Get("A", "B"), "good");
}

}  // namespace
