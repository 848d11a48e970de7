#pragma once

// The shell's calls into the company: boot step 21, shutdown step 7, and
// the shop views the screen manager and the hotkeys read and set.

struct AppHooks;

void Company_FillAppHooks(AppHooks& hooks);
