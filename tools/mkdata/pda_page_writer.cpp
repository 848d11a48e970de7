/*
 * Turns a page description into a scene file and the pictures it refers to. Small helpers make
 * coloured or textured boxes, and the page builder stacks them as background, words and then
 * buttons, giving each button a hotspot, three looks and lists of messages. Tags, shapes, scene
 * children, message lists and controls refer to one another by index, so the order in which they
 * are appended matters. Caption pictures are linked by name alone: the scene and the picture
 * writer each derive the same name from the button's caption, colour and size.
 */
#include "tools/mkdata/pda_page_writer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/anm_manifest.h"
#include "tools/mkdata/anm_writer.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace fs = std::filesystem;

namespace {

// Used both for the frame's pixels and for the size declared in its texture chunk, so the two
// agree.
constexpr int32_t kFocusSize = 32;
constexpr int32_t kFocusBorder = 3;
// The control reacts to the pointer coming over it (list 0) and to a
// release over it (list 1) and shows its up, down and over looks.
constexpr uint32_t kLooks = 0x1 | 0x2 | 0x4 | 0x8;
// Added to a control's flags only when the button has labels for that transition. A set bit must
// be matched by exactly one entry in the control's lists.
constexpr uint32_t kRollOverList = 0x10;
constexpr uint32_t kPressList = 0x40;
constexpr uint32_t kReleaseList = 0x80;

// Pixels 0 to 2 and 29 to 31 on either axis take the focus colour. The others are zero in all four
// channels, alpha included, which leaves the middle clear.
Picture FocusFrame() {
    Picture picture{kFocusSize, kFocusSize, 4, {}};
    for (int32_t y = 0; y < kFocusSize; ++y)
        for (int32_t x = 0; x < kFocusSize; ++x) {
            const bool edge = x < kFocusBorder || y < kFocusBorder ||
                              x >= kFocusSize - kFocusBorder || y >= kFocusSize - kFocusBorder;
            for (float c : kPdaFocusColour)
                picture.pixels.push_back(edge ? uint8_t(c) : uint8_t(0));
        }
    return picture;
}

// A texture chunk naming the picture the page finds beside it.
std::vector<uint8_t> NamedTextureChunk(const std::string& name, int32_t width, int32_t height) {
    // This texture exists only to carry a name and a size into the chunk; no pixels are filled in
    // here. An empty result means it could not be created.
    RwTex* texture = RwTex_Create(RwSurface_Create(width, height, 32, RW_SURFACE_TEXTURE));
    if (!texture) return {};
    RwTex_SetName(texture, name.c_str());
    std::vector<uint8_t> chunk = mkdata::TextureChunk(texture);
    // Released only once the chunk has been made from it.
    RwTex_Release(texture);
    return chunk;
}

constexpr std::array<float, 4> kUntinted = {255, 255, 255, 255};

// Rounds to the nearest whole pixel. The picture, its texture chunk and its hashed name all go
// through here, so a fractional size cannot make them disagree.
int32_t PixelSize(float size) { return int32_t(std::lround(size)); }

// Drops alpha and any fraction: {40, 170, 60, 255} becomes 0x28AA3C. Channels must lie within 0 to
// 255, or they would spill into their neighbours.
uint32_t PackedRgb(std::array<float, 4> c) {
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

// The button's colour with its caption centred on it; false when the
// caption does not fit.
bool CaptionPicture(const PdaButtonSpec& b, Picture* picture) {
    // The caption's box is the whole picture, so the button's size alone decides whether the words
    // fit.
    const int32_t width = PixelSize(b.width), height = PixelSize(b.height);
    *picture = PdaPage_Solid(width, height, PackedRgb(b.colour));
    return Mkdata_DrawCaption(*picture, {0, 0, width, height}, b.caption);
}

mkdata::ElementData Box(const PdaButtonSpec& b, std::array<float, 4> colour) {
    // Page y runs downward and scene y upward, so y is negated and the bottom edge comes first. A
    // button at y 540 with height 40 spans -580 to -540.
    return mkdata::FilledBox(b.x, -(b.y + b.height), b.x + b.width, -b.y, colour)[0];
}

// The picture stretched over the button, tinted by the colour.
mkdata::ElementData TexturedBox(const PdaButtonSpec& b, const std::vector<uint8_t>& texture,
                                std::array<float, 4> tint) {
    mkdata::ElementData e = Box(b, tint);
    e.paint.flags = 0x2;  // textured
    // The picture's first row at the top edge (A), as it is read.
    e.paint.edgeB.uv = {0, 1};
    // Along both edges u runs from 0 to 1 while v stays fixed, so the picture covers the button
    // exactly once.
    e.paint.edgeB.uvChange = {1, 0};
    e.paint.edgeA.uv = {0, 0};
    e.paint.edgeA.uvChange = {1, 0};
    e.texture = texture;
    return e;
}

mkdata::ElementData FocusBox(const PdaButtonSpec& b, const std::vector<uint8_t>& texture) {
    return TexturedBox(b, texture, kUntinted);
}

// The down look. A white tint becomes 153 in each colour channel, which darkens a captioned
// picture as it does a plain colour; alpha is kept.
std::array<float, 4> Darker(std::array<float, 4> c) {
    return {c[0] * 0.6f, c[1] * 0.6f, c[2] * 0.6f, c[3]};
}

// The over look, capped at 255: 200 would become 260 and is held at 255. White stays white, so a
// captioned button's over look differs from its up look only by the focus frame.
std::array<float, 4> Lighter(std::array<float, 4> c) {
    return {std::min(c[0] * 1.3f, 255.0f), std::min(c[1] * 1.3f, 255.0f),
            std::min(c[2] * 1.3f, 255.0f), c[3]};
}

std::array<float, 4> Unshaded(std::array<float, 4> c) { return c; }

// The button's face in a shade: its colour, or its captioned picture
// tinted by the shade of white.
mkdata::ElementData ButtonFace(const PdaButtonSpec& b, const std::vector<uint8_t>& caption,
                               std::array<float, 4> (*shade)(std::array<float, 4>)) {
    // A captioned picture already holds the button's colour, so it is tinted from white; tinting
    // it with the button's colour would apply that colour twice.
    return caption.empty() ? Box(b, shade(b.colour)) : TexturedBox(b, caption, shade(kUntinted));
}

// The type is compared as well as the name, since a control and a message may share a name.
// Returns -1 when there is no such tag.
int32_t TagIndex(const mkdata::PlayerData& data, const std::string& name, int32_t type) {
    for (size_t i = 0; i < data.tags.size(); ++i)
        if (data.tags[i].name == name && data.tags[i].type == type) return int32_t(i);
    return -1;
}

// One list sending each label; its index.
int32_t LabelList(mkdata::PlayerData& data, const std::vector<std::string>& labels) {
    // The start is noted before the messages are added, and an all-zero message ends the list. Two
    // labels in the first list fill messages 0 and 1, the end mark takes 2, and the next list
    // starts at 3.
    data.listStarts.push_back(int32_t(data.messages.size()));
    for (const std::string& label : labels)
        data.messages.push_back({RT2D_MSG_USER, -1, TagIndex(data, label, RT2D_TAG_MESSAGE), 0});
    data.messages.push_back({0, 0, 0, 0});
    return int32_t(data.listStarts.size() - 1);
}

mkdata::ControlData Control(mkdata::PlayerData& data, const PdaButtonSpec& b, int32_t object) {
    // The tags for the button and its labels must already be in the data, because they are looked
    // up here and not created. With roll-over and click labels but no press labels, the flags
    // become 0x9F and two lists are attached.
    mkdata::ControlData control{TagIndex(data, b.name, RT2D_TAG_CONTROL), object, kLooks, {}};
    if (!b.rollOverLabels.empty()) {
        control.flags |= kRollOverList;
        control.lists.push_back(LabelList(data, b.rollOverLabels));
    }
    // The lists follow their transitions' bits in order.
    if (!b.pressLabels.empty()) {
        control.flags |= kPressList;
        control.lists.push_back(LabelList(data, b.pressLabels));
    }
    if (!b.clickLabels.empty()) {
        control.flags |= kReleaseList;
        control.lists.push_back(LabelList(data, b.clickLabels));
    }
    return control;
}

mkdata::PlayerData PageData(const PdaPageSpec& page, const std::vector<uint8_t>& focus) {
    mkdata::PlayerData data;
    data.bounds = {0, 0, page.width, page.height};
    // Tags come first because the controls built below look up their indices.
    for (const PdaButtonSpec& b : page.buttons) data.tags.push_back({b.name, RT2D_TAG_CONTROL, 0});
    for (const std::string& label : PdaPage_Labels(page))
        data.tags.push_back({label, RT2D_TAG_MESSAGE, 0});
    // The background is shape 0 and the root's first child. Being first, it lies beneath what is
    // appended later.
    mkdata::SceneData scene{mkdata::Group({mkdata::Figure(0)}),
                            {mkdata::FilledBox(0, -page.height, page.width, 0, page.colour)}};
    mkdata::TrackData track;
    // One entry and a single frame at time 0: the page does not move, and the entry serves to hold
    // the list of controls.
    track.entries = {{{}, -1}};
    track.frames = {{0.0f, {}}};
    // The words lie on the page, under every button.
    for (const PdaPageWords& words : page.words) {
        const PdaButtonSpec face = PdaPage_WordsFace(page, words);
        const std::vector<uint8_t> caption = NamedTextureChunk(
            PdaPage_CaptionTexture(face), PixelSize(face.width), PixelSize(face.height));
        // The figure takes the shape count before the push, which is the index the next line's
        // shape will get.
        scene.root.children.push_back(mkdata::Figure(uint32_t(scene.shapes.size())));
        scene.shapes.push_back({ButtonFace(face, caption, Unshaded)});
    }
    for (const PdaButtonSpec& b : page.buttons) {
        const std::vector<uint8_t> caption =
            b.caption.empty() ? std::vector<uint8_t>()
                              : NamedTextureChunk(PdaPage_CaptionTexture(b), PixelSize(b.width),
                                                  PixelSize(b.height));
        // The index of the first of three consecutive shapes: up, down, over. On a page with six
        // words, the background is 0 and the words 1 to 6, so the first button gets 7 to 9 and the
        // next starts at 10. Both branches below must add exactly two more shapes, or later
        // figures would point at the wrong looks.
        const uint32_t up = uint32_t(scene.shapes.size());
        scene.shapes.push_back({ButtonFace(b, caption, Unshaded)});
        if (b.focusAsSecondBox) {
            // The face goes first and the focus box second, in the down look as well as the over
            // look, which is the layout focusAsSecondBox promises.
            scene.shapes.push_back({ButtonFace(b, caption, Darker), FocusBox(b, focus)});
            scene.shapes.push_back({ButtonFace(b, caption, Lighter), FocusBox(b, focus)});
        } else {
            scene.shapes.push_back({ButtonFace(b, caption, Darker)});
            // The focus frame's middle is clear: the caption shows through.
            if (caption.empty())
                scene.shapes.push_back({FocusBox(b, focus)});
            else
                scene.shapes.push_back({ButtonFace(b, caption, Unshaded), FocusBox(b, focus)});
        }
        // Taken before the push, this is the root child that the control refers to. Background and
        // words count too, so it is not the button's number.
        const int32_t object = int32_t(scene.root.children.size());
        // The children's order is fixed: hotspot, then up, down and over. The header's "second"
        // and "third" figures count from the up look.
        scene.root.children.push_back(mkdata::Group(
            {mkdata::Group({mkdata::Hotspot(b.x, -(b.y + b.height), b.x + b.width, -b.y)}),
             mkdata::Group({mkdata::Figure(up)}), mkdata::Group({mkdata::Figure(up + 1)}),
             mkdata::Group({mkdata::Figure(up + 2)})}));
        // The control's index is recorded just before it is appended, so the two lines must stay
        // in this order.
        track.entries[0].controls.push_back(int32_t(data.controls.size()));
        data.controls.push_back(Control(data, b, object));
    }
    data.scene = scene;
    data.tracks = {track};
    return data;
}

}  // namespace

// Appends to the page's existing buttons, and so must run after the list has been assigned. With
// the fixed width of 90 the buttons cover x 280 to 370, 475 to 565 and 670 to 760, within an
// 800-pixel page.
void PdaPage_AddBottomRow(PdaPageSpec& page, PdaRowTips tips, bool focusAsSecondBox) {
    const auto add = [&](const char* name, float x, std::array<float, 4> colour, const char* label,
                         std::vector<std::string> rollOvers, const char* caption) {
        page.buttons.push_back({name,
                                x,
                                kPdaRowY,
                                90,
                                40,
                                colour,
                                {label},
                                std::move(rollOvers),
                                focusAsSecondBox,
                                {},
                                caption});
    };
    add("back_btn", kPdaRowBackX, {40, 80, 200, 255}, "back", std::move(tips.back), "Back");
    add("home_btn", kPdaRowHomeX, {40, 160, 60, 255}, "main", std::move(tips.home), "Main");
    add("exit_btn", kPdaRowExitX, {200, 50, 40, 255}, "exit", std::move(tips.exit), "Exit");
}

void PdaPage_SetCaptions(PdaPageSpec& page,
                         std::initializer_list<std::pair<std::string_view, const char*>> captions) {
    for (const auto& [name, caption] : captions) {
        const auto button =
            std::find_if(page.buttons.begin(), page.buttons.end(),
                         [name = name](const PdaButtonSpec& b) { return b.name == name; });
        // An unknown name stops a build with assertions on; without them the entry is skipped. If
        // two buttons share a name, only the first gets the caption.
        assert(button != page.buttons.end());
        if (button != page.buttons.end()) button->caption = caption;
    }
}

// Rows of red, green, blue and alpha bytes, with alpha at 0xFF. A zero width or height gives a
// picture without pixels.
Picture PdaPage_Solid(int32_t width, int32_t height, uint32_t rgb) {
    Picture picture{width, height, 4, {}};
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0xFF});
    return picture;
}

