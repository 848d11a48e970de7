/*
 * Draws the text lines and statistic bars that describe one girl or one general staff member, at
 * places given by the caller's layout. Both detail functions send their text through Staff_Print,
 * which adds the page origin, and put their bars at the shared kBarX and kBarY. No state is kept
 * here: a caller runs Staff_BeginText first, draws, then selects the returned font again.
 */
#include "game/screens/organiser/staff_details.h"

#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"

namespace {

constexpr float kBarX = 640;
constexpr float kDetailsLabelX = 532;
constexpr float kBarY[6] = {253, 278, 303, 329, 355, 380};
constexpr int kBarMax = 100;
constexpr TextKey kFirstGirlStatText{11776};
// The general staff's bars borrow the girls' delivery and stamina labels.
constexpr TextKey kStaffLabelTexts[3] = {TextKey{11782}, TextKey{11779}, TextKey{11777}};

}  // namespace

void Staff_Print(float originX, float originY, DetailPoint at, const std::u16string& text) {
    Text_PrintN(originX + at.x, originY + at.y, text.c_str(), int(text.size()));
}

void Staff_DrawGirlDetails(const GirlDef& girl, float originX, float originY,
                           const GirlDetailsLayout& layout) {
    // One index picks the value, the bonus, the bar's place, the label's place and the label text,
    // so kGirlStatCount must not exceed the six entries of kBarY and labelY.
    for (int stat = 0; stat < kGirlStatCount; ++stat) {
        DrawStatBar(originX + kBarX, originY + kBarY[stat], int32_t(girl.stats[stat]),
                    int32_t(girl.bonuses[stat]), kBarMax);
        // Label keys follow the stored order of the statistics: stat 2 reads text 11778.
        Staff_Print(originX, originY, {kDetailsLabelX, layout.labelY[stat]},
                    Unicode::GetText(kFirstGirlStatText + stat));
    }
    Staff_Print(originX, originY, layout.name, girl.name);
    Staff_Print(originX, originY, layout.age, Unicode::GetText(TextId::kInteger, int(girl.age)));
    Staff_Print(originX, originY, layout.nationality, girl.nationality);
    Staff_Print(originX, originY, layout.starSign, girl.starsign);
    Staff_Print(originX, originY, layout.hobby, girl.hobby);
    Staff_Print(originX, originY, layout.level,
                Unicode::GetText(TextId::kInteger, int(girl.GetLevel())));
}

void Staff_DrawStaffDetails(const StaffDef& member, float originX, float originY,
                            const StaffDetailsLayout& layout) {
    // This order must match kStaffLabelTexts and layout.labelY, as the same index reads all three.
    const int32_t values[3] = {member.cooking, member.delivery, member.stamina};
    for (int bar = 0; bar < 3; ++bar) {
        // The value is also the bar's maximum, as the page always drew it.
        DrawZonedStatBar(originX + kBarX, originY + kBarY[bar], values[bar], values[bar]);
        Staff_Print(originX, originY, {kDetailsLabelX, layout.labelY[bar]},
                    Unicode::GetText(kStaffLabelTexts[bar]));
    }
    Staff_Print(originX, originY, layout.name, member.name);
    Staff_Print(originX, originY, layout.age, Unicode::GetText(TextId::kInteger, int(member.age)));
    Staff_Print(originX, originY, layout.nationality, member.nationality);
}

int Staff_BeginText() {
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetScale(1.0f);
    Text_SetColour(255, 255, 255, 255);
    // Only the font is handed back; the earlier scale and colour are not.
    return previousFont;
}
