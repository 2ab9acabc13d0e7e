// What screen readers see: roles for the layer's own widgets (windows,
// dialogs, the message box as an alert, the caption as a group named by the
// title), and names for edit fields and list boxes from the labels beside
// them. Leaves out live-region announcements.
#include "window_record.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <limits.h>

namespace {

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (IsCaptionBar(object))  // a group named by the title, holding the caption's boxes
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (!IsFrame(object))
        return nullptr;
    HWND hwnd = FromWidget(object);
    if (!hwnd)
        return nullptr;
    QAccessible::Role role = hwnd->alert                             ? QAccessible::AlertMessage
                             : (hwnd->isDialog && hwnd->cls->system) ? QAccessible::Dialog
                                                                     : QAccessible::Window;
    return new QAccessibleWidget(widget, role);
}

bool IsTextLabel(const HWND__ *w)
{
    if (w->cls->kind != WindowKind::Static)
        return false;
    DWORD type = w->style & SS_TYPEMASK;
    return type != SS_ICON;
}

// The label whose vertical centre lies within the control's height and that
// stands nearest to its left.
HWND LabelFor(HWND dialog, HWND control)
{
    QRect c = control->widget->geometry();
    HWND best = nullptr;
    int bestGap = INT_MAX;
    for (HWND s : dialog->children) {
        if (!IsTextLabel(s) || !s->widget)
            continue;
        QRect r = s->widget->geometry();
        int centre = r.top() + r.height() / 2;
        if (centre < c.top() || centre > c.bottom() || r.left() >= c.left())
            continue;
        int gap = c.left() - (r.left() + r.width());
        if (gap < 0)
            gap = 0;
        if (gap < bestGap) {
            bestGap = gap;
            best = s;
        }
    }
    return best;
}

// The control right above this one, overlapping it sideways.
HWND ControlAbove(HWND dialog, HWND control)
{
    QRect c = control->widget->geometry();
    HWND best = nullptr;
    int bestGap = INT_MAX;
    for (HWND s : dialog->children) {
        if (s == control || !s->widget || IsTextLabel(s))
            continue;
        QRect r = s->widget->geometry();
        if (r.bottom() > c.top() || r.right() < c.left() || r.left() > c.right())
            continue;
        int gap = c.top() - r.bottom();
        if (gap < bestGap) {
            bestGap = gap;
            best = s;
        }
    }
    return best;
}

}  // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(Factory);
}

void NameControls(HWND dialog)
{
    for (HWND c : dialog->children) {
        if (!c->widget || (c->cls->kind != WindowKind::Edit && c->cls->kind != WindowKind::ListBox))
            continue;
        if (HWND label = LabelFor(dialog, c)) {
            c->widget->setAccessibleName(FromBytes(label->text));
            continue;
        }
        // A list box without a label of its own goes by the field above it.
        HWND above = c->cls->kind == WindowKind::ListBox ? ControlAbove(dialog, c) : nullptr;
        if (above && above->cls->kind == WindowKind::Edit && above->widget)
            if (HWND label = LabelFor(dialog, above))
                c->widget->setAccessibleName(FromBytes(label->text));
    }
}
