// A stand-in for the few Windows calls the Solve and Start Practice commands
// make: one main window whose controls are plain records, so the commands'
// own code runs in a fuzzer with no platform layer underneath.
#ifndef UNMUDDLE_FUZZ_WINDOWS_STUB_H
#define UNMUDDLE_FUZZ_WINDOWS_STUB_H

#include <windows.h>

#include <string>
#include <vector>

#define STUB_CONTROLS 64  // ids 0..63; the main window's are all below

struct StubControl {
    std::string text;                // a field's text
    bool enabled = true;             // EnableWindow's state
    std::vector<std::string> items;  // a list box's strings, in the order added
};

// One message box as the command showed it, and the buttons while it was open.
struct StubBox {
    std::string text;
    std::string title;
    UINT flags;
    bool solveEnabled;
    bool practiceEnabled;
};

struct StubWindow {
    StubControl controls[STUB_CONTROLS];
    std::vector<StubBox> boxes;
};

// Clears every control and box; returns the main window's handle.
HWND ResetStubWindow();
StubWindow &Stub();

#endif
