// The program-wide state of one running copy, defined in globals.cpp.
#ifndef UNMUDDLE_UI_GLOBALS_H
#define UNMUDDLE_UI_GLOBALS_H

#include <windows.h>
#include <stdint.h>

extern HINSTANCE hInst;
extern DLGPROC lpfnAboutDlgProc;
extern int32_t ElapsedSeconds;
extern int32_t ElapsedMinutes;
extern int32_t ElapsedHours;
extern int16_t PracticeRunning;
extern int16_t MinWordLength;
extern int16_t MaxWordLength;

#endif
