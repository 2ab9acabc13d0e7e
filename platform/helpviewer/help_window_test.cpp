// Tests for the help viewer's window, drawn off screen: the contents links
// move the page, and a missing file is explained in the window itself.
#include "help_window.h"
#include "test_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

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

    window.OpenLink(QUrl("#the-dictionaries"));
    EXPECT_GT(bar->value(), 0);
    window.OpenLink(QUrl("file:///etc/passwd"));
    EXPECT_TRUE(window.Browser()->toPlainText().startsWith("Un-Muddle Help"));
    EXPECT_FALSE(window.grab().isNull());
}

TEST(HelpWindow, MissingFileIsReportedInTheWindow)
{
    EnsureTestApplication();
    QTemporaryDir empty;
    HelpWindow window("unmuddle.hlp", empty.path(), empty.path());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), "Un-Muddle Help");
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QDir(empty.path()).filePath("unmuddle.hlp")));
}

}  // namespace