bool PdaPage_WritePicture(const std::string& dir, const std::string& name, const Picture& picture) {
    // The name may include folders below dir and must come without ".png", which is added here.
    return Mkdata_WritePng((fs::path(dir) / (name + ".png")).string(), picture);
}

PdaButtonSpec PdaPage_BoxFocusButton(const std::string& name, float x, float y, float width,
                                     float height, std::array<float, 4> colour,
                                     std::vector<std::string> clicks,
                                     std::vector<std::string> rollOvers) {
    // The final true is focusAsSecondBox. Press labels and caption keep their empty defaults;
    // captions are set later by name.
    return {name, x, y, width, height, colour, std::move(clicks), std::move(rollOvers), true};
}

PdaButtonSpec PdaPage_Button(const std::string& name, float x, float y, float width, float height,
                             std::array<float, 4> colour, const std::string& label,
                             const std::string& rollOver) {
    // Adds "-btn" to the name, whereas PdaPage_BoxFocusButton takes the full name as given. An
    // empty roll-over adds no label, so the control gets no roll-over list.
    PdaButtonSpec b{name + "-btn", x, y, width, height, colour, {label}, {}};
    if (!rollOver.empty()) b.rollOverLabels.push_back(rollOver);
    return b;
}

PdaRowTips PdaPage_StandardRowTips() {
    return {{"rollover", "TPrevious Page"},
            {"rollover", "TReturn to Main Page"},
            {"rollover", "TExit the PDA"}};
}

