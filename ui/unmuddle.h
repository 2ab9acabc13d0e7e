// Declarations shared by the main window's files: the window procedure, the
// two commands, the clock tick, Help and About, and their pure helpers.
#ifndef UNMUDDLE_UI_UNMUDDLE_H
#define UNMUDDLE_UI_UNMUDDLE_H

#include <windows.h>
#include <stdint.h>

#include "resource.h"

#define APP_TITLE "Un-Muddle"                         // every message box's title
#define CLASS_NAME "unmuddle"                         // the main window's class
#define MAIN_TEMPLATE "unmuddle"                      // dialog template of the main window
#define ABOUT_TEMPLATE "about"                        // dialog template of the About box
#define ICON_NAME "unmuddle"                          // the program icon
#define HELP_COMMAND_LINE "winhelp.exe unmuddle.hlp"  // started by Help
#define CLOCK_PERIOD_MS 1000                          // one tick a second
#define MESSAGE_SIZE 200                              // formatted failure texts
#define LENGTH_TEXT_SIZE 20                           // a length field's text and NUL
#define ELAPSED_TEXT_SIZE 40                          // "hours:mm:ss" with any int32_t hours
#define WORD_FIELDS 4                                 // word fields, answer lists

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// WinMain's start-up up to showing the window: registers the class when no
// copy runs yet, creates the main window and fills its system menu. Returns
// the main window, or NULL when it could not be created.
HWND StartMainWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow);

// Puts a dialog that names no font back in its 96-DPI proportions where the
// platform's System font has lost them at a higher DPI (proportions.cpp).
void KeepDialogProportions(HWND dialog, LPCSTR templateName);

void SolveCommand(HWND hwnd);
void StartPracticeCommand(HWND hwnd);

// Steps both commands take (command_steps.cpp).
void EnableCommandButtons(HWND hwnd, BOOL enable);  // Start Practice, then Solve
void ClearAnswerLists(HWND hwnd);                   // LB_RESETCONTENT to lists 1..4
void ZeroElapsedCounters(void);                     // hours, minutes, seconds
void ShowFailure(HWND owner, const char *text);     // MB_OK | MB_ICONHAND, titled APP_TITLE
void ClockTick(HWND hwnd);
void ShowAbout(HWND hwnd);
void ShowHelp(void);

// Upper-cases a word field's text in place by the Solve command's rule.
void UpperCaseWord(char *word);

// The setting a length field's text gives, compared as text, never converted:
// below "3" gives 3, above "6" gives 6, exactly "3".."6" gives that number,
// anything else keeps `before`.
int16_t ApplyLengthRule(const char *text, int16_t before);

// Writes hours:minutes:seconds into text[ELAPSED_TEXT_SIZE], each counter
// below 10 with one leading zero.
void FormatElapsedTime(char *text, int32_t hours, int32_t minutes, int32_t seconds);

#endif
