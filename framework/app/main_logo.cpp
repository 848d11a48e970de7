/*
 * Plays the logo movie to its end, serving input, window messages and music requests meanwhile. A
 * left click or Escape skips it; a quit message also stops it and makes the answer false.
 */
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/movie_player.h"
#include "framework/services/data_file_system.h"

#include <string>

namespace {

constexpr int kEscape = 1;

}  // namespace

bool MainFramework::PlayLogoMovies() {
    PlayMovie((GetDataDirectory() + "CutScenes/Movies/titlecut_logo.bik").c_str());
    bool quit = false;
    while (GetMovieStatus() != 0) {
        WaitForMovie(100);
        if (input) input->Update(0.0f);
        // PumpMessages stands first so that it still runs once quit is set.
        quit = PumpMessages() == 1 || quit;
        PlayRequestedMusic();
        MouseDevice* mouse = input ? input->GetMouse() : nullptr;
        KeyboardDevice* keyboard = input ? input->GetKeyboard() : nullptr;
        if (quit || (mouse && mouse->IsLeftDown()) || (keyboard && keyboard->WasPressed(kEscape)))
            StopMovie();
    }
    if (input) input->Flush();
    return !quit;
}
