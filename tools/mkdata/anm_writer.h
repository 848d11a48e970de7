/*
 * Turns plain descriptions of scenes, changes and players into nested binary chunks. Small helpers
 * fill the data structs, and the writers walk them, putting a count before each list and building
 * an inner chunk on its own before appending its bytes. PlayerChunk is the outermost step: its
 * body embeds a whole scene chunk and, for each track, a timeline of change-list chunks. Shape,
 * list and track numbers are written as given, so the caller must keep them in step with the
 * vectors they point into.
 */
#pragma once
// Writers of ".anm" 2D player data: scene chunks of groups, figures,
// hotspots and labels with their shape table, change-list chunks, and whole
// player chunks of tags, controls, message lists and tracks. Matrix chunks
// come from the engine's own writer, so the engine must be running.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"
#include "tools/mkdata/byte_builder.h"
#include "tools/mkdata/toolkit_2d_writer.h"

namespace mkdata {

inline constexpr uint32_t kSceneChunk = 0x1A5;
inline constexpr uint32_t kChangeListChunk = 0x1B0;
inline constexpr uint32_t kPlayerChunk = 0x1B1;

// The lambda reports a null return from the engine's writer to Written as false.
inline std::vector<uint8_t> MatrixChunk(const RwXformMatrix& matrix) {
    return Written(
        [&](RwByteStream* s) { return RwXformMatrix_WriteChunk(&matrix, s) != nullptr; });
}

inline RwXformMatrix Translation(float x, float y) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.pos = RwVec3{x, y, 0.0f};
    // Only the position differs from the identity, so the axes are still unit length and at right
    // angles.
    m.flags = RW_MATRIX_ORTHONORMAL;
    return m;
}

inline RwXformMatrix Scaling(float sx, float sy, float x = 0.0f, float y = 0.0f) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.right.x = sx;
    m.up.y = sy;
    m.pos = RwVec3{x, y, 0.0f};
    // Scaled axes need not be unit length, so the orthonormal flag must not be claimed here.
    m.flags = 0;
    return m;
}

// One struct serves all four kinds. The depth, colours and matrix are written for each node, but
// NodeKind then writes just the fields of the kind in type, so a value set for another kind never
// reaches the output.
struct NodeData {
    uint32_t type = 1;  // 1 group, 2 figure, 3 hotspot, 4 label
    int32_t depth = 0;
    std::array<float, 4> multiplier = {1, 1, 1, 1};
    std::array<float, 4> offset = {0, 0, 0, 0};  // 0..255 units
    RwXformMatrix matrix = RwXformMatrix_Identity();
    std::vector<NodeData> children;       // group
    uint32_t shape = 0;                   // figure
    std::vector<SubOutlineData> outline;  // hotspot
    std::string text;                     // label: raw bytes without the terminator
    bool wideText = false;                // a two-byte terminator
    std::string typeface;
    PaintData paint;
    float height = 1.0f;
};

struct ElementData {
    // An absent element still counts in its shape: it is written as a single zero word, and its
    // other fields are ignored.
    bool present = true;
    bool fill = true;
    std::vector<SubOutlineData> outline;
    PaintData paint;
    std::vector<uint8_t> texture;  // a texture chunk after the paint, for a textured paint
};

struct SceneData {
    // Must stay a group, because the shape table is written only in the group branch of NodeKind.
    NodeData root;
    // One entry per shape, each a list of elements. A figure names its shape by index here, so
    // inserting a shape in front of others means renumbering the figures.
    std::vector<std::vector<ElementData>> shapes;
};

inline NodeData Group(std::vector<NodeData> children, int32_t depth = 0) {
    NodeData n;
    n.children = std::move(children);
    n.depth = depth;
    return n;
}

inline NodeData Figure(uint32_t shape, int32_t depth = 0) {
    NodeData n;
    n.type = 2;
    n.shape = shape;
    n.depth = depth;
    return n;
}

// A closed rectangle.
inline SubOutlineData Box(float x0, float y0, float x1, float y1) {
    return SubOutlineData{{{0, x0, y0}, {1, x1, y0}, {1, x1, y1}, {1, x0, y1}, {1, x0, y0}}, true};
}

