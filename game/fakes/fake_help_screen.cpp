/*
 * Holds the one help screen, built on first use and shared.
 */
#include "game/fakes/fake_help_screen.h"

FakeHelpScreen& FakeHelpScreen::Get() {
    static FakeHelpScreen screen;
    return screen;
}
