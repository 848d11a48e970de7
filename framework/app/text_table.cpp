/*
 * Loads the language table and answers lookups from it. Init reads the whole file and passes its
 * bytes to ReadTable, which cuts them into lines; StoreLine takes each line apart with a
 * LineScanner and files it by number, and for some names by name as well. Both maps live in the
 * app context, so lookups find only what was loaded before them. Placeholders are filled in at
 * lookup, not at loading.
 */
#include "framework/app/text_table.h"

#include "framework/app/app_context_internal.h"
#include "framework/services/data_file_system.h"
#include "framework/services/load_failures.h"
#include "platform/win32/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

TextTable& Table() { return GetAppContext().text; }

bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsLineEnd(char16_t c) { return c == '\r' || c == '\n'; }

// One line of the file, read field by field.
class LineScanner {
public:
    explicit LineScanner(std::u16string_view line) : line_(line) {}

    // A decimal int with an optional sign; wraps as 32 bits.
    bool Integer(int32_t& value) {
        // Apart from skipped blanks, the position moves only on success, so a failed read leaves
        // the field in place.
        SkipBlanks();
        size_t i = pos_;
        const bool negative = i < line_.size() && line_[i] == '-';
        if (i < line_.size() && (line_[i] == '-' || line_[i] == '+')) ++i;
        const size_t digits = i;
        uint32_t magnitude = 0;
        for (; i < line_.size() && line_[i] >= '0' && line_[i] <= '9'; ++i)
            magnitude = magnitude * 10u + static_cast<uint32_t>(line_[i] - '0');
        // A sign without digits is no number.
        if (i == digits) return false;
        pos_ = i;
        // Negated while unsigned, so -2147483648 comes out without signed overflow.
        value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
        return true;
    }

    bool Word(std::u16string_view& word) {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
        word = line_.substr(start, pos_ - start);
        return !word.empty();
    }

    std::u16string_view Rest() {
        SkipBlanks();
        // Blanks inside and at the end of the text are kept.
        return line_.substr(pos_);
    }

private:
    void SkipBlanks() {
        while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    }

    std::u16string_view line_;
    size_t pos_ = 0;
};

// The file spells these as a backslash and a letter, since a real line break would end the entry.
std::u16string WithEscapesReplaced(std::u16string_view raw) {
    std::u16string text(raw);
    ReplaceAll(text, u"\\n", u"\n");
    ReplaceAll(text, u"\\r", u"\r");
    ReplaceAll(text, u"\\t", u"\t");
    return text;
}

// Stores one line; false when the line does not begin with an integer.
bool StoreLine(std::u16string_view line) {
    LineScanner scan(line);
    int32_t group = 0;
    int32_t entry = 0;
    std::u16string_view name;
    if (!scan.Integer(group)) return false;
    // A line lacking its entry or name is skipped; one lacking its text is
    // stored empty.
    if (!scan.Integer(entry) || !scan.Word(name)) return true;
    const std::u16string_view text = scan.Rest();
    // Group 2 and entry 5 give 2 x 256 + 5 = 517. The parts are joined as bits, which equals that
    // sum for entries from 0 to 255. Shifting unsigned keeps a negative group well defined.
    const TextKey key{
        static_cast<int32_t>(static_cast<uint32_t>(group) << 8 | static_cast<uint32_t>(entry))};
    TextTable& table = Table();
    table.byNumber[key] = WithEscapesReplaced(text);
    // The match is case-sensitive and may be anywhere in the name.
    if (name.find(u"Xml") != std::u16string_view::npos) {
        std::string narrow;
        Text_Narrow(narrow, name);
        // Stored as the file has it, escapes included, unlike the copy under the number.
        table.byName[narrow] = text;
    }
    return true;
}

}  // namespace

namespace Unicode {

size_t ReadTable(const uint8_t* bytes, size_t size) {
    // An odd last byte is dropped.
    std::u16string units(size / 2, u'\0');
    // Low byte first: 41 00 becomes 0x0041.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // The mark is neither blank nor digit, so left in place it would make the first line fail.
    size_t pos = !units.empty() && units[0] == kByteOrderMark ? 1 : 0;
    const std::u16string_view all(units);
    for (;;) {
        while (pos < all.size() && (IsBlank(all[pos]) || IsLineEnd(all[pos]))) ++pos;
        if (pos >= all.size()) return 0;
        size_t end = pos;
        while (end < all.size() && !IsLineEnd(all[end])) ++end;
        // The line number is one more than the newlines before it, blank lines included: after two
        // newlines it is 3. Lines stored before the failing one stay in the table.
        if (!StoreLine(all.substr(pos, end - pos)))
            return 1 + static_cast<size_t>(std::count(all.begin(), all.begin() + pos, u'\n'));
        pos = end;
    }
}

bool Init(const char* path) {
    const std::string name = GetDataDirectory() + (path ? path : "");
    FILE* file = std::fopen(win32::ResolvePath(name.c_str()).c_str(), "rb");
    if (!file) {
        ReportLoadFailure("text table", name, std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    // A bad line is reported but is no failure of Init: the entries above it are usable.
    if (const size_t line = ReadTable(bytes.data(), bytes.size()))
        ReportLoadFailure("text table", name,
                          "line " + std::to_string(line) +
                              " does not begin with a number; it and the lines after it are "
                              "not read");
    return true;
}

std::u16string GetTextArgs(TextKey id, const TextArg* args, size_t count) {
    const TextTable& table = Table();
    const auto found = table.byNumber.find(id);
    if (found == table.byNumber.end()) return {};
    std::u16string out;
    out.reserve(found->second.size());
    Text_FormatArgs(out, found->second, args, count);
    return out;
}

const std::u16string& GetTextByName(const std::string& name) {
    // Static, so the reference returned for a missing name outlives the call.
    static const std::u16string kEmpty;
    const TextTable& table = Table();
    const auto found = table.byName.find(name);
    return found == table.byName.end() ? kEmpty : found->second;
}

}  // namespace Unicode

void ReplaceAll(std::u16string& text, std::u16string_view find, std::u16string_view replacement) {
    // An empty find matches at every position, and with an empty replacement the loop would never
    // end.
    if (find.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::u16string::npos) {
        text.replace(pos, find.size(), replacement);
        // Going on behind the replacement lets "a" become "aa" without matching its own output
        // forever.
        pos += replacement.size();
    }
}
