#pragma once

// The program's organiser pages, one class each, made by the organiser
// screen (PdaScreen) as it registers them.

class PdaPage;

// The page of a registered id, null for any other id.
PdaPage* Organiser_MakePage(int id);
