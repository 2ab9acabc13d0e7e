// Tests of the layer's focus and activation as Qt's own events drive them:
// a click on a window that another program had the input from.
#include "window_record.h"
#include "test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

void SendButton(QWidget *widget, QEvent::Type type)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(Focus, AClickThatActivatesTheWindowPressesTheButtonClicked)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 24);
    SetActiveWindow(NULL);  // another program took the input
    Pump(main);
    ASSERT_EQ(GetFocus(), nullptr);

    // What Qt does with the click on Solve: the window is activated, the
    // button gets Qt's focus and the press, and the layer hears of the
    // activation and the focus only after the press, from its queue.
    HWND solve = GetDlgItem(main, 23);
    main->widget->activateWindow();
    QApplication::processEvents();
    solve->widget->setFocus(Qt::MouseFocusReason);
    SendButton(solve->widget, QEvent::MouseButtonPress);
    Pump(main);
    SendButton(solve->widget, QEvent::MouseButtonRelease);
    Pump(main);

    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), solve);
    EXPECT_EQ(std::count(Log.commands.begin(), Log.commands.end(), MAKEWPARAM(23, BN_CLICKED)), 1);
    DestroyWindow(main);
}

}  // namespace
