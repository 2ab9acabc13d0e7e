// The BUTTON control class: BS_PUSHBUTTON and BS_DEFPUSHBUTTON, drawn as
// classic raised buttons, and BS_GROUPBOX; BM_SETSTYLE, which moves the
// default. A click, or Space pressed and released on the focused button,
// sends BN_CLICKED to the parent. Leaves out the other button styles (made
// as push buttons) and messages (the program sends none).
#include "window_record.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

namespace {

// The button type is a number held in the masked bits, not a set of flags, so the whole field is
// compared; testing single bits would let other types pass as group boxes.
bool IsGroupBox(const HWND__ *w)
{
    return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Whether the button shows the thick border of the default button: the
// focused push button has it, else the dialog's default one.
bool ShowsDefault(HWND hwnd)
{
    if (FocusHwnd == hwnd)
        return true;
    if ((hwnd->style & BS_TYPEMASK) != BS_DEFPUSHBUTTON)
        return false;
    // A default button gives up its border only while a sibling push button has the focus. With OK
    // as default, focus on Cancel moves the border there, while focus on an edit field leaves it
    // on OK.
    HWND f = FocusHwnd;
    return !(f && f != hwnd && f->parent == hwnd->parent && IsPushButton(f));
}

class ClassicButton : public QPushButton {
public:
    ClassicButton(HWND hwnd, QWidget *parent) : QPushButton(parent), hwnd(hwnd) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QRect r = rect();
        bool down = isDown();
        bool thick = ShowsDefault(hwnd);
        p.fillRect(r, FaceColor);
        // Black outline with its corners cut, doubled on the default button.
        int w = r.width(), h = r.height();
        // Each pass draws one ring and stops a pixel short of its corners: at width 50, row 0
        // covers x 1 to 48 and row 1 covers 2 to 47.
        for (int i = 0; i < (thick ? 2 : 1); ++i) {
            FillHLine(p, 1 + i, w - 2 - i, i, Qt::black);
            FillHLine(p, 1 + i, w - 2 - i, h - 1 - i, Qt::black);
            FillVLine(p, i, 1 + i, h - 2 - i, Qt::black);
            FillVLine(p, w - 1 - i, 1 + i, h - 2 - i, Qt::black);
        }
        int in = thick ? 2 : 1;
        QRect face = r.adjusted(in, in, -in, -in);
        if (down) {
            FillHLine(p, face.left(), face.right(), face.top(), ShadowColor);
            FillVLine(p, face.left(), face.top(), face.bottom(), ShadowColor);
        } else {
            // Shadow is drawn after white and runs the full length, so the top right and bottom
            // left corners of the two-pixel bevel belong to the shadow.
            for (int i = 0; i < 2; ++i) {
                FillHLine(p, face.left() + i, face.right() - 1 - i, face.top() + i, Qt::white);
                FillVLine(p, face.left() + i, face.top() + i, face.bottom() - 1 - i, Qt::white);
                FillHLine(p, face.left() + i, face.right() - i, face.bottom() - i, ShadowColor);
                FillVLine(p, face.right() - i, face.top() + i, face.bottom() - i, ShadowColor);
            }
        }
        QRect textRect = face.translated(down ? 1 : 0, down ? 1 : 0);
        p.setPen(isEnabled() ? Qt::black : ShadowColor);
        p.setFont(font());
        // Measured with the same flags as the drawing, so the focus rectangle fits the text as
        // shown, mnemonic marker left out.
        QRect used = p.boundingRect(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        if (FocusHwnd == hwnd) {
            QPen dots(Qt::black);
            dots.setStyle(Qt::DotLine);
            p.setPen(dots);
            // drawRect covers one pixel more to the right and below than its rectangle, hence -3
            // against 2: on a face spanning 0 to 39 the dots stay within 2 to 37, off the bevel.
            p.drawRect(used.adjusted(-2, -1, 1, 0).intersected(face.adjusted(2, 2, -3, -3)));
        }
    }

private:
    HWND hwnd;
};

class ClassicGroupBox : public QGroupBox {
public:
    ClassicGroupBox(QWidget *parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFontMetrics fm(font());
        // The frame's top edge runs through the middle of the title's height. The title's strip is
        // then filled with the background to break the line, so the frame must be drawn first.
        int lineY = fm.height() / 2;
        FillOutline(p, QRect(0, lineY, width(), height() - lineY), Qt::black);
        if (title().isEmpty())
            return;
        const int TITLE_INDENT = 8;
        QRect t(TITLE_INDENT, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(t, palette().color(QPalette::Window));
        p.setPen(isEnabled() ? Qt::black : ShadowColor);
        p.drawText(t, Qt::AlignCenter, title());
    }
};

void SetText(HWND hwnd, const QString &text)
{
    if (IsGroupBox(hwnd))
        static_cast<QGroupBox *>(hwnd->widget)->setTitle(text);
    else
        static_cast<QPushButton *>(hwnd->widget)->setText(text);
}

// Null for a group box, which is how ButtonWndProc keeps key and focus handling to push buttons.
QPushButton *PushOf(HWND hwnd)
{
    return IsGroupBox(hwnd) ? nullptr : static_cast<QPushButton *>(hwnd->widget);
}

// A focus change can move the thick border between siblings, so all the parent's buttons are
// repainted, not just the one that got the message.
void RepaintButtons(HWND parent)
{
    if (!parent)
        return;
    for (HWND c : parent->children)
        if (c->cls->kind == WindowKind::Button && c->widget)
            c->widget->update();
}

}  // namespace

bool IsPushButton(HWND hwnd)
{
    return hwnd && hwnd->cls->kind == WindowKind::Button && !IsGroupBox(hwnd);
}

QWidget *CreateButtonWidget(HWND hwnd, QWidget *parent)
{
    if (IsGroupBox(hwnd)) {
        auto *group = new ClassicGroupBox(parent);
        group->setTitle(FromBytes(hwnd->text));
        group->setFocusPolicy(Qt::NoFocus);
        group->lower();  // under the controls it frames, as on Windows
        return group;
    }
    // Check boxes and radio buttons are not supported: made as push buttons.
    auto *button = new ClassicButton(hwnd, parent);
    button->setText(FromBytes(hwnd->text));
    button->setFocusPolicy(Qt::ClickFocus);  // Tab is the dialog manager's
    // Qt's own default-button handling stays off, since the border here follows FocusHwnd and the
    // style bits.
    button->setAutoDefault(false);
    // Serves mouse clicks. The Space key goes through setDown, which emits no clicked signal, so
    // ButtonWndProc notifies the parent itself and neither way reports twice.
    QObject::connect(button, &QPushButton::clicked, button,
                     [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
    return button;
}

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QPushButton *push = PushOf(hwnd);
    switch (msg) {
    case WM_GETDLGCODE:
        if (!push)
            return DLGC_STATIC;
        return DLGC_BUTTON |
               ((hwnd->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                : DLGC_UNDEFPUSHBUTTON);
    case WM_SETTEXT:
        // A null lParam clears the text.
        hwnd->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        SetText(hwnd, FromBytes(hwnd->text));
        return TRUE;
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat of a held Space is ignored.
        if (push && wParam == VK_SPACE && !((lParam >> 30) & 1))
            push->setDown(true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            break;  // DefWindowProc makes it WM_CONTEXTMENU
        // Only a button that Space or the mouse has pressed down reacts, so a Space pressed
        // elsewhere and released here does not click. The button is raised before the parent's
        // handler runs, and push is not used afterwards.
        if (push && wParam == VK_SPACE && push->isDown()) {
            push->setDown(false);
            NotifyParent(hwnd, BN_CLICKED);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing the focus cancels a held Space: the later key release finds the button up and
        // sends nothing.
        if (push && msg == WM_KILLFOCUS)
            push->setDown(false);
        RepaintButtons(hwnd->parent);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced; the other style bits stay. ShowsDefault reads the type
        // while painting, hence the update.
        hwnd->style = (hwnd->style & ~DWORD(BS_TYPEMASK)) | (DWORD(wParam) & BS_TYPEMASK);
        if (hwnd->widget)
            hwnd->widget->update();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
