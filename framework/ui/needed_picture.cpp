/*
 * Tries the widget's own texture load; failure stops the application, if one exists, and answers
 * false either way.
 */
#include "framework/ui/needed_picture.h"

#include "framework/app/main_framework.h"
#include "framework/ui/widget.h"

bool Ui_SetNeededPicture(Widget& widget, const std::string& picture, const std::string& what) {
    if (widget.SetTexture(picture.c_str())) return true;
    if (MainFramework* app = GetApplication())
        app->StopWithFailure("Cannot read " + what + " \"" + picture + "\".");
    return false;
}
