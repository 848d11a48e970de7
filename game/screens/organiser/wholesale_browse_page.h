#pragma once

// What the two wholesalers' browse pages share: the icon strip over what
// the current tab lists, its arrows under the pointer, held or by key, and
// Up and Down stepping through the tabs in each page's key order.

#include <vector>

#include "game/screens/organiser/wholesale_page.h"
#include "game/screens/organiser/wholesale_strip.h"

class WholesaleBrowsePage : public WholesalePage {
public:
    // The ids the current tab lists, in the strip's order.
    const std::vector<int>& Listed() const { return listed_; }
    const WholesaleStrip& Strip() const { return strip_; }
    // The tab shown, as a place in the key order.
    int TabIndex() const { return tabIndex_; }

protected:
    explicit WholesaleBrowsePage(int tabCount) : tabCount_(tabCount) {}

    // Lists the tab at that place of the key order.
    virtual void ShowTabAt(int index) = 0;
    // A press on an arrow steps the strip; whether one was under the point.
    bool PressArrowAt(int x, int y);
    // A held arrow stepping on.
    void AdvanceStrip(float dt);
    // A release ends a held arrow; Left and Right step the strip, Down and
    // Up the tabs.
    void StripKey(int key, bool down);
    void ClearList() { listed_.clear(); }
    void AddToList(int id) { listed_.push_back(id); }
    WholesaleStrip& ScrollStrip() { return strip_; }

private:
    void LeftArrow();
    void RightArrow();

    int tabCount_;
    std::vector<int> listed_;
    WholesaleStrip strip_;
    int tabIndex_ = 0;
};
