// The program-wide state of one running copy: all of it zero at start.
#include "globals.h"

HINSTANCE hInst;           // this copy's instance, stored at WM_CREATE
DLGPROC lpfnAboutDlgProc;  // AboutDlgProc bound to hInst, used for every About box
int32_t ElapsedSeconds;    // seconds of the current minute, 0..59
int32_t ElapsedMinutes;    // minutes of the current hour, 0..59
int32_t ElapsedHours;      // whole hours, never wrapped
int16_t PracticeRunning;   // nonzero while each tick shows the time
int16_t MinWordLength;     // practice minimum, 3..6
int16_t MaxWordLength;     // practice maximum, 3..6
