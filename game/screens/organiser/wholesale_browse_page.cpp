/*
 * Turns presses, keys and elapsed time into steps of the icon strip, beeping when a step starts,
 * and walks the tabs by handing the new index to the page's ShowTabAt.
 */
#include "game/screens/organiser/wholesale_browse_page.h"

#include "framework/app/key_codes.h"
#include "framework/ui/pda_navigation.h"

bool WholesaleBrowsePage::PressArrowAt(int x, int y) {
    const int arrow = StripArrowAt(x, y);
    if (arrow < 0) LeftArrow();
    if (arrow > 0) RightArrow();
    return arrow != 0;
}

void WholesaleBrowsePage::AdvanceStrip(float dt) {
    if (strip_.Advance(dt, int(listed_.size()))) PdaPlaySelectedBeep();
}

void WholesaleBrowsePage::StripKey(int key, bool down) {
    if (!down) {
        strip_.Release();
        return;
    }
    if (key == KeyCode::Left) LeftArrow();
    if (key == KeyCode::Right) RightArrow();
    const int step = key == KeyCode::Down ? 1 : key == KeyCode::Up ? -1 : 0;
    if (step) {
        // Adding the count keeps the remainder from going negative: with five tabs, Up from 0
        // gives (0 - 1 + 5) % 5 = 4.
        tabIndex_ = (tabIndex_ + step + tabCount_) % tabCount_;
        ShowTabAt(tabIndex_);
    }
}

void WholesaleBrowsePage::LeftArrow() {
    if (strip_.PressLeft()) PdaPlaySelectedBeep();
}

void WholesaleBrowsePage::RightArrow() {
    if (strip_.ScrollRight(int(listed_.size()))) PdaPlaySelectedBeep();
}
