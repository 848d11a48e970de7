/*
 * Keeps one process-wide list of page buttons in a function-local static. Recording a page turns
 * its button specs into entries that also carry the page's path, size and anchor mode; lookups
 * then scan that list for a page and label. Recording edits the same list, so a pointer from an
 * earlier lookup must not be kept across it.
 */
#include "tools/mkdata/anm_manifest.h"

#include <algorithm>

#include "tools/mkdata/pda_page_writer.h"

namespace {

std::vector<MkdataAnmButton>& Manifest() {
    static std::vector<MkdataAnmButton> manifest;
    return manifest;
}

MkdataAnmButton Entry(const PdaPageSpec& page, const PdaButtonSpec& button) {
    std::vector<std::string> labels = button.pressLabels;
    labels.insert(labels.end(), button.clickLabels.begin(), button.clickLabels.end());
    return {page.path,    button.name,   std::move(labels), button.x,    button.y,
            button.width, button.height, page.width,        page.height, page.anchorMode};
}

}  // namespace

const std::vector<MkdataAnmButton>& Mkdata_AnmManifest() { return Manifest(); }

const MkdataAnmButton* Mkdata_FindAnmButton(const std::string& page, const std::string& label) {
    for (const MkdataAnmButton& button : Manifest())
        if (button.page == page &&
            std::find(button.labels.begin(), button.labels.end(), label) != button.labels.end())
            return &button;
    return nullptr;
}

void Mkdata_RecordAnmPage(const PdaPageSpec& page) {
    std::vector<MkdataAnmButton>& manifest = Manifest();
    const auto first = std::find_if(manifest.begin(), manifest.end(),
                                    [&](const MkdataAnmButton& b) { return b.page == page.path; });
    // The erased run is replaced in place. For a page not yet listed both searches give end(),
    // nothing is erased, and the entries go to the back.
    const auto at = manifest.erase(
        first, std::find_if(first, manifest.end(),
                            [&](const MkdataAnmButton& b) { return b.page != page.path; }));
    std::vector<MkdataAnmButton> entries;
    for (const PdaButtonSpec& button : page.buttons) entries.push_back(Entry(page, button));
    manifest.insert(at, entries.begin(), entries.end());
}
