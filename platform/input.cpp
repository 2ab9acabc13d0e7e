// Qt input into queued messages: key presses become WM_KEYDOWN/WM_KEYUP (or
// their WM_SYS* forms) for the focused window, clicks that move Qt's focus
// and window activation become requests, a close request becomes
// WM_SYSCOMMAND SC_CLOSE, and input to a disabled window is refused. Also
// the key state, TranslateMessage's characters and the re-delivery of keys to
// the control's widget. Leaves out dead keys, input methods and mouse
// messages (Qt's widgets handle the mouse themselves).
#include "window_record.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// Order matters where two Qt keys share a code: QtKeyFromVk takes the first match, so VK_TAB gives
// Key_Tab and VK_RETURN gives Key_Return.
const KeyPair KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Menu, VK_APPS},
};

// Punctuation on a US keyboard, unshifted and shifted, and its VK_OEM_* code.
struct OemKey {
    char plain;
    char shifted;
    int vk;
};

const OemKey OemTable[] = {
    {';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC},  {'-', '_', 0xBD},
    {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0},  {'[', '{', 0xDB},
    {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
};

// Indexed by digit, for a US keyboard: index 0 is ')' and index 1 is '!'.
const char ShiftedDigits[] = ")!@#$%^&*(";

const int RECENT_KEY_COUNT = 16;  // key messages taken from the queue and not yet dispatched

struct RecentKey {
    MSG msg;
    std::shared_ptr<QKeyEvent> event;
};

// A ring: NextRecentKey is the slot written next, so a seventeenth key replaces the oldest.
RecentKey RecentKeys[RECENT_KEY_COUNT];
int NextRecentKey;
// Indexed by virtual key: 0x80 means down, 0x01 is the toggle. UpdateKeyState changes it from
// messages, not as Qt's input arrives.
BYTE KeyState[256];
const QKeyEvent *DispatchingKey;
// Above zero while SendToWidget delivers; InputFilter then lets keys through instead of queueing
// them again.
int Redelivering;

// Returns 0 for a key with no code here. Letters and digits have the same values in Qt and
// Windows; '!' maps back to '1', and F5 gives 0x70 + 4 = 0x74.
int VkFromQtKey(int key)
{
    for (const KeyPair &p : KeyTable)
        if (p.qt == key)
            return p.vk;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    for (int d = 0; d < 10; ++d)
        if (key == ShiftedDigits[d])
            return '0' + d;
    for (const OemKey &o : OemTable)
        if (key == o.plain || key == o.shifted)
            return o.vk;
    return 0;
}

// Serves keys that have no matching Qt event. It does not search OemTable, so punctuation gives 0.
int QtKeyFromVk(int vk)
{
    for (const KeyPair &p : KeyTable)
        if (p.vk == vk)
            return p.qt;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    return 0;
}

bool KeyDown(int vk)
{
    return KeyState[vk & 0xFF] & 0x80;
}

Qt::KeyboardModifiers ModifiersFromKeyState()
{
    Qt::KeyboardModifiers mods;
    if (KeyDown(VK_SHIFT))
        mods |= Qt::ShiftModifier;
    if (KeyDown(VK_CONTROL))
        mods |= Qt::ControlModifier;
    if (KeyDown(VK_MENU))
        mods |= Qt::AltModifier;
    return mods;
}

void QueueKey(HWND hwnd, const QKeyEvent *k)
{
    bool press = k->type() == QEvent::KeyPress;
    if (!press && k->isAutoRepeat())
        return;  // Windows repeats the key-down only
    // A key without a code is still queued, as 0, since its text can give a character in
    // CharFromKey.
    int vk = VkFromQtKey(k->key());
    bool alt = k->modifiers() & Qt::AltModifier;
    bool ctrl = k->modifiers() & Qt::ControlModifier;
    // Ctrl with Alt stays an ordinary key, because AltGr characters can arrive that way.
    bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;
    UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Packed as Windows does: repeat count 1, scan code from bit 16, Alt at 29, was-down at 30,
    // release at 31. Releasing scan code 0x1E without Alt gives 0xC01E0001.
    DWORD lParam = 1 | ((k->nativeScanCode() & 0xFF) << 16);
    if (alt)
        lParam |= 1u << 29;
    if (k->isAutoRepeat() || !press)
        lParam |= 1u << 30;
    if (!press)
        lParam |= 1u << 31;
    // Qt's event may be gone once the filter returns, while the message is handled later, so the
    // queue gets a copy.
    auto copy = std::make_shared<QKeyEvent>(
        k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
        k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
    QueueInput(hwnd, msg, WPARAM(vk), LPARAM(lParam), std::move(copy));
}

// Returning true keeps an event from Qt's widget, false lets it go on. Keys for a known window are
// held back here and reach the widget through RedeliverKey.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (Redelivering)
                return false;
            HWND hwnd = FromWidget(object);
            if (!hwnd)
                return false;
            if (!TopLevelDisabled(hwnd))
                QueueKey(hwnd, static_cast<QKeyEvent *>(event));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: EndKeyboardMove(); [[fallthrough]];
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut: {
            HWND hwnd = FromWidget(object);
            return hwnd && TopLevelDisabled(hwnd);
        }
        case QEvent::FocusIn: {
            HWND hwnd = FromWidget(object);
            Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A plain setFocus() call carries OtherFocusReason, so focus moved by code that way
            // does not come back as a request.
            if (hwnd && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                         reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                QueueFocusRequest(hwnd);
            return false;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            HWND hwnd = FromWidget(object);
            // Qt sends these events to child widgets too, so only the top-level window's own
            // widget counts.
            if (hwnd && hwnd->widget == object && IsTopLevel(hwnd))
                QueueActivation(hwnd, event->type() == QEvent::WindowActivate);
            return false;
        }
        case QEvent::Close: {
            HWND hwnd = FromWidget(object);
            if (!hwnd || hwnd->widget != object || !IsTopLevel(hwnd))
                return false;
            // The desktop's close goes the way of the system menu's Close.
            event->ignore();
            // The window stays open until the queued command is handled; for a disabled one
            // nothing is queued.
            if (!TopLevelDisabled(hwnd))
                QueueInput(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        default: return false;
        }
    }
};

}  // namespace

void InstallInputFilter()
{
    // Static because Qt keeps only a pointer to the filter. The QApplication must exist before
    // this call.
    static InputFilter filter;
    qApp->installEventFilter(&filter);
}

const QKeyEvent *CurrentKeyEvent()
{
    return DispatchingKey;
}

// The pointer is borrowed: the caller must clear or replace it before the event is destroyed.
void SetCurrentKeyEvent(const QKeyEvent *event)
{
    DispatchingKey = event;
}

static bool SameMsg(const MSG &a, const MSG &b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam && a.time == b.time;
}

void RememberKeyEvent(const MSG *msg, std::shared_ptr<QKeyEvent> event)
{
    RecentKeys[NextRecentKey] = {*msg, std::move(event)};
    NextRecentKey = (NextRecentKey + 1) % RECENT_KEY_COUNT;
}

// Searches from the newest key back, so of equal messages the latest wins; with NextRecentKey 0 it
// starts at slot 15. The result is borrowed from the ring and can go when its slot is overwritten.
const QKeyEvent *KeyEventFor(const MSG *msg)
{
    for (int i = 1; i <= RECENT_KEY_COUNT; ++i) {
        const RecentKey &r = RecentKeys[(NextRecentKey - i + RECENT_KEY_COUNT) % RECENT_KEY_COUNT];
        if (r.event && SameMsg(r.msg, *msg))
            return r.event.get();
    }
    return nullptr;
}

void UpdateKeyState(const MSG *msg, const QKeyEvent *event)
{
    bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool up = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    if (!down && !up)
        return;
    // The event's modifiers correct a Shift, Ctrl or Alt change that no message reported. The
    // message's own key is applied afterwards, so it has the last word.
    if (event) {
        Qt::KeyboardModifiers mods = event->modifiers();
        KeyState[VK_SHIFT] = (mods & Qt::ShiftModifier) ? 0x80 : 0;
        KeyState[VK_CONTROL] = (mods & Qt::ControlModifier) ? 0x80 : 0;
        KeyState[VK_MENU] = (mods & Qt::AltModifier) ? 0x80 : 0;
    }
    BYTE &state = KeyState[msg->wParam & 0xFF];
    if (down) {
        // Only a change from up to down flips the toggle, so auto-repeat leaves it alone.
        if (!(state & 0x80))
            state ^= 0x01;  // the toggle bit, as for Caps Lock
        state |= 0x80;
    } else {
        state &= BYTE(~0x80);
    }
}

// A key that is down gives a negative result: state 0x81 becomes 0xFF81, which is -127.
SHORT WINAPI GetKeyState(int vk)
{
    BYTE state = KeyState[vk & 0xFF];
    return SHORT(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

// Returns the character a key types, or -1 for none. The Qt event's text comes first, as it
// follows the user's keyboard layout; without an event a US layout is assumed.
int CharFromKey(const MSG *msg)
{
    if (const QKeyEvent *e = KeyEventFor(msg)) {
        QString text = e->text();
        if (text.isEmpty())
            return -1;
        ushort c = text.at(0).unicode();
        // The euro sign, 0x20AC, becomes '?'.
        return c <= 0xFF ? int(c) : '?';  // text is Latin-1
    }
    int vk = int(msg->wParam);
    bool shift = KeyDown(VK_SHIFT);
    bool ctrl = KeyDown(VK_CONTROL);
    // Ctrl outranks Shift: Ctrl+C gives 0x43 - 0x40 = 3, while plain C gives 0x63.
    if (vk >= 'A' && vk <= 'Z')
        return ctrl ? vk - 0x40 : shift ? vk : vk + 0x20;
    if (vk >= '0' && vk <= '9')
        return ctrl ? -1 : shift ? ShiftedDigits[vk - '0'] : vk;
    for (const OemKey &o : OemTable)
        if (vk == o.vk)
            return ctrl ? -1 : shift ? o.shifted : o.plain;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    }
    return -1;
}

static void SendToWidget(QWidget *widget, QKeyEvent *event)
{
    // A count, not a flag, so a delivery nested in another does not end the outer one early.
    ++Redelivering;
    QCoreApplication::sendEvent(widget, event);
    --Redelivering;
}

// Splits the work between messages: key messages carry actions such as arrows, WM_CHAR carries
// text, so a character is not typed twice.
void RedeliverKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QWidget *widget = hwnd->widget;
    if (!widget)
        return;
    if (msg == WM_CHAR) {
        int ch = int(wParam & 0xFF);
        if (ch == '\b') {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            SendToWidget(widget, &e);
        } else if (ch >= 0x20 && ch != 0x7F) {
            QChar c(ch);
            QKeyEvent e(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            SendToWidget(widget, &e);
        }
        return;  // other control characters did their work as keys
    }
    bool press = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (!press && msg != WM_KEYUP && msg != WM_SYSKEYUP)
        return;
    const QKeyEvent *orig = CurrentKeyEvent();
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool repeat = (lParam >> 30) & 1;
    // The Qt event counts only if it stands for this message's key; otherwise key and modifiers
    // are rebuilt from wParam and KeyState.
    if (orig && VkFromQtKey(orig->key()) == int(wParam)) {
        key = orig->key();
        mods = orig->modifiers();
        text = orig->text();
    } else {
        key = QtKeyFromVk(int(wParam));
        mods = ModifiersFromKeyState();
    }
    // Qt would move the focus itself on a Tab.
    if (!key || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return;
    if (press && key == Qt::Key_Backspace)
        return;  // the WM_CHAR of it erases, as in a Windows edit field
    // Return's text is a control character, so it is kept.
    bool printable = !text.isEmpty();
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            printable = false;
    if (printable)
        text.clear();  // the character comes with WM_CHAR
    // QueueKey sets bit 30 on releases too, so only a press may count as a repeat.
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text, press && repeat);
    SendToWidget(widget, &e);
}
