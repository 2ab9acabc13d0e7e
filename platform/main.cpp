// The program's entry on Linux: main() calls WinMain as the Windows start-up
// code would, with this module's instance, no previous instance, the command
// line after the program name, and SW_SHOWNORMAL, and exits with its result.
// With no display to show the window on, it says so in one line and exits 1,
// where Qt would abort.
#include "window_record.h"

#include "display_check.h"

#include <stdio.h>
#include <string.h>

#include <string>

int main(int argc, char **argv)
{
    SetProgramArguments(argc, argv);
    if (!DisplayUsable()) {
        PrintNoDisplay("unmuddle");
        return 1;
    }
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        bool quote = argv[i][0] == '\0' || strpbrk(argv[i], " \t") != nullptr;
        if (quote)
            cmdLine += '"';
        cmdLine += argv[i];
        if (quote)
            cmdLine += '"';
    }
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, &cmdLine[0], SW_SHOWNORMAL);
    PlatformShutdown();
    return result;
}
