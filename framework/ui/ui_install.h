#pragma once

// Installs the toolkit's answers to the shell's calls (AppUiHooks): the
// program's boot calls it once before the entry.

void Ui_Install();