std::string PdaPage_CaptionTexture(const PdaButtonSpec& b) {
    if (b.caption.empty()) return {};
    // FNV-1a over what the picture shows.
    uint32_t hash = 2166136261u;
    // Only the low byte is mixed in, so the loop below can pass each value shifted by 0, 8, 16 and
    // 24 without masking it.
    const auto add = [&hash](uint32_t byte) { hash = (hash ^ (byte & 0xFF)) * 16777619u; };
    for (char c : b.caption) add(uint32_t(uint8_t(c)));
    for (uint32_t value :
         {PackedRgb(b.colour), uint32_t(PixelSize(b.width)), uint32_t(PixelSize(b.height))})
        for (int shift = 0; shift < 32; shift += 8) add(value >> shift);
    // The prefix and eight hex digits make 20 characters plus the terminator; a smaller buffer
    // would cut the hash short.
    char name[RW_TEX_NAME_BYTES];
    std::snprintf(name, sizeof name, "tx8_caption_%08x", unsigned(hash));
    return name;
}

std::vector<PdaPageWords> PdaPage_FigureNames(float figureX,
                                              std::initializer_list<PdaFigureRow> rows) {
    // A figure's text starts a little below y; its name's middle meets it.
    constexpr float kWidth = 190, kHeight = 26, kGap = 8, kAboveText = 6;
    // With figures at x 477 and a row at y 220, the box runs from (279, 214) to (469, 240). Its
    // middle is at 227, seven pixels below the row's y.
    std::vector<PdaPageWords> names;
    for (const PdaFigureRow& row : rows)
        names.push_back({figureX - kGap - kWidth, row.y - kAboveText, kWidth, kHeight, row.name});
    return names;
}

