#pragma once
// The one way the tests reach into the contacts book, for the situations
// its behaviour cannot reach in a few steps, and for reading its panel.
// Each function that changes something is named after the situation it
// makes.

#include <string>

#include "game/city/black_book.h"

class SKBlackBookTestSeam {
public:
    // --- Situations -------------------------------------------------------
    // The book stands at that node without showing it (no panel is built).
    static void StandAtNode(SKBlackBook& book, int32_t node) { book.node_ = node; }
    // mercenaries.xml gave that node another text.
    static void RewriteNodeText(SKBlackBook& book, int node, const std::u16string& text) {
        book.texts_.nodes[node] = text;
    }
    // The confirmation box the player answers.
    static PopupBox& ConfirmationBox(SKBlackBook& book) { return book.confirmBox_; }

    // --- The dialogue panel ---------------------------------------------
    static const NinePanel* Panel(const SKBlackBook& book) { return book.panel_.get(); }
    static NinePanel* PanelText(const SKBlackBook& book) { return book.panelBackground_; }
    static bool ConfirmPending(const SKBlackBook& book) { return book.confirmPending_; }
    static int PanelFont(const SKBlackBook& book) { return book.panelFont_; }
    static float TextScale(const SKBlackBook& book) { return book.textScale_; }
    static const std::u16string& WrappedText(const SKBlackBook& book) { return book.wrappedText_; }
    static const std::u16string& CurrentText(const SKBlackBook& book) { return book.currentText_; }
};
