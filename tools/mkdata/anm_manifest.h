#pragma once

// Where the buttons of the organiser's ".anm" pages are, recorded as the
// pages are written: a scripted user of the program clicks them by label.

#include <cstdint>
#include <string>
#include <vector>

struct PdaPageSpec;

struct MkdataAnmButton {
    std::string page;    // the page's ".anm" path
    std::string button;  // "<name>-btn"
    // What pressing it (a drag's start) and clicking it send, in order.
    std::vector<std::string> labels;
    // Page pixels, y downward, on a page of pageWidth x pageHeight.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float pageWidth = 0.0f, pageHeight = 0.0f;
    // How the page's screen places it (the menu pages' anchor modes).
    int32_t anchorMode = 0;
};

// Every button of the pages written so far in this process, page by page in
// the order they were first written; a page written again replaces its own.
const std::vector<MkdataAnmButton>& Mkdata_AnmManifest();
// The button of the page that sends the label when pressed or clicked; null
// when none.
const MkdataAnmButton* Mkdata_FindAnmButton(const std::string& page, const std::string& label);
void Mkdata_RecordAnmPage(const PdaPageSpec& page);
