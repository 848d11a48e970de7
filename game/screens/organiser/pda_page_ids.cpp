/*
 * Finds a page's animation path by searching kPdaPages from the front.
 */
#include "game/screens/organiser/pda_page_ids.h"

const char* PdaPage_Animation(int id) {
    for (const PdaPageEntry& entry : kPdaPages)
        if (entry.id == id) return entry.animation;
    return nullptr;
}
