// The layer's private state: the window record that an HWND points to, the
// classes, menus and icons behind the other handles, the message queue, and
// the calls between the layer's files. The only header where Qt types meet
// Windows types.
#ifndef UNMUDDLE_PLATFORM_WINDOW_RECORD_H
#define UNMUDDLE_PLATFORM_WINDOW_RECORD_H

#include <windows.h>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QKeyEvent;
class QMenu;
class QPainter;
class QObject;
class QWidget;
struct ResDialog;

// ---- Handles

enum class WindowKind {
    Generic,  // a class of the program's own, or a dialog's frame
    Edit,
    ListBox,
    Button,
    Static,
};

struct WindowClass {
    std::string name;  // as registered; matched without regard to case
    ATOM atom;
    UINT style;
    WNDPROC proc;
    int cbWndExtra;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;     // accepted, not applied
    HBRUSH background;  // accepted, not applied
    WindowKind kind;
    bool system;  // one of the layer's own classes
};

struct MenuItem {
    UINT flags;  // MF_SEPARATOR, MF_GRAYED
    UINT_PTR id;
    std::string text;  // "&Close\tAlt+F4": mnemonic and shortcut text
};

struct HMENU__ {
    HWND owner;  // the window whose system menu this is
    std::vector<MenuItem> items;
};

struct HICON__ {
    QIcon icon;
    bool cursor;  // a cursor handle from LoadCursor
    // A stock icon drawn as shapes into box (logical pixels) at the device
    // pixel ratio given, in place of icon; null for icons from resources.
    void (*draw)(QPainter &painter, const QRectF &box, qreal dpr) = nullptr;
};

struct HWND__ {
    const WindowClass *cls;
    WNDPROC proc;  // the class procedure unless subclassed
    DWORD style;
    DWORD exStyle;
    int id;       // control id of a child window
    HWND parent;  // child windows only
    HWND owner;   // top-level windows only
    HINSTANCE instance;
    std::string text;                  // window text, bytes as given
    std::vector<unsigned char> extra;  // cbWndExtra bytes, zeroed
    std::vector<HWND> children;        // in creation (template) order

    QWidget *widget;  // the window on screen; null once destroyed
    QWidget *client;  // where child windows' widgets go
    QFont font;       // the dialog font its controls use

    bool isDialog;    // made by CreateDialog/DialogBox/MessageBox
    DLGPROC dlgProc;  // dialog procedure, null for class dialogs
    HWND savedFocus;  // the control to focus when the dialog is activated
    int defId;        // the template's default button, 0 when none
    bool ended;       // EndDialog was called
    INT_PTR result;   // EndDialog's result
    bool alert;       // a message box: shown to accessibility as an alert

    HMENU sysMenu;  // made on first GetSystemMenu
    HICON icon;     // caption and minimised icon
    bool disabled;  // top-level windows: WS_DISABLED kept here, not in Qt
    bool dead;      // destroyed; freed once no call into it is running
    int busy;       // window procedure calls in progress
    DWORD thread;   // the thread that created it
};

// ---- The application and its look (application.cpp)

// Colours of the classic dialog look.
extern const QColor FaceColor;
extern const QColor ShadowColor;
extern const QColor HighlightColor;
extern const QColor CaptionColor;
extern const QColor InactiveCaptionColor;

void EnsureQt();  // creates the QApplication on first use
void SetProgramArguments(int argc, char **argv);
void PlatformShutdown();  // destroys what is left, then Qt
const QFont &SystemFont();
// Lines one unit wide, filled rather than stroked, so that they cover whole
// pixels at every scale: a stroked line lands half a pixel off at 1.5 and 2.
void FillHLine(QPainter &p, int x1, int x2, int y, const QColor &color);  // x1..x2 inclusive
void FillVLine(QPainter &p, int x, int y1, int y2, const QColor &color);  // y1..y2 inclusive
void FillOutline(QPainter &p, const QRect &r, const QColor &color);       // the ring just inside r
extern int QtDepth;                   // > 0 while Qt is delivering events
void WaitForQtEvents(int timeoutMs);  // sleeps until an event, or the timeout (-1 none)
void ProcessPendingQtEvents();

// ---- Window classes (window_classes.cpp)

void EnsureSystemClasses();                 // the layer's own classes, made once
const WindowClass *FindClass(LPCSTR name);  // by name or atom, the program's first

// ---- Windows (windows.cpp)

extern std::unordered_set<HWND> LiveWindows;  // every window not yet destroyed
HWND__ *Live(HWND hwnd);                      // the record, or null if not a window
HWND FromWidget(const QObject *object);       // the window a widget belongs to
void MapWidget(QWidget *widget, HWND hwnd);
int MappedWidgetCount();  // for the tests
HWND TopLevelOf(HWND hwnd);
bool IsTopLevel(const HWND__ *w);
bool IsDescendant(HWND ancestor, HWND hwnd);
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
const std::vector<HWND> &TopLevelWindows();  // topmost first
void BringToFront(HWND hwnd);
bool TopLevelDisabled(HWND hwnd);  // input to it is refused

