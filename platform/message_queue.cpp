// The thread's message queue and loop: PostMessage, SendMessage, GetMessage,
// PeekMessage, TranslateMessage, DispatchMessage and PostQuitMessage. Posted messages come first,
// then the quit message, then input from Qt in the order it happened, then timer messages, as on
// Windows. Leaves out other threads (Qt widgets live on one), inter-thread sends, hooks and
// WM_PAINT.
#include "window_record.h"

#include <QKeyEvent>

#include <deque>

namespace {

enum class Request {
    None,        // a message to hand out
    Focus,       // the user put Qt's focus on a control
    Activate,    // Qt activated a window
    Deactivate,  // Qt deactivated a window
};

struct QueuedMessage {
    MSG msg;
    std::shared_ptr<QKeyEvent> key;  // the Qt event behind a key message
    Request request;
};

}  // namespace

static std::deque<QueuedMessage> Posted;
static std::deque<QueuedMessage> Input;
static bool QuitPosted;
static int QuitCode;

static MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m = {};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    return m;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !Live(hwnd))
        return FALSE;
    Posted.push_back({MakeMsg(hwnd, msg, wParam, lParam), nullptr, Request::None});
    return TRUE;
}

// TranslateMessage's characters are read before anything else that is queued.
static void PostFirst(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Posted.push_front({MakeMsg(hwnd, msg, wParam, lParam), nullptr, Request::None});
}

void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<QKeyEvent> key)
{
    Input.push_back({MakeMsg(hwnd, msg, wParam, lParam), std::move(key), Request::None});
}

void QueueFocusRequest(HWND hwnd)
{
    Input.push_back({MakeMsg(hwnd, WM_NULL, 0, 0), nullptr, Request::Focus});
}

void QueueActivation(HWND hwnd, bool active)
{
    Input.push_back(
        {MakeMsg(hwnd, WM_NULL, 0, 0), nullptr, active ? Request::Activate : Request::Deactivate});
}

void PurgeMessages(HWND hwnd)
{
    for (auto *queue : {&Posted, &Input})
        for (auto it = queue->begin(); it != queue->end();)
            it = it->msg.hwnd == hwnd ? queue->erase(it) : it + 1;
}

static void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (QtDepth > 0)
        QueueInput(hwnd, msg, wParam, lParam);
    else
        SendMessageA(hwnd, msg, wParam, lParam);
}

void NotifyParent(HWND control, WORD code)
{
    if (!Live(control) || !(control->style & WS_CHILD) || !control->parent)
        return;
    PostInput(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code), LPARAM(control));
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return 0;
    return CallProc(w->proc, w, msg, wParam, lParam);
}

VOID WINAPI PostQuitMessage(int code)
{
    QuitPosted = true;
    QuitCode = code;
}

static bool Matches(const MSG &m, HWND filter, UINT lo, UINT hi)
{
    if (filter == HWND(LONG_PTR(-1))) {
        if (m.hwnd)
            return false;
    } else if (filter && m.hwnd != filter && !IsDescendant(filter, m.hwnd)) {
        return false;
    }
    return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

// Input requests at the head of the input queue are carried out when the
// queue is looked at, outside any Qt handler.
static void RunRequests()
{
    while (!Input.empty() && Input.front().request != Request::None) {
        QueuedMessage q = Input.front();
        Input.pop_front();
        if (q.request == Request::Focus)
            FocusRequestFromQt(q.msg.hwnd);
        else
            ActivationFromQt(q.msg.hwnd, q.request == Request::Activate);
    }
}

static bool Examine(MSG *out, HWND filter, UINT lo, UINT hi, bool remove)
{
    RunRequests();
    for (auto it = Posted.begin(); it != Posted.end(); ++it) {
        if (!Matches(it->msg, filter, lo, hi))
            continue;
        *out = it->msg;
        if (remove) {
            // Unlike Windows, posted key messages move the key state too, so
            // tests can post Shift+Tab as the keyboard would make it.
            if (it->msg.message >= WM_KEYFIRST && it->msg.message <= WM_KEYLAST)
                UpdateKeyState(out, nullptr);
            Posted.erase(it);
        }
        return true;
    }
    if (QuitPosted) {
        *out = MakeMsg(nullptr, WM_QUIT, WPARAM(QuitCode), 0);
        if (remove)
            QuitPosted = false;
        return true;
    }
    for (auto it = Input.begin(); it != Input.end(); ++it) {
        if (it->request != Request::None || !Matches(it->msg, filter, lo, hi))
            continue;
        *out = it->msg;
        if (remove) {
            if (it->msg.message >= WM_KEYFIRST && it->msg.message <= WM_KEYLAST) {
                UpdateKeyState(out, it->key.get());
                if (it->key)
                    RememberKeyEvent(out, it->key);
            }
            Input.erase(it);
        }
        return true;
    }
    return TakeDueTimer(filter, lo, hi, remove, out);
}

// How long to sleep: until the next timer falls due. A due timer that the
// filter leaves out is polled rather than slept past.
static int WaitTimeout()
{
    const int FILTERED_TIMER_POLL_MS = 10;
    int ms = MsUntilNextTimer();
    return ms == 0 ? FILTERED_TIMER_POLL_MS : ms;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi)
{
    EnsureQt();
    for (;;) {
        if (Examine(msg, hwnd, lo, hi, true))
            return msg->message != WM_QUIT;
        WaitForQtEvents(WaitTimeout());
    }
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT flags)
{
    EnsureQt();
    bool remove = flags & PM_REMOVE;
    if (Examine(msg, hwnd, lo, hi, remove))
        return TRUE;
    ProcessPendingQtEvents();
    return Examine(msg, hwnd, lo, hi, remove) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    int ch = CharFromKey(msg);
    if (ch >= 0)
        PostFirst(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(ch),
                  msg->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam && IsTimerProc(msg->lParam)) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, Now());
        return 0;
    }
    HWND__ *w = Live(msg->hwnd);
    if (!w)
        return 0;
    const QKeyEvent *previous = CurrentKeyEvent();
    bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    if (key)
        SetCurrentKeyEvent(KeyEventFor(msg));
    LRESULT result = CallProc(w->proc, w, msg->message, msg->wParam, msg->lParam);
    if (key)
        SetCurrentKeyEvent(previous);
    return result;
}
