/*
 * Turns calls into plain text lines that can be stored, counted and compared. A caller starts a
 * LogLine with the call's name, chains one method per argument, adds Result and hands the string
 * from Take to RecordingLog::Append. The argument methods append through Word, which puts one
 * space before each piece, and Count relies on that space to tell the name from what follows it.
 */
#include "platform/d3d9/recording/recording_log.h"

#include <cstdio>

namespace d3d9 {

namespace {

// With no space in the line, find gives npos and substr keeps the whole line, so a call logged
// without arguments still matches. The view points into the line and must not outlive it.
std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find(' ')); }

const char* KindPrefix(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Texture:
            return "tex";
        case ResourceKind::CubeTexture:
            return "cube";
        case ResourceKind::Surface:
            return "surf";
        case ResourceKind::VertexBuffer:
            return "vb";
        case ResourceKind::IndexBuffer:
            return "ib";
        case ResourceKind::VertexDeclaration:
            return "decl";
        case ResourceKind::VertexShader:
            return "vs";
        case ResourceKind::PixelShader:
            return "ps";
        case ResourceKind::SwapChain:
            return "chain";
    }
    return "?";
}

}  // namespace

std::string RecordingLog::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

size_t RecordingLog::Count(std::string_view call) const {
    size_t count = 0;
    for (const std::string& line : lines_) count += FirstWord(line) == call ? 1 : 0;
    return count;
}

// Compares whole lines, so leaving out even one argument means no match.
bool RecordingLog::Contains(std::string_view line) const {
    for (const std::string& logged : lines_) {
        if (logged == line) return true;
    }
    return false;
}

LogLine& LogLine::Num(uint32_t value) {
    return value < 0x10000 ? Word(std::to_string(value)) : Hex(value);
}

LogLine& LogLine::Int(int32_t value) { return Word(std::to_string(value)); }

LogLine& LogLine::Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return Word(text);
}

LogLine& LogLine::Float(float value) {
    char text[32];
    // Negative zero compares equal to 0.0f, so both zeros log as "0".
    std::snprintf(text, sizeof text, "%g",
                  value == 0.0f ? 0.0 : static_cast<double>(value));  // no "-0"
    return Word(text);
}

LogLine& LogLine::Floats(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) Float(values[i]);
    return *this;
}

LogLine& LogLine::Format(D3DFORMAT format) {
    // The low byte is the first letter of a four-character code, so 0x31545844 reads as "DXT1".
    // Other formats go to Num: D3DFMT_A8R8G8B8, which is 21, logs as "21".
    const char letters[5] = {static_cast<char>(format), static_cast<char>(format >> 8),
                             static_cast<char>(format >> 16), static_cast<char>(format >> 24), 0};
    if (letters[0] == 'D' && letters[1] == 'X' && letters[2] == 'T') return Word(letters);
    return Num(format);
}

LogLine& LogLine::Rect(const RECT* rect) {
    if (rect == nullptr) return Word("null");
    return Word(std::to_string(rect->left) + ',' + std::to_string(rect->top) + ',' +
                std::to_string(rect->right) + ',' + std::to_string(rect->bottom));
}

LogLine& LogLine::Word(std::string_view word) {
    text_ += ' ';
    text_ += word;
    return *this;
}

LogLine& LogLine::Object(const ResourceTag* tag) {
    if (tag == nullptr) return Word("null");
    return Word(KindPrefix(tag->kind) + std::to_string(tag->id));
}

LogLine& LogLine::Object(const MemSurface* surface) {
    if (surface == nullptr) return Word("null");
    const std::string owner = std::to_string(surface->Tag().id);
    const std::string level = std::to_string(surface->Level());
    // The device's own back buffer and depth surface log without the tag's number.
    switch (surface->Role()) {
        case SurfaceRole::Plain:
            return Word("surf" + owner);
        case SurfaceRole::TextureLevel:
            return Word("tex" + owner + '.' + level);
        case SurfaceRole::CubeFace:
            return Word("cube" + owner + '.' + std::to_string(surface->Face()) + '.' + level);
        case SurfaceRole::BackBuffer:
            return Word("bb");
        case SurfaceRole::AutoDepth:
            return Word("ds");
        case SurfaceRole::ChainBackBuffer:
            return Word("chain" + owner + ".bb");
    }
    return Word("?");
}

LogLine& LogLine::Params(const D3DPRESENT_PARAMETERS& params) {
    return Num(params.BackBufferWidth)
        .Num(params.BackBufferHeight)
        .Format(params.BackBufferFormat)
        .Num(params.BackBufferCount)
        .Num(params.SwapEffect)
        .Int(params.Windowed)
        .Int(params.EnableAutoDepthStencil)
        .Format(params.AutoDepthStencilFormat)
        .Num(params.FullScreen_RefreshRateInHz)
        .Hex(params.PresentationInterval);
}

LogLine& LogLine::Result(HRESULT result) {
    // Any success code leaves the line unchanged. Hex brings its own leading space, so
    // D3DERR_INVALIDCALL ends the line with " -> 0x8876086C".
    if (SUCCEEDED(result)) return *this;
    text_ += " ->";
    return Hex(static_cast<uint32_t>(result));
}

}  // namespace d3d9
