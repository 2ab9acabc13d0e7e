// Tests for the help viewer's window, drawn off screen: the contents links
// move the page, a missing file is explained in the window itself, and a
// hostile file's links reach the desktop only for the web, and only on a click.
#include "help_document.h"
#include "help_window.h"
#include "test_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace {

TEST(HelpWindow, ContentsLinkScrollsToItsHeading)
{
    EnsureTestApplication();
    HelpWindow window(UNMUDDLE_HELP_FILE, QDir::currentPath(), QDir::currentPath());
    window.resize(480, 320);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), "Un-Muddle Help");
    QScrollBar *bar = window.Browser()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0);

    window.OpenLink("#the-dictionaries");
    EXPECT_GT(bar->value(), 0);
    window.OpenLink("file:///etc/passwd");
    EXPECT_TRUE(window.Browser()->toPlainText().startsWith("Un-Muddle Help"));
    EXPECT_FALSE(window.grab().isNull());
}

TEST(HelpWindow, MissingFileIsReportedInTheWindow)
{
    EnsureTestApplication();
    QTemporaryDir empty;
    // The window does not pass on whether loading succeeded, so the page's text is the place to
    // see that the file was missing.
    HelpWindow window("unmuddle.hlp", empty.path(), empty.path());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), "Un-Muddle Help");
    EXPECT_TRUE(
        window.Browser()->toPlainText().contains(QDir(empty.path()).filePath("unmuddle.hlp")));
}

// A press and release on the first character of the text at pos, as a mouse gives it.
void ClickText(QTextBrowser *browser, int pos)
{
    QTextCursor cursor(browser->document());
    cursor.setPosition(pos);
    browser->setTextCursor(cursor);
    // Scrolling comes before the rectangle is taken, because cursorRect is in viewport coordinates
    // and would be out of date after a scroll.
    browser->ensureCursorVisible();
    const QRect rect = browser->cursorRect(cursor);
    // The cursor stands at the left edge of the character, so three pixels to the right and half
    // way down falls on the character itself.
    const QPointF at(rect.left() + 3, rect.center().y());
    const QPointF global = browser->viewport()->mapToGlobal(at);
    // The browser reports a clicked link on the release, and only when the press was on that link
    // too, so both events carry the same point. They go to the viewport, which is the widget that
    // takes the mouse in a scroll area.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(browser->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(browser->viewport(), &release);
    QCoreApplication::processEvents();
}

TEST(HelpWindow, OnAHostileFileOnlyAClickedWebLinkLeavesTheViewer)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    QFile help(dir.filePath("unmuddle.hlp"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("# Links\n\n"
               "[web](https://example.org/words) [mail](mailto:someone@example.org?subject=Hi) "
               "[file](file:///etc/passwd) [path](/bin/sh) [relative](other.hlp) "
               "[js](javascript:alert(1)) "
               "[attach](mailto:someone@example.org?attach=/etc/passwd) [data](data:text/html,x) "
               "[shell](sh:reboot) [top](#links) <https://example.org/auto> "
               "[raw](https://example.org/caf\xC3\xA9) [encoded](https://example.org/caf%C3%A9)\n");
    help.close();

    QList<QUrl> opened;
    HelpWindow window("unmuddle.hlp", dir.path(), dir.path(),
                      [&](const QUrl &url) { opened << url; });
    window.resize(900, 400);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << "a link was followed without a click";

    const HelpDocument *doc = static_cast<const HelpDocument *>(window.Browser()->document());
    QStringList clicked;
    for (QTextBlock block = window.Browser()->document()->begin(); block.isValid();
         block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (href.isEmpty())
                continue;
            const QString target = doc->LinkTarget(QUrl(href));
            clicked << target;
            const qsizetype before = opened.size();
            ClickText(window.Browser(), it.fragment().position());
            // A web link written with other than URL characters stays inside.
            const bool web = (target.startsWith("https:") && target.back().unicode() < 0x80) ||
                             (target.startsWith("mailto:") && !target.contains("attach"));
            EXPECT_EQ(opened.size(), before + (web ? 1 : 0)) << target.toStdString();
            if (!web && !target.startsWith('#')) {
                EXPECT_EQ(window.statusBar()->currentMessage(),
                          "Help does not open this kind of link: " + target);
            }
        }
    EXPECT_EQ(clicked.size(), 13) << clicked.join(' ').toStdString();
    EXPECT_EQ(opened,
              QList<QUrl>(
                  {QUrl("https://example.org/words"), QUrl("mailto:someone@example.org?subject=Hi"),
                   QUrl("https://example.org/auto"), QUrl("https://example.org/caf%C3%A9")}));
}

}  // namespace
