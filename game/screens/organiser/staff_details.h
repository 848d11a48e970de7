#pragma once

// The staff pages' detail panels: a girl's six statistic bars with their
// labels, her personal lines and level, or a general staff member's three
// bars and lines. Places are the page's own, relative to its origin; the
// text colour and font are the caller's.

#include <string>

struct GirlDef;
struct StaffDef;

struct DetailPoint {
    float x, y;
};

struct GirlDetailsLayout {
    float labelY[6];  // the statistics' labels, in stored order
    DetailPoint name, age, nationality, starSign, hobby, level;
};

struct StaffDetailsLayout {
    float labelY[3];  // cooking, delivery, stamina
    DetailPoint name, age, nationality;
};

void Staff_DrawGirlDetails(const GirlDef& girl, float originX, float originY,
                           const GirlDetailsLayout& layout);
void Staff_DrawStaffDetails(const StaffDef& member, float originX, float originY,
                            const StaffDetailsLayout& layout);
// Draws text at a point of the page.
void Staff_Print(float originX, float originY, DetailPoint at, const std::u16string& text);
// The staff pages' text: the menu font at scale 1 in white. Gives the font
// it replaced, to select again after drawing.
int Staff_BeginText();
