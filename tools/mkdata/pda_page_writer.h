#pragma once

// Organiser pages as ".anm" files: a page of one colour with named buttons,
// each a hotspot and three looks (up in the button's colour, down darker,
// over showing the focus image), that send their labels as the pointer
// comes over them and as the left button is released over them. A button
// with a caption wears it in every look: a picture of its colour with the
// words on it, written beside the page. A page's description is also what
// tests read back as what was written.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PdaButtonSpec {
    std::string name;
    // Page pixels, y downward.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::array<float, 4> colour = {255, 255, 255, 255};
    std::vector<std::string> clickLabels;
    std::vector<std::string> rollOverLabels;
    // The focus image is the over look (the button's third figure), or, when
    // set, a second box after the first two triangles of the down and over
    // looks (the second and third figures).
    bool focusAsSecondBox = false;
    // Sent as the left button goes down over the button (a drag's start).
    std::vector<std::string> pressLabels = {};
    // The words the player reads on the button; none when empty.
    std::string caption = {};
};

// Words on the page itself, centred in their box on the page's colour: the
// names of the figures a page prints beside them.
struct PdaPageWords {
    // Page pixels, y downward.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string text;
};

// A figure's row: where the page prints it from (y, downward) and its name.
struct PdaFigureRow {
    float y;
    const char* name;
};
// Each row's name on the page, left of its figure printed from x on.
std::vector<PdaPageWords> PdaPage_FigureNames(float figureX,
                                              std::initializer_list<PdaFigureRow> rows);

// How the screens place their pages, as the menu pages' anchor modes: the
// organiser's at the menus' origin, the wholesalers' and the day end's
// centred, the time menu in the bottom-left corner, the radial menu in the
// bottom-right one.
inline constexpr int32_t kPdaPageAtOrigin = 10;
inline constexpr int32_t kPdaPageCentred = 1;
inline constexpr int32_t kPdaPageBottomLeft = 4;
inline constexpr int32_t kPdaPageBottomRight = 6;

struct PdaPageSpec {
    std::string path;
    float width = 800.0f, height = 600.0f;
    std::array<float, 4> colour = {40, 44, 60, 255};
    std::vector<PdaButtonSpec> buttons;
    std::vector<PdaPageWords> words = {};
    // How the page's screen places it: not written, but recorded in the
    // buttons' manifest with them.
    int32_t anchorMode = kPdaPageAtOrigin;
};

// A button "<name>-btn" sending one label when clicked and, unless empty,
// one as the pointer comes over it.
PdaButtonSpec PdaPage_Button(const std::string& name, float x, float y, float width, float height,
                             std::array<float, 4> colour, const std::string& label,
                             const std::string& rollOver);

// A button sending clicks when clicked and rollOvers as the pointer comes
// over it, whose focus mark is the second box of its down and over looks.
PdaButtonSpec PdaPage_BoxFocusButton(const std::string& name, float x, float y, float width,
                                     float height, std::array<float, 4> colour,
                                     std::vector<std::string> clicks,
                                     std::vector<std::string> rollOvers);

// What the bottom row's buttons send as the pointer comes over them.
struct PdaRowTips {
    std::vector<std::string> back, home, exit;
};

// The bottom row's places in the page's pixels: Back starts right of the
// time menu, which at 800 x 600 lies over the page's bottom-left corner.
inline constexpr float kPdaRowBackX = 280.0f;
inline constexpr float kPdaRowHomeX = 475.0f;
inline constexpr float kPdaRowExitX = 670.0f;
inline constexpr float kPdaRowY = 540.0f;

// Back, home and exit (blue, green, red) along the page's bottom edge,
// after its other buttons; their focus mark is a second box when asked.
void PdaPage_AddBottomRow(PdaPageSpec& page, PdaRowTips tips, bool focusAsSecondBox);
// Gives each named button its caption; every name must be the page's.
void PdaPage_SetCaptions(PdaPageSpec& page,
                         std::initializer_list<std::pair<std::string_view, const char*>> captions);

// The roll-over sound, then "previous page", "return to main page" and
// "exit" tips: what most pages' bottom rows send.
PdaRowTips PdaPage_StandardRowTips();

struct Picture;
// A button's or page's colour (0xRRGGBB), opaque.
constexpr std::array<float, 4> PdaPage_Colour(uint32_t rgb) {
    return {float(rgb >> 16 & 0xFF), float(rgb >> 8 & 0xFF), float(rgb & 0xFF), 255.0f};
}

// An opaque picture of one colour (0xRRGGBB), for the pages' plain images.
Picture PdaPage_Solid(int32_t width, int32_t height, uint32_t rgb);
// The picture as dir/name.png; false when it cannot be written.
bool PdaPage_WritePicture(const std::string& dir, const std::string& name, const Picture& picture);

// A frame with a clear middle, beside every page written.
inline constexpr char kPdaFocusTexture[] = "tx8_pda_focus";
inline constexpr std::array<float, 4> kPdaFocusColour = {255, 224, 0, 255};

// The name of the button's captioned picture, the same for the same
// caption, colour and size; empty for a button without a caption.
std::string PdaPage_CaptionTexture(const PdaButtonSpec& button);
// The label as a button without controls: its caption's picture is named
// and drawn as a button's.
PdaButtonSpec PdaPage_WordsFace(const PdaPageSpec& page, const PdaPageWords& words);

// Every label the page's buttons send, once each, in tag order.
std::vector<std::string> PdaPage_Labels(const PdaPageSpec& page);
// The page, its focus image, its words' and buttons' captioned pictures, its
// buttons recorded in the manifest; false when a file cannot be written or
// a caption does not fit its button. Its
// matrices come from the engine's writers: an engine must be running.
bool Mkdata_WritePdaPage(const std::string& dir, const PdaPageSpec& page);