PdaButtonSpec PdaPage_WordsFace(const PdaPageSpec& page, const PdaPageWords& words) {
    // Taking the page's colour makes the picture's background merge with the page, leaving only
    // the words visible.
    return {{}, words.x, words.y, words.width, words.height, page.colour,
            {}, {},      false,   {},          words.text};
}

// Goes button by button, taking click, roll-over and press labels in turn and keeping the first
// occurrence. A label such as "rollover", sent by several buttons, thus gets one tag that their
// messages share.
std::vector<std::string> PdaPage_Labels(const PdaPageSpec& page) {
    std::vector<std::string> labels;
    for (const PdaButtonSpec& b : page.buttons)
        for (const auto* list : {&b.clickLabels, &b.rollOverLabels, &b.pressLabels})
            for (const std::string& label : *list)
                if (std::find(labels.begin(), labels.end(), label) == labels.end())
                    labels.push_back(label);
    return labels;
}

bool Mkdata_WritePdaPage(const std::string& dir, const PdaPageSpec& page) {
    const std::vector<uint8_t> focus = NamedTextureChunk(kPdaFocusTexture, kFocusSize, kFocusSize);
    // Checked before anything is recorded or written, so a failure here leaves no partial output.
    if (focus.empty()) return false;
    // Runs before the page's files are written, so a write that fails later comes after the page
    // has been recorded.
    Mkdata_RecordAnmPage(page);
    const fs::path file = fs::path(dir) / RWSfile::MakeSceneFileName(page.path);
    const fs::path folder = file.parent_path();
    // Words are treated as extra buttons here, so their pictures get the same names that the scene
    // data looks for.
    std::vector<PdaButtonSpec> faces = page.buttons;
    for (const PdaPageWords& words : page.words) faces.push_back(PdaPage_WordsFace(page, words));
    for (const PdaButtonSpec& b : faces) {
        Picture picture;
        // Faces without a caption are skipped. Equal caption, colour and size give the same name,
        // so such faces write the same picture again, which does no harm.
        if (!b.caption.empty() &&
            (!CaptionPicture(b, &picture) ||
             !Mkdata_WritePng((folder / (PdaPage_CaptionTexture(b) + ".png")).string(), picture)))
            return false;
    }
    // Kept in a local because the view passed to the file writer points into its bytes. The focus
    // frame is written last, and only if the page file was written.
    const mkdata::ByteBuilder chunk = PlayerChunk(PageData(page, focus));
    return Mkdata_WriteFile(
               file.string(),
               std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size())) &&
           Mkdata_WritePng((folder / (std::string(kPdaFocusTexture) + ".png")).string(),
                           FocusFrame());
}
