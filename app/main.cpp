// The program's entry: the boot filling, then the shell. It takes no options.

#include "app/boot/program_install.h"
#include "framework/app/win_main.h"
#include "platform/win32/window.h"

int main() {
    Program_Install();
    return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
}
