/*
 * Keeps one shared screen, constructed on the first call of Get.
 */
#include "game/fakes/help_screen.h"

HelpScreen& HelpScreen::Get() {
    static HelpScreen screen;
    return screen;
}
