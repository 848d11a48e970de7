#pragma once

// Checks of a generated organiser page against the page that runs it: the
// labels its animation carries are bound, and the focus frame sits where a
// button was written, with the focus picture.

#include <string>
#include <vector>

#include "framework/ui/menu_page.h"
#include "tools/mkdata/pda_page_writer.h"

namespace test {

// Each label found in the page's animation and bound to a handler.
void CheckLabelsBound(MenuPage& page, const std::vector<std::string>& labels);
// The focus frame on the named button's written rectangle, with the focus picture.
void CheckFramedAsWritten(const MenuPage& page, const PdaPageSpec& spec, const std::string& name);

}  // namespace test
