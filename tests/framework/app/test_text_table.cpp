/*
 * Checks the text table and the formatter behind it. Most tests write table lines as UTF-16 and
 * hand them to the reader, then ask for texts by a key made of group and entry, or by name. A
 * lookup by key resolves escapes and fills in arguments, while one by name returns the stored
 * text. The table lives in the app context, so the fixture resets that around each test. Static
 * assertions keep plain numbers from being accepted as keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/app/app_context.h"
#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "framework/services/load_failures.h"
#include "tests/support/file_fixture.h"

namespace {

// UTF-16LE bytes of a narrow text, as the table's file holds them.
std::string Utf16(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        // The low byte goes first, whatever the byte order of the machine running the test.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

void Read(std::u16string_view text) {
    const std::string bytes = Utf16(text);
    // The length is in bytes, two for each UTF-16 unit. Reading again adds to the table and does
    // not empty it first.
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The entry takes the low 8 bits and must stay below 256, or it would run into the group. Group 12
// and entry 3 give 12 * 256 + 3 = 3075.
constexpr TextKey Key(int group, int entry) { return TextKey{group << 8 | entry}; }

// The table is asked by key alone: no number names a text, with or without
// arguments, so an overload that takes one would reopen bare ids. Asked by
// call, so such an overload fails here.
template <typename Id, typename... Args>
constexpr bool kReadsText = requires(Id id, Args... args) {
    // Inside a requires expression a call that does not compile yields false and not an error, so
    // a refused argument type can be asserted.
    Unicode::GetText(id, args...);
};
template <typename Id>
constexpr bool kReadsTextArgs = requires(Id id) {
    Unicode::GetTextArgs(id, nullptr, 0);
};
static_assert(kReadsText<TextKey> && kReadsText<TextKey, int> && kReadsTextArgs<TextKey>);
static_assert(!kReadsText<int> && !kReadsText<int32_t> && !kReadsText<uint32_t> &&
              !kReadsText<int32_t, int> && !kReadsText<int32_t, std::u16string>);
static_assert(!kReadsTextArgs<int> && !kReadsTextArgs<int32_t>);

// Each test reads into an empty table, whatever ran before.
class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override { AppContext_Reset(); }
    void TearDown() override { AppContext_Reset(); }
};

TEST(TextFormatTest, PlaceholdersTakeOnlyArgumentsOfTheirKind) {
    const std::u16string name = u"Anna";
    // Some results need tracing. %u shows -1 as its unsigned 32-bit value. %-4.2s cuts Anna to An
    // and pads it to four. In "%s and %d" the 5 is used up by %s although it does not fit, so %d
    // gets the 7. Unknown placeholders use up nothing, so the 1 passes %n and %q and reaches %d.
    const struct {
        std::u16string expected;
        std::u16string got;
    } cases[] = {
        {u"5 apples", Text_Format(u"%d apples", 5)},
        {u"[  -7] [-7  ] [007] [+3]", Text_Format(u"[%4d] [%-4d] [%03i] [%+d]", -7, -7, 7, 3)},
        {u"ff FF 0x1f 4294967295", Text_Format(u"%x %X %#x %u", 255, 255, 31, -1)},
        {u"1.50 2.000000 3", Text_Format(u"%.2f %f %.0f", 1.5, 2.0, 3.0)},
        {u"Hi Anna, An  |", Text_Format(u"Hi %s, %-4.2s|", name, name)},
        {u"x=A 100%", Text_Format(u"x=%c 100%%", 'A')},
        // Another kind, a missing argument and unknown placeholders stay as
        // written; a mismatched placeholder still uses up its argument.
        {u"%s and 7", Text_Format(u"%s and %d", 5, 7)},
        {u"%d", Text_Format(u"%d")},
        {u"%n %q 1 %", Text_Format(u"%n %q %d %", 1)},
        {u"%d", Text_Format(u"%d", 2.5)},
        {u"only", Text_Format(u"only", 1, 2, name)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    // Results grow as needed.
    EXPECT_EQ(Text_Format(u"%3000d", 1).size(), 3000u);
}

TEST(TextFormatTest, WidenAndNarrowKeepTheLowByte) {
    std::u16string wide;
    // The byte 0xE9 is negative as a signed char, and it must become U+00E9, not the sign-extended
    // U+FFE9.
    Text_Widen(wide, "A\xE9");
    EXPECT_EQ(wide, std::u16string(u"A\u00E9"));
    std::string narrow;
    // Of U+01E9 only the low byte E9 is kept.
    Text_Narrow(narrow, u"B\u01E9");
    EXPECT_EQ(narrow, "B\xE9");
}

TEST_F(TextTableTest, EntriesAreKeyedByGroupAndEntryAndFormatted) {
    // A line holds group, entry, name and then the text up to the line's end. Entry 8 comes twice,
    // entry 9 has no text and entry 10 not even a name; none of these may disturb the lines after
    // them.
    Read(
        u"\uFEFF12 3 TwoLines First\\nSecond\r\n"
        u"12 4 Count You have %d shops\r\n"
        u"12 5 Greeting Hello %s!\r\n"
        u"12 6 TabXmlName a\\tb\r\n"
        u"12 7 PlainXML upper case\r\n"
        u"12 8 Replaced old text\r\n"
        u"12 8 Replaced new text\r\n"
        u"12 9 Empty\r\n"
        u"12 10\r\n"
        u"12 11 KeptName Kept %s %d %n\n"
        u"12 12 LastName Last without line end");
    EXPECT_EQ(Unicode::GetText(Key(12, 3)), u"First\nSecond");
    EXPECT_EQ(Key(12, 3), TextKey{3075});
    EXPECT_EQ(Unicode::GetText(Key(12, 4), 5), u"You have 5 shops");
    EXPECT_EQ(Unicode::GetText(Key(12, 5), std::u16string(u"Ben")), u"Hello Ben!");
    EXPECT_EQ(Unicode::GetText(Key(12, 6)), u"a\tb");
    // By name the text is as read, escapes and all.
    EXPECT_EQ(Unicode::GetTextByName("TabXmlName"), u"a\\tb");
    EXPECT_EQ(Unicode::GetText(Key(12, 7)), u"upper case");
    // The name is unknown although its key works. TabXmlName can be found, so the spelling of Xml
    // matters.
    EXPECT_EQ(Unicode::GetTextByName("PlainXML"), u"");
    EXPECT_EQ(Unicode::GetText(Key(12, 8)), u"new text");
    EXPECT_EQ(Unicode::GetText(Key(12, 9)), u"");
    // The number does not fit %s but is used up by it, so %d has no argument left and all three
    // placeholders stay.
    EXPECT_EQ(Unicode::GetText(Key(12, 11), 4), u"Kept %s %d %n");
    EXPECT_EQ(Unicode::GetText(Key(12, 12)), u"Last without line end");
    EXPECT_EQ(Unicode::GetText(Key(99, 99), 1), u"");
}

TEST_F(TextTableTest, ReadingStopsAtALineWithoutAnInteger) {
    // The second line begins with a number but has no entry, so only that line is dropped. The
    // fourth has no number at all and ends the reading, which leaves entry 3 unread.
    Read(
        u"13 1 Before before\r\n"
        u"13 Name lacks its entry\r\n"
        u"13 2 Middle middle\r\n"
        u"Stop here\r\n"
        u"13 3 After after\r\n");
    EXPECT_EQ(Unicode::GetText(Key(13, 1)), u"before");
    EXPECT_EQ(Unicode::GetText(Key(13, 2)), u"middle");
    EXPECT_EQ(Unicode::GetText(Key(13, 3)), u"");
}

TEST_F(TextTableTest, NameReferencesStayValidAndMissingNamesShareOneEmptyText) {
    Read(u"14 1 KeptXml first\r\n");
    // Kept as a reference on purpose: the read that follows adds entries, and these must not move
    // the stored text.
    const std::u16string& kept = Unicode::GetTextByName("KeptXml");
    Read(u"14 2 OtherXml other\r\n14 3 MoreXml more\r\n");
    EXPECT_EQ(kept, u"first");
    // The addresses are compared, so two equal but separate empty strings would fail.
    EXPECT_EQ(&Unicode::GetTextByName("Nope"), &Unicode::GetTextByName("AlsoMissing"));
}

TEST_F(TextTableTest, InitReadsFromTheDataDirectoryAndFailsWithoutTheFile) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.write("Misc/language.dat", Utf16(u"15 1 FromFile from the file\r\n"));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(tree.root());
    // The backslash and the capitals differ from the file as written, and it must be found on a
    // case-sensitive file system too.
    EXPECT_TRUE(Unicode::Init("Misc\\LANGUAGE.dat"));
    EXPECT_FALSE(Unicode::Init("Misc\\missing.dat"));
    // The directory belongs to the whole process. The checks before this are EXPECTs, which do not
    // return early, so it is restored even when one fails.
    std::filesystem::current_path(previous);
    EXPECT_EQ(Unicode::GetText(Key(15, 1)), u"from the file");
}

TEST_F(TextTableTest, AFileThatDoesNotOpenOrStopsEarlyIsNamedWithWhy) {
    test::TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.write("Misc/language.dat", Utf16(u"15 1 A a\r\n\r\n15 2 B b\r\nStop\r\n15 3 C c\r\n"));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(tree.root());
    ForgetLoadFailures();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Unicode::Init("Misc/language.dat"));
    EXPECT_FALSE(Unicode::Init("Misc/missing.dat"));
    const std::string said = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);
    EXPECT_EQ(said,
              "Cannot load the text table \"Misc/language.dat\": line 4 does not begin with a "
              "number; it and the lines after it are not read.\n"
              "Cannot load the text table \"Misc/missing.dat\": No such file or directory.\n");
    EXPECT_EQ(Unicode::GetText(Key(15, 2)), u"b");
    ForgetLoadFailures();
}

TEST_F(TextTableTest, TheTableGoesWithTheAppContext) {
    Read(u"16 1 GoneXml gone\r\n");
    AppContext_Destroy();
    EXPECT_EQ(Unicode::GetText(Key(16, 1)), u"");
    EXPECT_EQ(Unicode::GetTextByName("GoneXml"), u"");
}

TEST_F(TextTableTest, ReplaceAllDoesNotReplaceInsideItsReplacements) {
    std::u16string text = u"a-b-c";
    ReplaceAll(text, u"-", u"--");
    EXPECT_EQ(text, u"a--b--c");
    // An empty search text matches at every position, so it has to leave the text alone.
    ReplaceAll(text, u"", u"x");
    EXPECT_EQ(text, u"a--b--c");
}

}  // namespace
