/*
 * Text_FormatArgs copies the format up to each percent sign, has the placeholder there parsed and
 * pairs it with the next argument in turn. A value of the right kind is printed, and otherwise the
 * placeholder is copied as written. Numbers are printed by snprintf from a rebuilt narrow spec,
 * then widened, while strings and characters are cut and padded here in UTF-16 units. Formatting
 * appends to its output, but Text_Widen and Text_Narrow clear theirs first.
 */
#include "framework/app/text_format.h"

#include <cstdio>

namespace {

struct Placeholder {
    char flags[6] = {};
    int32_t flagCount = 0;
    // -1 means not given, which differs from 0: "%.0f" has precision 0, "%f" has none.
    int32_t width = -1;
    int32_t precision = -1;
    char16_t conversion = 0;
    size_t end = 0;  // just past the placeholder
};

// A limit on the value, not on the count of digits: 4096 passes, 4097 is refused. Stopping there
// also keeps number * 10 far from overflow.
constexpr int32_t kMostDigits = 4096;

bool IsFlag(char16_t c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Digits at position i; a run too long for any sane width gives up.
bool ReadNumber(std::u16string_view format, size_t& i, int32_t& number) {
    number = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        number = number * 10 + (format[i] - '0');
        if (number > kMostDigits) return false;
        ++i;
    }
    // No digits at all still succeeds with 0, so "%.f" means precision 0, as in printf.
    return true;
}

// The placeholder starting at format[start] ('%'); false when it is not one
// this formatter knows.
bool ParsePlaceholder(std::u16string_view format, size_t start, Placeholder& p) {
    size_t i = start + 1;
    while (i < format.size() && IsFlag(format[i])) {
        // Flags past the fifth are skipped but not kept, which bounds the spec: percent, 5 flags,
        // 4 digits, point and 4 digits, "ll" and the conversion make 18 characters.
        if (p.flagCount < 5) p.flags[p.flagCount++] = static_cast<char>(format[i]);
        ++i;
    }
    // Called only on a digit, because ReadNumber would turn an absent width into 0. A leading zero
    // is already taken as a flag: "%08d" has flag 0 and width 8.
    if (i < format.size() && format[i] >= '0' && format[i] <= '9' &&
        !ReadNumber(format, i, p.width))
        return false;
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (!ReadNumber(format, i, p.precision)) return false;
    }
    if (i >= format.size()) return false;
    p.conversion = format[i];
    p.end = i + 1;
    switch (p.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'f':
        case 's':
        case 'c':
            return true;
        default:
            return false;
    }
}

// %c counts as Integer: its argument is a character code.
TextArg::Kind KindOf(char16_t conversion) {
    if (conversion == 'f') return TextArg::Kind::Real;
    if (conversion == 's') return TextArg::Kind::String;
    return TextArg::Kind::Integer;
}

// The narrow conversion spec for snprintf, with a length modifier fitting the
// value passed.
void NarrowSpec(char (&spec)[32], const Placeholder& p, const char* length, char conversion) {
    // Flag "-", width 8, no precision, length "ll" and conversion d give "%-8lld".
    int n = 0;
    spec[n++] = '%';
    for (int32_t f = 0; f < p.flagCount; ++f) spec[n++] = p.flags[f];
    if (p.width >= 0) n += std::snprintf(spec + n, sizeof spec - n, "%d", p.width);
    if (p.precision >= 0) n += std::snprintf(spec + n, sizeof spec - n, ".%d", p.precision);
    std::snprintf(spec + n, sizeof spec - n, "%s%c", length, conversion);
}

template <class Value>
void AppendPrinted(std::u16string& out, const char* spec, Value value) {
    char small[64];
    // snprintf returns the full length even when it had to cut the text. 63 characters fit with
    // their terminator; from 64 on, the value is printed again into a string of the right size.
    const int size = std::snprintf(small, sizeof small, spec, value);
    if (size < 0) return;
    std::string big;
    const char* printed = small;
    if (static_cast<size_t>(size) >= sizeof small) {
        big.resize(static_cast<size_t>(size) + 1);
        std::snprintf(big.data(), big.size(), spec, value);
        printed = big.data();
    }
    for (int k = 0; k < size; ++k)
        out += static_cast<char16_t>(static_cast<unsigned char>(printed[k]));
}

