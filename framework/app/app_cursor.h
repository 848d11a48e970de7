#pragma once
// The running program's cursor and mouse, for code that may also run with no
// program (tests, tools): each call does nothing then.

struct RwTex;

void AppCursor_SetVisible(bool visible);
// The program takes the texture over (nullptr: the usual arrow).
void AppCursor_SetTexture(RwTex* texture);
// Drops the clicks and moves the mouse has gathered.
void AppMouse_Flush();
