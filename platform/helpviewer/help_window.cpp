// The help viewer's window, built on QTextBrowser.
#include "help_window.h"

#include "help_document.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

HelpWindow::HelpWindow(const QString &name, const QString &currentDir, const QString &exeDir,
                       WebOpener openWeb)
    : browser_(new QTextBrowser(this)), openWeb_(std::move(openWeb))
{
    if (!openWeb_)
        openWeb_ = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    setWindowTitle(QStringLiteral("Un-Muddle Help"));
    setWindowIconText(windowTitle());  // what a task bar shows beside the icon
    // Links are followed here, never by the browser itself, so nothing
    // outside the file is loaded or run without passing OpenLink; and the
    // page is a HelpDocument, so that the browser's own reading of files
    // for pictures is never reached.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    HelpDocument *doc = new HelpDocument(browser_);
    doc->setDocumentMargin(16);
    LoadHelpDocument(FindHelpFile(name, currentDir, exeDir), name, doc);
    browser_->setDocument(doc);
    setCentralWidget(browser_);
    statusBar();  // made now, so the page does not jump when the first link is pointed at
    // As large as it was drawn for, but never past the screen's free area at
    // the desktop's scale: a tenth is left for the desktop's own frame.
    const QSize wanted(560, 520);
    resize(screen() ? wanted.boundedTo(screen()->availableGeometry().size() * 9 / 10) : wanted);
    browser_->setTextCursor(QTextCursor(doc));  // open at the top
    browser_->verticalScrollBar()->setValue(0);

    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this, doc](const QUrl &href) { OpenLink(doc->LinkTarget(href)); });
    connect(browser_, &QTextBrowser::highlighted, this, [this, doc](const QUrl &href) {
        const QString target = doc->LinkTarget(href);
        if (target.isEmpty() || helpdoc::ClassifyLink(target.toStdString()) == helpdoc::LINK_ANCHOR)
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(target);
    });
    new QShortcut(QKeySequence::Close, this, [this] { close(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
}

void HelpWindow::OpenLink(const QString &target)
{
    const std::string written = target.toStdString();
    switch (helpdoc::ClassifyLink(written)) {
    case helpdoc::LINK_ANCHOR:
        browser_->scrollToAnchor(QString::fromStdString(helpdoc::AnchorName(written)));
        statusBar()->clearMessage();
        break;
    case helpdoc::LINK_WEB: openWeb_(QUrl(target)); break;
    case helpdoc::LINK_IGNORED:
        statusBar()->showMessage(
            QStringLiteral("Help does not open this kind of link: %1").arg(target));
        break;
    }
}

void HelpWindow::ComeForward()
{
    // Where it is: only a minimised window is put back, never moved.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