bool LeftAligned(const Placeholder& p) {
    for (int32_t f = 0; f < p.flagCount; ++f)
        if (p.flags[f] == '-') return true;
    return false;
}

// Strings and characters are padded here: snprintf knows no UTF-16.
void AppendPadded(std::u16string& out, const Placeholder& p, std::u16string_view text) {
    // The sign test comes first, since an absent width of -1 would become a huge size_t. Width 5
    // and "abc" give 2 spaces.
    const size_t pad = p.width > 0 && static_cast<size_t>(p.width) > text.size()
                           ? static_cast<size_t>(p.width) - text.size()
                           : 0;
    if (!LeftAligned(p)) out.append(pad, u' ');
    out += text;
    if (LeftAligned(p)) out.append(pad, u' ');
}

void AppendInteger(std::u16string& out, const Placeholder& p, int64_t value) {
    char spec[32];
    const char conversion = static_cast<char>(p.conversion == 'i' ? 'd' : p.conversion);
    if (conversion == 'd') {
        NarrowSpec(spec, p, "ll", 'd');
        AppendPrinted(out, spec, static_cast<long long>(value));
        return;
    }
    // As the 32-bit int it was, unless it needs more bits.
    const bool fits = value >= INT32_MIN && value <= INT32_MAX;
    // Through uint32_t, -1 prints as ffffffff under %x and not as sixteen f's.
    const unsigned long long bits =
        fits ? static_cast<uint32_t>(value) : static_cast<unsigned long long>(value);
    NarrowSpec(spec, p, "ll", conversion);
    AppendPrinted(out, spec, bits);
}

void AppendArgument(std::u16string& out, const Placeholder& p, const TextArg& arg) {
    switch (p.conversion) {
        case 'f': {
            char spec[32];
            NarrowSpec(spec, p, "", 'f');
            AppendPrinted(out, spec, arg.real);
            return;
        }
        case 's': {
            // Precision is the most UTF-16 units to take: "%.3s" of "abcdef" gives "abc".
            std::u16string_view text = arg.text;
            if (p.precision >= 0 && static_cast<size_t>(p.precision) < text.size())
                text = text.substr(0, static_cast<size_t>(p.precision));
            AppendPadded(out, p, text);
            return;
        }
        case 'c': {
            // A named local, because the view passed on points at it.
            const char16_t c = static_cast<char16_t>(arg.integer);
            AppendPadded(out, p, std::u16string_view(&c, 1));
            return;
        }
        default:
            AppendInteger(out, p, arg.integer);
    }
}

}  // namespace

void Text_FormatArgs(std::u16string& out, std::u16string_view format, const TextArg* args,
                     size_t count) {
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        const size_t percent = format.find(u'%', i);
        if (percent == std::u16string_view::npos) {
            out += format.substr(i);
            return;
        }
        out += format.substr(i, percent - i);
        // "%%" is settled before parsing and uses up no argument.
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += u'%';
            i = percent + 2;
            continue;
        }
        Placeholder p;
        if (!ParsePlaceholder(format, percent, p)) {
            // Only the percent sign is copied and scanning goes on right behind it. No argument is
            // used up, so in "%q %d" the %d gets the first one.
            out += u'%';
            i = percent + 1;
            continue;
        }
        // A placeholder takes its argument's place even when it cannot use it.
        const TextArg* arg = next < count ? &args[next] : nullptr;
        ++next;
        if (arg && arg->kind == KindOf(p.conversion))
            AppendArgument(out, p, *arg);
        else
            out += format.substr(percent, p.end - percent);
        i = p.end;
    }
}

void Text_Widen(std::u16string& out, std::string_view text) {
    out.clear();
    out.reserve(text.size());
    // By way of unsigned char, byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

void Text_Narrow(std::string& out, std::u16string_view text) {
    out.clear();
    out.reserve(text.size());
    // The high byte is lost: 0x0141 becomes 0x41, the letter A.
    for (char16_t c : text) out += static_cast<char>(c & 0xFF);
}
