#pragma once

// printf-style formatting of UTF-16 texts that come from data files. Every
// argument carries its kind, so a text can never read an argument its caller
// did not pass: a placeholder whose argument is missing or of another kind,
// and any placeholder this formatter does not know, is copied as written.
//
// Placeholders: %d %i %u %x %X (flags "-+ #0", width, precision), %f, %s (a
// UTF-16 string, the Windows wide convention), %c and %%.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TextArg {
    enum class Kind : uint8_t { Integer, Real, String };

    TextArg(int value) : kind(Kind::Integer), integer(value) {}
    TextArg(unsigned value) : kind(Kind::Integer), integer(value) {}
    TextArg(long value) : kind(Kind::Integer), integer(value) {}
    TextArg(unsigned long value) : kind(Kind::Integer), integer(static_cast<int64_t>(value)) {}
    TextArg(long long value) : kind(Kind::Integer), integer(value) {}
    TextArg(double value) : kind(Kind::Real), real(value) {}
    TextArg(const char16_t* value) : kind(Kind::String), text(value ? value : u"") {}
    TextArg(const std::u16string& value) : kind(Kind::String), text(value) {}
    TextArg(std::u16string_view value) : kind(Kind::String), text(value) {}

    Kind kind;
    int64_t integer = 0;
    double real = 0.0;
    std::u16string_view text;
};

// Appends the formatted text to out.
void Text_FormatArgs(std::u16string& out, std::u16string_view format, const TextArg* args,
                     size_t count);

// The arguments of a variadic call, each with its kind.
template <class... Args>
std::array<TextArg, sizeof...(Args)> Text_Args(const Args&... args) {
    return {TextArg(args)...};
}

template <class... Args>
std::u16string Text_Format(std::u16string_view format, const Args&... args) {
    std::u16string out;
    const auto list = Text_Args(args...);
    Text_FormatArgs(out, format, list.data(), list.size());
    return out;
}

// Each byte becomes one UTF-16 unit of the same value.
void Text_Widen(std::u16string& out, std::string_view text);
// Each UTF-16 unit becomes its low byte.
void Text_Narrow(std::string& out, std::u16string_view text);
