// The recording backend's log: one text line per call that changes the device or a
// resource. A line is the call's name followed by its arguments in call order:
//   integers in decimal below 0x10000, else as 0x hex; flags, usages, FVFs and colours
//   always as 0x hex; floats as %g; formats as numbers, DXT formats as their four letters;
//   rectangles as left,top,right,bottom; objects by name (tex1, tex1.0 for its level 0,
//   cube1.2.0 for face 2 level 0, surf1, vb1, ib1, decl1, vs1, ps1, chain1, bb and ds for
//   the device's back buffer and depth surface, chain1.bb) and "null";
//   a failed call ends with " -> " and its result.
// Queries (Get*, Check*, TestCooperativeLevel, ValidateDevice), AddRef, Release and
// Unlock are not logged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

class RecordingLog {
public:
    void Append(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Every line followed by a newline.
    std::string Text() const;
    // Lines of the call named `call` (the line's first word).
    size_t Count(std::string_view call) const;
    bool Contains(std::string_view line) const;

private:
    std::vector<std::string> lines_;
};

// Builds one line.
class LogLine {
public:
    explicit LogLine(std::string_view call) : text_(call) {}
    LogLine& Num(uint32_t value);
    LogLine& Int(int32_t value);
    LogLine& Hex(uint32_t value);
    LogLine& Float(float value);
    LogLine& Floats(const float* values, size_t count);
    LogLine& Format(D3DFORMAT format);
    LogLine& Rect(const RECT* rect);
    LogLine& Word(std::string_view word);
    LogLine& Object(const ResourceTag* tag);  // null logs "null"
    LogLine& Object(const MemSurface* surface);
    LogLine& Params(const D3DPRESENT_PARAMETERS& params);
    // Appends " -> result" for a failure.
    LogLine& Result(HRESULT result);
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace d3d9