// A shape of one box filled in one colour.
inline std::vector<ElementData> FilledBox(float x0, float y0, float x1, float y1,
                                          std::array<float, 4> colour = {255, 0, 0, 255}) {
    ElementData e;
    e.outline = {Box(x0, y0, x1, y1)};
    e.paint.edgeA.colour = e.paint.edgeB.colour = colour;
    return {e};
}

inline NodeData Hotspot(float x0, float y0, float x1, float y1) {
    NodeData n;
    n.type = 3;
    n.outline = {Box(x0, y0, x1, y1)};
    return n;
}

inline NodeData Label(const std::string& text, const std::string& typeface) {
    NodeData n;
    n.type = 4;
    n.text = text;
    n.typeface = typeface;
    return n;
}

// The part common to all kinds, which must come directly before the node's NodeKind data. The
// matrix goes in as a complete chunk with its own header.
inline void NodeHeader(ByteBuilder& out, const NodeData& n) {
    out.u32(0).u32(n.type).i32(n.depth);
    for (float m : n.multiplier) out.f32(m);
    for (float o : n.offset) out.f32(o);
    const std::vector<uint8_t> matrix = MatrixChunk(n.matrix);
    out.raw(matrix.data(), matrix.size());
}

inline void Shape(ByteBuilder& out, const std::vector<ElementData>& elements) {
    // Absent elements are included in this count.
    out.u32(0).u32(uint32_t(elements.size()));
    for (const ElementData& e : elements) {
        if (!e.present) {
            out.u32(0);
            continue;
        }
        out.u32(4).u32(e.fill ? 1 : 0);
        const ByteBuilder outline = OutlineChunks(e.outline);
        const ByteBuilder paint = PaintChunk(e.paint, e.texture);
        out.raw(outline.data(), outline.size()).raw(paint.data(), paint.size());
    }
}

// A node's kind data; the root also writes the shape table after its count.
inline void NodeKind(ByteBuilder& out, const NodeData& n, const SceneData* root) {
    switch (n.type) {
        case 1:
            out.u32(uint32_t(n.children.size()));
            if (root) {
                out.u32(uint32_t(root->shapes.size()));
                for (const auto& shape : root->shapes) Shape(out, shape);
            }
            // Children are written depth first, each header followed at once by its own data.
            // Passing null keeps the shape table to the root: a root with two children and four
            // shapes writes 2, 4, the four shapes and then the children, while a nested group
            // writes just its child count.
            for (const NodeData& child : n.children) {
                NodeHeader(out, child);
                NodeKind(out, child, nullptr);
            }
            break;
        case 2:
            out.u32(n.shape);
            break;
        case 3: {
            const ByteBuilder outline = OutlineChunks(n.outline);
            out.raw(outline.data(), outline.size());
            break;
        }
        case 4: {
            // The text "A" gives size 1 and two bytes, the letter and a zero. The same letter as
            // two-byte text gives size 3 and four bytes.
            const uint32_t terminator = n.wideText ? 2 : 1;
            // The size counts the terminator's first byte as the last read.
            out.u32(uint32_t(n.text.size() + terminator - 1))
                .f32(n.height)
                .text(n.text)
                .zeros(terminator);
            // Unlike the label's text, this length leaves the terminator out entirely: "none"
            // writes 4 and then five bytes. An empty typeface is just a zero length with no
            // terminator.
            out.u32(uint32_t(n.typeface.size()));
            if (!n.typeface.empty()) out.text(n.typeface).u8(0);
            const ByteBuilder paint = PaintChunk(n.paint);
            out.raw(paint.data(), paint.size());
            break;
        }
        default:
            break;
    }
}

inline ByteBuilder SceneBody(const SceneData& scene) {
    ByteBuilder body;
    NodeHeader(body, scene.root);
    // Passing the scene here is what marks this node as the root and brings in the shape table.
    NodeKind(body, scene.root, &scene);
    return body;
}

inline ByteBuilder SceneChunk(const SceneData& scene) {
    ByteBuilder out;
    out.chunk(kSceneChunk, SceneBody(scene));
    return out;
}

// Separate bits, so one change can carry several parts at once.
enum : uint32_t {
    kChangeMatrix = 0x1,
    kChangeOffset = 0x2,
    kChangeMultiplier = 0x4,
    kChangeShow = 0x8,
    kChangeLink = 0x10,
};

