// Tests for one viewer per help file: the socket lives only in the runtime
// folder, a second viewer of the same file hands over and the first is asked
// forward, and a socket left behind by a killed viewer does not stop the next.
#include "test_application.h"
#include "viewer_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(ViewerInstance, NoSocketWithoutAnAbsoluteRuntimeFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("unmuddle.hlp");
    for (const QString &runtime : {QString(), QStringLiteral("run"), dir.filePath("missing")}) {
        ViewerInstance instance(file, runtime);
        EXPECT_TRUE(instance.SocketPath().isEmpty()) << runtime.toStdString();
        EXPECT_FALSE(instance.HandOver());
        EXPECT_FALSE(instance.Listen([] {}));
    }
    ViewerInstance inRuntime(file, dir.path());
    EXPECT_TRUE(inRuntime.SocketPath().startsWith(dir.path() + "/unmuddle-help-"))
        << inRuntime.SocketPath().toStdString();
}

TEST(ViewerInstance, ASecondViewerOfTheSameFileHandsOverToTheFirst)
{
    EnsureTestApplication();
    QTemporaryDir runtime, help;
    const QString file = help.filePath("unmuddle.hlp"), other = help.filePath("other.hlp");
    ViewerInstance first(file, runtime.path());
    int forward = 0;
    ASSERT_TRUE(first.Listen([&] { ++forward; }));

    EXPECT_FALSE(ViewerInstance(other, runtime.path()).HandOver())
        << "another file's viewer answered";
    EXPECT_TRUE(ViewerInstance(file, runtime.path()).HandOver());
    const QDeadlineTimer deadline(5000);
    while (forward == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(forward, 1);
}

TEST(ViewerInstance, ASocketLeftByAKilledViewerIsTakenOver)
{
    EnsureTestApplication();
    QTemporaryDir runtime, help;
    const QString file = help.filePath("unmuddle.hlp");
    ViewerInstance viewer(file, runtime.path());
    QFile left(viewer.SocketPath());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    EXPECT_FALSE(viewer.HandOver());
    EXPECT_TRUE(viewer.Listen([] {}));
}

}  // namespace
