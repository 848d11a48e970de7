#pragma once

// What the organiser reads besides its main page: the animation of every
// other page (the pages built so far as their own descriptions give them,
// the others a panel in the page's own colour with the buttons "back_btn",
// "home_btn" and "exit_btn", whose releases send "back", "main" and
// "exit"), and the shared pictures: the staff portraits and buttons of the
// tables, the stock and clothing icons, the wholesale buttons, the
// portrait frame (a colour and a letter each) and the grey overlay (one
// grey).

#include <array>
#include <string>
#include <vector>

namespace mkdata {

// A page button: its control name, the label its release sends, its
// rectangle in the page's pixels (y downward) and the words it wears.
struct PdaButton {
    std::string name;
    std::string label;
    float x, y, width, height;
    std::array<float, 4> colour;  // 0..255
    std::string caption;
};

struct PdaPageLayout {
    float width = 800.0f;
    float height = 600.0f;
    std::array<float, 4> panel = {200, 200, 200, 255};
    std::vector<PdaButton> buttons;
};

// The three buttons every stand-in page has, along the bottom edge.
std::vector<PdaButton> PdaPageButtons();
// The layout of a page by its id: its own panel colour and the buttons.
PdaPageLayout PdaStandInLayout(int pageId);
// Writes the layout as the ".anm" at that data path; an engine must run.
bool WritePdaPage(const std::string& dir, const std::string& path, const PdaPageLayout& page);

}  // namespace mkdata

// Every stand-in page's animation (not those with writers of their own); an
// engine must be running.
bool Mkdata_WritePdaPages(const std::string& dir);
// The grey the menus lay over a selected list row or a closed page's button.
inline constexpr char kMkdataGreyOverlay[] = "Misc/Textures/tx8_misc_grayoverlay";
// The organiser's shared pictures for the sample tables.
bool Mkdata_WritePdaTextures(const std::string& dir);
