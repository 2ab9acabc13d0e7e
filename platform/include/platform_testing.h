/* Test hooks of the Linux platform layer. Not part of the Windows API: only
   tests include this, and only where they run against the layer. */
#ifndef UNMUDDLE_PLATFORM_TESTING_H
#define UNMUDDLE_PLATFORM_TESTING_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How many timers the process can hold at once; SetTimer gives 0 past it. */
#define PLATFORM_TIMER_COUNT 16

/* While an observer is set, WinExec hands it the argument vector it would
   run (argv[0] the program's path, argv[argc] NULL) and starts nothing; it
   then returns 33 as for a started program. NULL restores normal starting. */
void PlatformSetWinExecObserver(void (*observer)(int argc, char **argv));

/* Replaces the millisecond clock behind the timers and message times, so tests
   decide when a tick falls due. NULL restores the real clock. */
void PlatformSetClock(DWORD (*clock)(void));

#ifdef __cplusplus
}
#endif

#endif
