/*
 * Splits INI text into lines, finds and edits entries among them, and joins them again. Sections
 * and keys are not stored apart: each lookup scans the lines, FindSection giving the range of a
 * section and FindKey a line within it. Find, Set and the removals build on these two, so they
 * agree on which line is meant. The indexes hold only until lines_ is changed, so each edit looks
 * them up anew.
 */
#include "platform/win32/profile_text.h"

#include "platform/win32/path.h"

namespace win32 {

namespace {

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The name of a section line "[name]" (anything after ']' is ignored), or none.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    // Without a ']' the rest of the line is the name, so "[Video" and "[Video] x" both give
    // "Video".
    return Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
}

std::optional<std::string_view> KeyOf(std::string_view line) {
    const size_t equals = line.find('=');
    // The section test keeps a header such as "[a=b]" from being taken for a key.
    if (equals == std::string_view::npos || SectionName(line)) return std::nullopt;
    return Trim(line.substr(0, equals));
}

bool SameTrimmedName(std::string_view a, std::string_view b) {
    return CompareNamesIgnoringCase(Trim(a), Trim(b)) == 0;
}

}  // namespace

ProfileText ProfileText::Parse(std::string_view bytes) {
    ProfileText text;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        text.lines_.emplace_back(line);
        // Text ending in a newline leaves bytes empty and adds no further line: "a\n" and "a" both
        // give one line.
        if (newline == std::string_view::npos) break;
        bytes.remove_prefix(newline + 1);
    }
    return text;
}

std::optional<ProfileText::Span> ProfileText::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !SameTrimmedName(*name, section)) continue;
        size_t end = i + 1;
        while (end < lines_.size() && !SectionName(lines_[end])) ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> ProfileText::FindKey(const Span& span, std::string_view key) const {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        const auto name = KeyOf(lines_[i]);
        if (name && SameTrimmedName(*name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
    const auto span = FindSection(section);
    const auto line = span ? FindKey(*span, key) : std::nullopt;
    if (!line) return std::nullopt;
    const std::string_view entry = lines_[*line];
    // Only the first '=' divides the entry, so "a=b=c" gives "b=c". FindKey answers only lines
    // that have one.
    std::string_view value = Trim(entry.substr(entry.find('=') + 1));
    // The length test keeps a lone quote from counting as both ends of a pair. Blanks inside the
    // quotes stay, as trimming came before.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    const auto span = FindSection(section);
    if (!span) {
        lines_.push_back("[" + std::string(Trim(section)) + "]");
        lines_.push_back(std::move(entry));
        return;
    }
    if (const auto line = FindKey(*span, key)) {
        // The whole line gives way, including the old spelling of the key and any quotes around
        // the value.
        lines_[*line] = std::move(entry);
        return;
    }
    // After the section's last non-blank line, so a blank line before the next
    // section stays where it was.
    size_t at = span->end;
    while (at > span->header + 1 && Trim(lines_[at - 1]).empty()) --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void ProfileText::RemoveKey(std::string_view section, std::string_view key) {
    const auto span = FindSection(section);
    const auto line = span ? FindKey(*span, key) : std::nullopt;
    if (line) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
}

// Blank lines and comments up to the next header belong to the span and go with the section.
void ProfileText::RemoveSection(std::string_view section) {
    if (const auto span = FindSection(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
}

std::string ProfileText::Text() const {
    std::string text;
    // Lines that came with LF alone, and a last line without an ending, get CR LF as well.
    for (const std::string& line : lines_) text += line + "\r\n";
    return text;
}

}  // namespace win32
