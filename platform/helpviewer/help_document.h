// The help viewer's file handling: where a help file is looked for, how it
// becomes a document with jump targets at its headings, and which links may
// be followed.
#ifndef UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H
#define UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H

#include <QString>
#include <QStringList>
#include <QTextDocument>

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
const qint64 HELP_FILE_MAX_BYTES = 1 << 20;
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

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString folder_;  // canonical, or empty
};

// Fills doc from the file found, read as Markdown (raw HTML in it is shown
// as text), with each heading made a jump target named by HeadingAnchor.
// When nothing was found, or the file is not a regular file, is larger than
// HELP_FILE_MAX_BYTES or cannot be read, doc instead explains that, naming
// the file and the places searched, and the result is false.
bool LoadHelpDocument(const HelpFileSearch &search, const QString &name, HelpDocument *doc);

// The jump target of a heading, as Markdown writers link to it:
// "The keyboard" -> "the-keyboard".
QString HeadingAnchor(const QString &heading);

enum HelpLinkKind {
    HELP_LINK_ANCHOR,   // "#name": a heading in this file
    HELP_LINK_WEB,      // http or https with a host, or mailto with an address and no
                        // header but cc, bcc, subject and body (a mail program may
                        // take "attach" for a file to send): handed to the desktop
    HELP_LINK_IGNORED,  // anything else (files, other programs' schemes): not followed
};

HelpLinkKind ClassifyHelpLink(const QUrl &url);

#endif
