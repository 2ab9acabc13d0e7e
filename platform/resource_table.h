// The resources compiled from resources/unmuddle.rc: dialog templates and
// icons, looked up by name (without regard to case) by the layer.
#ifndef UNMUDDLE_PLATFORM_RESOURCE_TABLE_H
#define UNMUDDLE_PLATFORM_RESOURCE_TABLE_H

#include <stddef.h>
#include <stdint.h>

struct ResDialogItem {
    const char *className;  // "BUTTON", "EDIT", "LISTBOX", "STATIC", as written
    const char *text;       // initial text, or the icon's name for SS_ICON
    int id;                 // control id
    uint32_t style;         // full style, WS_CHILD and WS_VISIBLE included
    uint32_t exStyle;       // extended style, 0 when not given
    int16_t x, y, cx, cy;   // dialog units
};

struct ResDialog {
    const char *name;       // template name as written in the .rc file
    uint32_t style;         // STYLE statement
    int16_t x, y, cx, cy;   // dialog units
    const char *caption;    // CAPTION statement, "" when none
    const char *className;  // CLASS statement, nullptr when none
    const char *fontName;   // FONT statement, nullptr for the system font
    int16_t fontSize;       // points, 0 when no FONT statement
    const ResDialogItem *items;
    int itemCount;
};

struct ResIcon {
    const char *name;           // resource name as written
    const unsigned char *data;  // the whole .ico file
    size_t size;
};

extern const ResDialog ResDialogs[];
extern const int ResDialogCount;
extern const ResIcon ResIcons[];
extern const int ResIconCount;

#endif
