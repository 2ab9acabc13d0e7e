// The check that the program and the help viewer make before starting Qt.
#ifndef UNMUDDLE_PLATFORM_DISPLAY_CHECK_H
#define UNMUDDLE_PLATFORM_DISPLAY_CHECK_H

// Whether one of the window systems Qt would try answers: those named in
// QT_QPA_PLATFORM, else Wayland or X. Platforms with no server to reach
// (offscreen and the like) always do.
bool DisplayUsable();

// The one line on stderr that says there is none, as "program: ...".
void PrintNoDisplay(const char *program);

#endif