// Only the parts whose bit is set in kind are written; the other fields may keep their defaults.
struct ChangeData {
    uint32_t kind = 0;
    uint32_t object = 0;
    RwXformMatrix matrix = RwXformMatrix_Identity();
    std::array<float, 4> offset = {0, 0, 0, 0};
    std::array<float, 4> multiplier = {1, 1, 1, 1};
    uint32_t visible = 1;
    int32_t depth = 0;
    std::array<uint32_t, 4> link = {0, 0, 0, 0};
};

// The matrix is built from the identity, so it holds no scale or rotation from the object's
// earlier matrix.
inline ChangeData MoveTo(uint32_t object, float x, float y) {
    ChangeData c;
    c.kind = kChangeMatrix;
    c.object = object;
    c.matrix = Translation(x, y);
    return c;
}

// The depth is written together with the visibility, so it goes out even when the object is
// hidden.
inline ChangeData Show(uint32_t object, bool visible, int32_t depth) {
    ChangeData c;
    c.kind = kChangeShow;
    c.object = object;
    c.visible = visible ? 1 : 0;
    c.depth = depth;
    return c;
}

inline ByteBuilder ChangeListChunk(const std::vector<ChangeData>& changes, float value = 0.0f) {
    ByteBuilder body;
    body.u32(0).f32(value).u32(uint32_t(changes.size()));
    for (const ChangeData& c : changes) {
        // The kind comes first because it alone tells which parts follow. Those parts go out in
        // ascending bit order, whatever order the caller set them in: matrix, offset, multiplier,
        // visibility with depth, link.
        body.u32(c.kind).u32(c.object);
        if (c.kind & kChangeMatrix) {
            const std::vector<uint8_t> matrix = MatrixChunk(c.matrix);
            body.raw(matrix.data(), matrix.size());
        }
        if (c.kind & kChangeOffset)
            for (float v : c.offset) body.f32(v);
        if (c.kind & kChangeMultiplier)
            for (float v : c.multiplier) body.f32(v);
        if (c.kind & kChangeShow) body.u32(c.visible).i32(c.depth);
        if (c.kind & kChangeLink)
            for (uint32_t v : c.link) body.u32(v);
    }
    ByteBuilder out;
    out.chunk(kChangeListChunk, body);
    return out;
}

struct FrameData {
    // Frames are written in the order given, without sorting by time.
    float time = 0.0f;
    std::vector<ChangeData> changes;
};

// Frames only: a timeline as a track carries it.
inline void Timeline(ByteBuilder& out, const std::vector<FrameData>& frames) {
    out.u32(uint32_t(frames.size()));
    for (const FrameData& f : frames) {
        out.f32(f.time);
        // Each frame holds a complete change-list chunk, header included, even when it has no
        // changes.
        const ByteBuilder list = ChangeListChunk(f.changes);
        out.raw(list.data(), list.size());
    }
}

struct TagData {
    std::string name;
    int32_t type = 2;  // 2 frame, 3 control name, 6 message tag
    int32_t value = 0;
    // When false, the zero byte is left out and the written length shrinks with it.
    bool terminated = true;
};

struct ControlData {
    int32_t id = 0;
    int32_t object = 0;
    uint32_t flags = 1;
    // Indices into PlayerData::listStarts, not into the messages themselves.
    std::vector<int32_t> lists;
};

struct FrameEntryData {
    std::vector<int32_t> controls;
    int32_t action = -1;
};

struct TrackData {
    std::vector<FrameEntryData> entries;
    // The index of another track in PlayerData::tracks; the root track keeps -1 here and in child.
    int32_t parent = -1;
    int32_t child = -1;
    std::vector<FrameData> frames;
};

using MessageData = std::array<int32_t, 4>;  // type, target, first, second

struct PlayerData {
    std::array<float, 4> bounds = {0, 0, 1, 1};
    std::vector<TagData> tags;
    std::optional<SceneData> scene;
    std::vector<ControlData> controls;
    // Where each list begins, as an index into messages. A list has no stored length; it is closed
    // by an all-zero message.
    std::vector<int32_t> listStarts;
    std::vector<MessageData> messages;
    std::vector<TrackData> tracks;
};

