/*
 * Keeps a window of four portrait rows over a list of staff ids, moves a selected index within it
 * and draws the result. Fill, Clear and a Scroll that moves change the ids or the window's start
 * and then rebuild the rows through Build. None of them touches the selected index, so the same
 * index may stand on another id afterwards. Step sets a flag that the next TabFocus reads and
 * clears.
 */
#include "game/screens/organiser/staff_rows.h"

#include <utility>

#include "framework/app/key_codes.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "game/screens/organiser/pda_textures.h"

namespace {

constexpr float kRowButtonWidth = 60.0f;
constexpr float kRowButtonHeight = 50.0f;

void DrawOverRow(const PortraitRow& row, float originX, float originY, RwTex* texture) {
    DrawTexturedRect(originX + row.x, originY + row.y, kRowButtonWidth, kRowButtonHeight, texture,
                     255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

}  // namespace

void StaffRows::Fill(std::vector<int> ids, const PdaTextures& textures) {
    ids_ = std::move(ids);
    first_ = 0;
    Build(textures);
}

void StaffRows::Clear() {
    ids_.clear();
    first_ = 0;
    Build(PdaTextures());
}

bool StaffRows::Scroll(int step, const PdaTextures& textures) {
    const int count = int(ids_.size());
    if (count <= kRows) return false;
    const int first = first_ + (step < 0 ? -1 : 1);
    // With six ids the window starts at 0, 1 or 2; one more step down would give 3 + 4 > 6 and is
    // refused.
    if (first < 0 || first + kRows > count) return false;
    first_ = first;
    Build(textures);
    return true;
}

bool StaffRows::Step(int step, const PdaTextures& textures) {
    navigating_ = true;
    const int row = selected_ + (step < 0 ? -1 : 1);
    // At row 3 a step down scrolls the window instead, and the index stays 3.
    if (row < 0 || row >= kRows) return Scroll(step, textures);
    selected_ = row;
    return true;
}

int StaffRows::KeyStep(int key, bool down) {
    if (!down) return 0;
    return key == KeyCode::Up ? -1 : (key == KeyCode::Down ? 1 : 0);
}

int StaffRows::RowAt(int focus, int firstRowFocus) {
    const int row = focus - firstRowFocus;
    return row >= 0 && row < kRows ? row : -1;
}

int StaffRows::TabFocus(int focus, int firstRowFocus, int focusCount) {
    const int next = navigating_ ? selected_ + firstRowFocus + 1 : (focus + 1) % focusCount;
    navigating_ = false;
    return next;
}

int StaffRows::RowOf(int staffId) const {
    // Empty rows hold a negative id, so looking for -1 would otherwise find one of them.
    if (staffId < 0) return -1;
    for (int row = 0; row < kRows; ++row)
        if (rows_[row].staffId == staffId) return row;
    return -1;
}

void StaffRows::Draw(float originX, float originY, int selectedId, RwTex* hiredOverlay) const {
    for (const PortraitRow& row : rows_) {
        // Later draws cover earlier ones: the button, then the hired overlay, then the frame.
        if (row.staffId < 0) continue;
        DrawOverRow(row, originX, originY, row.button);
        if (row.hired && hiredOverlay) DrawOverRow(row, originX, originY, hiredOverlay);
        if (row.staffId == selectedId)
            DrawOverRow(row, originX, originY, GetPortraitFrameTexture());
    }
}

void StaffRows::Build(const PdaTextures& textures) {
    rows_ = BuildPortraitGrid(ids_, first_, textures);
}
