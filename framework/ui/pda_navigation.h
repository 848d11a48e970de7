#pragma once

// How every organiser page moves between pages: the selection sound, then the
// organiser screen shows the page or goes back.

// The selection sound the organiser's buttons and page turns play.
void PdaPlaySelectedBeep();
// Answers the organiser's answer; false without an organiser.
bool PdaGoToPage(int pageId, bool deactivateCurrent);
void PdaGoBack(int pageId);