// Appends one list per value, each a user event (type 7) with that value.
inline void UserLists(PlayerData& data, const std::vector<int32_t>& values) {
    for (int32_t v : values) {
        // Taken before the pushes, so it points at the list's event. Each list is two messages
        // long: values {0, 1} on an empty player give starts 0 and 2, and on a player that has
        // messages the starts continue from their count.
        data.listStarts.push_back(int32_t(data.messages.size()));
        data.messages.push_back({7, -1, v, 0});
        data.messages.push_back({0, 0, 0, 0});
    }
}

// The body of a player chunk, as the reader takes it after the header.
inline ByteBuilder PlayerBody(const PlayerData& p) {
    ByteBuilder out;
    out.u32(0);
    for (float b : p.bounds) out.f32(b);
    out.u32(uint32_t(p.tags.size()));
    for (const TagData& t : p.tags) {
        // The length counts the terminator: "button" gives 7, or 6 when unterminated. An empty
        // name gives 0 and writes no terminator at all.
        const uint32_t n = t.name.empty() ? 0 : uint32_t(t.name.size() + (t.terminated ? 1 : 0));
        out.u32(n).text(t.name);
        if (n > 0 && t.terminated) out.u8(0);
        out.i32(t.type).i32(t.value);
    }
    // A presence flag; without a scene nothing else is written before the controls.
    out.u32(p.scene ? 1 : 0);
    if (p.scene) {
        const ByteBuilder scene = SceneChunk(*p.scene);
        out.raw(scene.data(), scene.size());
    }
    out.u32(uint32_t(p.controls.size()));
    for (const ControlData& c : p.controls) {
        out.i32(c.id).i32(c.object).u32(c.flags).u32(uint32_t(c.lists.size()));
        for (int32_t l : c.lists) out.i32(l);
    }
    out.u32(uint32_t(p.listStarts.size()));
    for (int32_t s : p.listStarts) out.i32(s);
    // Counts messages, not numbers: each one adds four integers below.
    out.u32(uint32_t(p.messages.size()));
    for (const MessageData& m : p.messages)
        for (int32_t v : m) out.i32(v);
    out.u32(uint32_t(p.tracks.size()));
    for (const TrackData& t : p.tracks) {
        out.u32(uint32_t(t.entries.size()));
        for (const FrameEntryData& e : t.entries) {
            out.i32(0).i32(0).u32(uint32_t(e.controls.size()));
            for (int32_t c : e.controls) out.i32(c);
            out.i32(e.action);
        }
        out.i32(t.parent).i32(t.child);
        // The frames are appended after this chunk and are not handed to it as a body.
        out.chunk(0x1A9, 0);
        Timeline(out, t.frames);
    }
    return out;
}

inline ByteBuilder PlayerChunk(const PlayerData& p) {
    ByteBuilder out;
    out.chunk(kPlayerChunk, PlayerBody(p));
    return out;
}

// Every part once: tags, a scene with a figure, a control page, lists, a
// child track with link and colour changes.
inline PlayerData FullPlayer() {
    PlayerData data;
    NodeData control = Group({Group({Hotspot(0, 0, 1, 1)}), Group({})});
    data.scene = SceneData{Group({control, Group({Figure(0), Label("A", "none")})}),
                           {FilledBox(0, 0, 1, 1)}};
    data.tags = {{"button", RT2D_TAG_CONTROL, 0}, {"child", RT2D_TAG_MESSAGE, 1}};
    UserLists(data, {0, 1});
    data.messages.insert(data.messages.begin() + 2, MessageData{RT2D_MSG_TARGET, 1, 0, 1});
    // The insertion at index 2 moved the second list's event from 2 to 3, so its start has to move
    // too.
    data.listStarts[1] += 1;
    data.controls = {{0, 0, 0x13, {0}}};
    TrackData root;
    root.entries = {{{0}, 1}};
    root.frames = {{0.0f, {Show(1, true, 2)}}};
    TrackData child;
    // Track 0 is the root track, which must therefore come first in data.tracks below.
    child.parent = 0;
    child.child = 1;
    ChangeData colours;
    // The matrix and show bits are clear, so this change writes eight colour values and the four
    // link numbers only.
    colours.kind = kChangeOffset | kChangeMultiplier | kChangeLink;
    colours.link = {1, 0, 0, 0};
    child.frames = {{0.0f, {colours}}, {0.5f, {MoveTo(0, 1, 1)}}};
    data.tracks = {root, child};
    return data;
}

}  // namespace mkdata
