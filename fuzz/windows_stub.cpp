// The stand-in Windows calls; see windows_stub.h. Anything the commands are
// not expected to call is left undefined, so the link says so.
#include "windows_stub.h"

#include <string.h>

#include "fuzz_support.h"
#include "resource.h"

// Its address is the main window's handle and its controls' addresses are theirs.
static StubWindow Window;  // the one main window

StubWindow &Stub()
{
    return Window;
}

HWND ResetStubWindow()
{
    // Assigned in place, so handles from before a reset still point at the same controls, now
    // enabled and empty again.
    Window = StubWindow();
    return (HWND)&Window;
}

static StubControl *Control(HWND hwnd)
{
    StubControl *control = (StubControl *)hwnd;
    // A handle is just a control's address, so a pointer from outside the array stops the run
    // here.
    FUZZ_CHECK(control >= Window.controls && control < Window.controls + STUB_CONTROLS);
    return control;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    FUZZ_CHECK(hDlg == (HWND)&Window);
    FUZZ_CHECK(nIDDlgItem >= 0 && nIDDlgItem < STUB_CONTROLS);
    return (HWND)&Window.controls[nIDDlgItem];
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    StubControl *control = Control(hWnd);
    // As in Windows, the result tells the state before the call: nonzero when the control was
    // disabled.
    BOOL wasDisabled = !control->enabled;
    control->enabled = bEnable != FALSE;
    return wasDisabled;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM, LPARAM lParam)
{
    StubControl *control = Control(hWnd);
    if (Msg == LB_RESETCONTENT) {
        control->items.clear();
        return 0;
    }
    FUZZ_CHECK(Msg == LB_ADDSTRING);
    control->items.push_back((const char *)lParam);
    // The index of the string just added, so the first gives 0.
    return (LRESULT)control->items.size() - 1;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    const std::string &text = Control(GetDlgItem(hDlg, nIDDlgItem))->text;
    FUZZ_CHECK(cchMax > 0);
    // cchMax counts the NUL: with cchMax 8, a text of 10 gives 7 characters and returns 7. The
    // check above keeps cchMax - 1 from wrapping.
    size_t n = text.size() < (size_t)cchMax - 1 ? text.size() : (size_t)cchMax - 1;
    memcpy(lpString, text.data(), n);
    lpString[n] = '\0';
    return (UINT)n;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    Control(GetDlgItem(hDlg, nIDDlgItem))->text = lpString;
    return TRUE;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    FUZZ_CHECK(hWnd == (HWND)&Window);
    // The buttons' states are copied now, so a later EnableWindow leaves the record alone.
    Window.boxes.push_back({lpText, lpCaption, uType, Window.controls[IDC_SOLVE].enabled,
                            Window.controls[IDC_START_PRACTICE].enabled});
    return IDOK;
}
