// A resource table for the layer's own tests, in place of the one generated
// from resources/unmuddle.rc: the two dialogs of the program as that file
// has them, a test dialog with a default and a Cancel button, and a tiny icon.
#include "resource_table.h"

#include <windows.h>

#define CHILD (WS_CHILD | WS_VISIBLE)
#define FIELD (ES_LEFT | WS_BORDER | WS_TABSTOP | CHILD)
#define ANSWERS (LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | CHILD)

static const ResDialogItem MainItems[] = {
    {"BUTTON", "Solve", 23, BS_PUSHBUTTON | WS_TABSTOP | CHILD, 0, 177, 95, 41, 12},
    {"EDIT", "", 24, FIELD, 0, 15, 5, 64, 13},
    {"EDIT", "", 25, FIELD, 0, 94, 5, 64, 13},
    {"EDIT", "", 26, FIELD, 0, 15, 60, 64, 13},
    {"EDIT", "", 27, FIELD, 0, 94, 60, 64, 13},
    {"LISTBOX", "", 28, ANSWERS, 0, 15, 21, 64, 34},
    {"LISTBOX", "", 29, ANSWERS, 0, 94, 20, 64, 34},
    {"LISTBOX", "", 30, ANSWERS, 0, 15, 76, 64, 34},
    {"LISTBOX", "", 31, ANSWERS, 0, 94, 76, 64, 34},
    {"BUTTON", "Start Practice", 32, BS_PUSHBUTTON | WS_TABSTOP | CHILD, 0, 187, 70, 72, 12},
    {"STATIC", "Min Word Length:", 34, SS_LEFT | CHILD, 0, 171, 22, 63, 8},
    {"STATIC", "Max Word Length:", 35, SS_LEFT | CHILD, 0, 171, 35, 67, 9},
    {"EDIT", "3", 36, FIELD, 0, 243, 20, 24, 12},
    {"EDIT", "4", 37, FIELD, 0, 243, 33, 24, 11},
    {"EDIT", "", 42, ES_CENTER | WS_BORDER | WS_TABSTOP | WS_DISABLED | CHILD, 0, 221, 51, 48, 11},
    {"STATIC", "Elapsed Time:", 43, SS_LEFT | CHILD, 0, 171, 53, 48, 9},
    {"BUTTON", "Practice", 44, BS_GROUPBOX | CHILD, 0, 163, 5, 112, 82},
    {"STATIC", "unmuddle", 46, SS_ICON | CHILD, 0, 239, 93, 17, 17},
    {"STATIC", "1", 47, SS_LEFT | CHILD, 0, 5, 7, 5, 12},
    {"STATIC", "2", 48, SS_LEFT | CHILD, 0, 85, 7, 5, 12},
    {"STATIC", "3", 49, SS_LEFT | CHILD, 0, 4, 62, 5, 12},
    {"STATIC", "4", 50, SS_LEFT | CHILD, 0, 86, 62, 5, 12},
};

static const ResDialogItem AboutItems[] = {
    {"STATIC", "unmuddle", 101, SS_ICON | CHILD, 0, 8, 11, 17, 17},
    {"STATIC", "Un-Muddle 1.0, by its developers", 103, SS_LEFT | CHILD, 0, 39, 20, 138, 9},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP | CHILD, 0, 84, 33, 32, 12},
};

static const ResDialogItem KeysItems[] = {
    {"STATIC", "Name:", 200, SS_LEFT | CHILD, 0, 5, 7, 30, 8},
    {"EDIT", "", 201, FIELD, 0, 40, 5, 60, 12},
    {"BUTTON", "Apply", 202, BS_PUSHBUTTON | WS_TABSTOP | CHILD, 0, 5, 25, 40, 14},
    {"BUTTON", "Default", 203, BS_DEFPUSHBUTTON | WS_TABSTOP | CHILD, 0, 50, 25, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | CHILD, 0, 95, 25, 40, 14},
};

const ResDialog ResDialogs[] = {
    {"UNMUDDLE", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_ABSALIGN, 9, 32, 292, 120, "Un-Muddle", "UnMuddle",
     nullptr, 0, MainItems, int(sizeof MainItems / sizeof MainItems[0])},
    {"ABOUT", WS_POPUP | WS_CAPTION, 10, 35, 200, 50, "Un-Muddle", nullptr, nullptr, 0, AboutItems,
     int(sizeof AboutItems / sizeof AboutItems[0])},
    {"KEYS", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 140, 45, "Keys", nullptr, nullptr, 0,
     KeysItems, int(sizeof KeysItems / sizeof KeysItems[0])},
};
const int ResDialogCount = int(sizeof ResDialogs / sizeof ResDialogs[0]);

// A 2 x 2, 32-bit icon file: red, green, blue and white, no transparency.
static const unsigned char TinyIcon[] = {
    0, 0, 1, 0, 1, 0,                                         // ICONDIR: one image
    2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 22, 0, 0, 0,        // its entry: 64 bytes at 22
    40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0,         // BITMAPINFOHEADER, double height
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 255, 0, 255, 0, 255,                           // bottom row: red, green (BGRA)
    255, 0, 0, 255, 255, 255, 255, 255,                       // top row: blue, white
    0, 0, 0, 0, 0, 0, 0, 0,                                   // AND mask, rows of 4 bytes
};

const ResIcon ResIcons[] = {
    {"UNMUDDLE", TinyIcon, sizeof TinyIcon},
};
const int ResIconCount = int(sizeof ResIcons / sizeof ResIcons[0]);