// ---- The keyboard Move (keyboard_move.cpp)

void MoveByKeyboard(HWND w);       // the system menu's Move, until it ends
void EndKeyboardMove();            // a mouse press ends the system menu's keyboard Move
bool WindowsArePlacedByDesktop();  // Wayland: a program cannot move its windows

// ---- Texts (text.cpp)

QString FromBytes(const char *text);
QString FromBytes(const std::string &text);
std::string ToBytes(const QString &text);
int CopyText(const std::string &text, LPSTR buffer, int size);  // cut at size-1, NUL-ended

// ---- Focus and activation (focus.cpp)

extern HWND FocusHwnd;
extern HWND ActiveHwnd;
void FocusRequestFromQt(HWND hwnd);  // the user clicked a control
void ActivationFromQt(HWND hwnd, bool active);
void ForgetWindow(HWND hwnd);  // a window is going away

// ---- The message queue (message_queue.cpp)

void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                std::shared_ptr<QKeyEvent> key = nullptr);
void QueueFocusRequest(HWND hwnd);
void QueueActivation(HWND hwnd, bool active);
void PurgeMessages(HWND hwnd);
// Sends a control notification to its parent as WM_COMMAND; queued instead
// when Qt is delivering events, so no window procedure runs inside Qt.
void NotifyParent(HWND control, WORD code);

// ---- Keyboard (input.cpp)

const QKeyEvent *CurrentKeyEvent();  // the Qt event behind the key message being dispatched
void SetCurrentKeyEvent(const QKeyEvent *event);
const QKeyEvent *KeyEventFor(const MSG *msg);
void RememberKeyEvent(const MSG *msg, std::shared_ptr<QKeyEvent> event);
void UpdateKeyState(const MSG *msg, const QKeyEvent *event);
// Hands a key message to the control's Qt widget, past the layer's filter.
void RedeliverKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void InstallInputFilter();
int CharFromKey(const MSG *msg);  // the character TranslateMessage makes, or -1

// ---- Timers (timers.cpp)

DWORD Now();
bool TakeDueTimer(HWND filter, UINT lo, UINT hi, bool remove, MSG *msg);
int MsUntilNextTimer();  // -1 when no timer runs
void KillWindowTimers(HWND hwnd);
bool IsTimerProc(LPARAM proc);

// ---- Frames and captions (frame.cpp)

QWidget *CreateFrame(HWND hwnd, QWidget *ownerWidget);
QRect FrameRectForClient(DWORD style, DWORD exStyle,
                         const QRect &client);  // window rect, screen coordinates
QRect ClientRectOf(const HWND__ *w);            // client rect, screen coordinates
void UpdateCaption(HWND hwnd);
QPoint SystemMenuPosition(HWND hwnd);
bool IsCaptionBar(const QObject *object);
bool IsFrame(const QObject *object);

// ---- System menu (system_menu.cpp)

// WM_SYSCOMMAND SC_MOUSEMENU's lParam when no key or button press opened
// the menu (a screen reader pressed the caption's box).
const LPARAM MENU_NOT_BY_INPUT = -1;
// byInput: a key or button press that has just reached this program opened it.
void OpenSystemMenu(HWND hwnd, bool byInput);
void DestroySystemMenu(HWND hwnd);
QMenu *SystemMenuWidget(HWND hwnd);  // the menu last shown, null before

// ---- Controls (edit.cpp, listbox.cpp, button.cpp, static.cpp)

QWidget *CreateEditWidget(HWND hwnd, QWidget *parent);
QWidget *CreateListBoxWidget(HWND hwnd, QWidget *parent);
QWidget *CreateButtonWidget(HWND hwnd, QWidget *parent);
QWidget *CreateStaticWidget(HWND hwnd, QWidget *parent);
LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsPushButton(HWND hwnd);

// ---- Dialogs (dialog_template.cpp, dialog_manager.cpp, dialog_box.cpp)

const ResDialog *FindTemplate(LPCSTR name);
HWND BuildDialog(HINSTANCE instance, const ResDialog *dlg, HWND owner, DLGPROC proc, LPARAM param);
HWND FirstTabStop(HWND dialog);
// Dialog creation's last steps: font, WM_INITDIALOG and the first focus.
void InitDialog(HWND dialog, LPARAM param);
// Runs a dialog modally: disables the owner, shows the dialog, loops until
// EndDialog, then gives the owner back the input and destroys the dialog.
INT_PTR RunModalDialog(HWND dialog, HWND owner);

// ---- Resources (resources.cpp)

QPixmap IconPixmap(HICON icon, int size, qreal dpr = 1);  // drawn for that device pixel ratio

// ---- Accessibility (accessibility.cpp)

void InstallAccessibility();
void NameControls(HWND dialog);  // names fields after their labels

#endif
