#pragma once

// The staff pages' list: a copy of the ids shown, the window of four rows
// over it, the selected row (held by index, so a rebuilt row is never
// stale) and the Up/Down row navigation with its flag. The pages decide
// what selecting a row means; this only moves the window and the index.

#include <array>
#include <vector>

#include "game/screens/organiser/portrait_grid.h"

struct PdaTextures;
struct RwTex;

class StaffRows {
public:
    static constexpr int kRows = 4;

    // The list replaced, the window at its start, the rows built.
    void Fill(std::vector<int> ids, const PdaTextures& textures);
    // No ids, four empty rows, the window at the start.
    void Clear();

    // One step of the window towards the list's start (-1) or end (+1):
    // only past four ids, never beyond either end. Whether it moved; the
    // selected row keeps its index, so the caller selects it again.
    bool Scroll(int step, const PdaTextures& textures);
    // The Up (-1) or Down (+1) key: sets the navigation flag and moves the
    // selected row, scrolling at rows 0 and 3. Whether anything moved.
    bool Step(int step, const PdaTextures& textures);
    // The step an Up (-1) or Down (+1) press asks for; 0 for other keys and releases.
    static int KeyStep(int key, bool down);

    // The row a page's focus index stands on, given the focus of row 0; -1
    // for the page's other buttons.
    static int RowAt(int focus, int firstRowFocus);
    // Tab: after stepping the focus goes to the button after the selected
    // row, otherwise to the next one, wrapping; either way stepping ends.
    int TabFocus(int focus, int firstRowFocus, int focusCount);

    const std::vector<int>& Ids() const { return ids_; }
    int First() const { return first_; }
    const std::array<PortraitRow, kRows>& Rows() const { return rows_; }
    const PortraitRow& Row(int row) const { return rows_[ClampRow(row)]; }
    PortraitRow& Row(int row) { return rows_[ClampRow(row)]; }
    // The row of an id, -1 when none of the four holds it.
    int RowOf(int staffId) const;

    int Selected() const { return selected_; }
    void SetSelected(int row) { selected_ = ClampRow(row); }
    const PortraitRow& Current() const { return rows_[selected_]; }

    bool Navigating() const { return navigating_; }
    void StopNavigating() { navigating_ = false; }

    // Each row holding an id: its button 60 x 50 at its place (relative to
    // the origin), the overlay over a hired row when given, and the
    // portrait frame over the row of selectedId.
    void Draw(float originX, float originY, int selectedId, RwTex* hiredOverlay) const;

private:
    static int ClampRow(int row) { return row < 0 ? 0 : (row >= kRows ? kRows - 1 : row); }
    void Build(const PdaTextures& textures);

    std::vector<int> ids_;
    std::array<PortraitRow, kRows> rows_ = {};
    int first_ = 0;
    int selected_ = 0;
    bool navigating_ = false;
};
