// The help viewer's file handling: where a help file is looked for, and how
// it becomes a document with jump targets at its headings and its links as
// written. Qt's Markdown reader draws the page; the rules it shares with the
// Windows viewer (the file's size, the anchors, which links are followed)
// come from helpdoc's help_rules.h.
#ifndef UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H
#define UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H

#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "help_rules.h"

class QUrl;

struct HelpFileSearch {
    QString path;          // the file found, empty when none was
    QStringList searched;  // every place tried, in order, as absolute paths
};

// A bare name is looked for in currentDir, then in the data folder
// exeDir/../../share/unmuddle. A name with a folder in it, or "..", is
// tried only as given (relative names against currentDir).
HelpFileSearch FindHelpFile(const QString &name, const QString &currentDir, const QString &exeDir);

// The largest help file read, and the largest picture a help file may show.
const qint64 HELP_FILE_MAX_BYTES = qint64(helpdoc::MOST_HELP_FILE_BYTES);
const qint64 HELP_PICTURE_MAX_BYTES = 4 << 20;

// A help page. What the page names besides its own text (a picture, a style
// sheet) is read only when it is a regular file inside the help file's own
// folder, named relative to it; anything else, absolute paths and every URL
// scheme included, is never opened, and a picture that is refused or cannot
// be decoded shows as a small blank square.
class HelpDocument : public QTextDocument {
public:
    explicit HelpDocument(QObject *parent = nullptr) : QTextDocument(parent) {}

    // The folder pictures come from; empty (as at first): none at all.
    void SetFolder(const QString &folder);

    // The target, as the file writes it, of the link whose href the page
    // gives (a click or a pointer hands that on); empty for any other.
    // Qt turns an href into a QUrl, which would re-encode it, so the page's
    // hrefs are names of the targets kept here, judged by helpdoc as written.
    QString LinkTarget(const QUrl &href) const;
    // Every link's target, in the page's order, each once.
    const QStringList &LinkTargets() const { return links_; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    friend bool LoadHelpDocument(const HelpFileSearch &, const QString &, HelpDocument *);
    void KeepLinkTargets();  // makes every href on the page a name for its target

    QString folder_;     // canonical, or empty
    QStringList links_;  // the targets that the page's hrefs name
};

// Fills doc from the file found, read as Markdown (raw HTML in it is shown
// as text), with each heading made a jump target named by
// helpdoc::HeadingAnchor.
// When nothing was found, or the file is not a regular file, is larger than
// HELP_FILE_MAX_BYTES or cannot be read, doc instead explains that, naming
// the file and the places searched, and the result is false.
bool LoadHelpDocument(const HelpFileSearch &search, const QString &name, HelpDocument *doc);

#endif
