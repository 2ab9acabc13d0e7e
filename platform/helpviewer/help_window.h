// The help viewer's window: the help file shown as a page with working
// contents links, or a page saying why it cannot be shown.
#ifndef UNMUDDLE_HELPVIEWER_HELP_WINDOW_H
#define UNMUDDLE_HELPVIEWER_HELP_WINDOW_H

#include <QMainWindow>

#include <functional>

class QTextBrowser;
class QUrl;

class HelpWindow : public QMainWindow {
public:
    // How a web link leaves the viewer: to the desktop's browser or mail
    // program (QDesktopServices::openUrl), or to a test's recorder.
    using WebOpener = std::function<void(const QUrl &)>;

    // name is the help file as given on the command line; see FindHelpFile.
    HelpWindow(const QString &name, const QString &currentDir, const QString &exeDir,
               WebOpener openWeb = WebOpener());

    // What a click on a link does, given its target as the file writes it:
    // jump to a heading, hand a web link to the desktop, or refuse anything
    // else with a note in the status bar (helpdoc::ClassifyLink judges).
    void OpenLink(const QString &target);

    // Another Help for the same file: shown again and raised, where it is.
    void ComeForward();

    QTextBrowser *Browser() const { return browser_; }

private:
    QTextBrowser *browser_;  // owned by the window
    WebOpener openWeb_;
};

#endif
