#pragma once

// A widget's picture the player cannot do without, as the words of a title
// page or of a mini-game's how-to are drawn in theirs: read as any other,
// and when it cannot be read the program stops with a box naming the file.

#include <string>

class Widget;

// False, the program stopping, when the picture cannot be read; `what` says
// whose picture it is ("the title's page").
bool Ui_SetNeededPicture(Widget& widget, const std::string& picture, const std::string& what);
