#pragma once

// The lines of a profile (INI) file: sections "[name]", entries "key=value",
// and every other line (comments, blanks, anything unknown) kept as written,
// so that setting one value changes that line only. Section and key names
// compare ignoring case and surrounding blanks. Parse takes any bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class ProfileText {
public:
    static ProfileText Parse(std::string_view bytes);

    // The value of the first such entry of the first such section, without
    // surrounding blanks and one pair of surrounding quotes; none when missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Replaces the entry's line, or adds it at the end of the section's
    // entries, or adds the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);
    // Lines ending with CR LF.
    std::string Text() const;

private:
    struct Span {
        size_t header;  // the section's line
        size_t end;     // one past its last line
    };
    std::optional<Span> FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Span& span, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace win32
