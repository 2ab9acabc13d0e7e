// The page of winhelp.exe: a child window that lays a help document out to
// its width, draws it, scrolls by keyboard, wheel and scroll bar, and
// follows links on a click or on Enter (Tab moves between them).
//
// For screen readers and tests, the page's window text is the heading of
// the part shown at its top: the first heading until another is scrolled to.
#ifndef UNMUDDLE_WINHELP_HELP_VIEW_H
#define UNMUDDLE_WINHELP_HELP_VIEW_H

#include <windows.h>

#include "help_markdown.h"

#define HELP_VIEW_CLASS L"UnMuddleHelpPage"

// Registers the page's class. Once per process.
bool RegisterHelpView(HINSTANCE instance);

// A page showing doc, a child of parent; notes about links go to the
// window `status` (its text is set).
HWND CreateHelpView(HWND parent, int id, helpdoc::Document doc, HWND status);

#endif
