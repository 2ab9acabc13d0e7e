// The help viewer's file handling: where a help file is looked for, how it
// becomes a document with jump targets at its headings, and which links may
// be followed.
#ifndef UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H
#define UNMUDDLE_HELPVIEWER_HELP_DOCUMENT_H

#include <QString>
#include <QStringList>

class QTextDocument;
class QUrl;

struct HelpFileSearch {
    QString path;           // the file found, empty when none was
    QStringList searched;   // every place tried, in order, as absolute paths
};

// A bare name is looked for in currentDir, then in the data folder
// exeDir/../../share/unmuddle. A name with a folder in it, or "..", is
// tried only as given (relative names against currentDir).
HelpFileSearch FindHelpFile(const QString &name, const QString &currentDir, const QString &exeDir);

// Fills doc from the file found, read as Markdown, with each heading made a
// jump target named by HeadingAnchor. When nothing was found or the file
// cannot be read, doc instead explains that, naming the file and the places
// searched, and the result is false.
bool LoadHelpDocument(const HelpFileSearch &search, const QString &name, QTextDocument *doc);

// The jump target of a heading, as Markdown writers link to it:
// "The keyboard" -> "the-keyboard".
QString HeadingAnchor(const QString &heading);

enum HelpLinkKind {
    HELP_LINK_ANCHOR,     // "#name": a heading in this file
    HELP_LINK_WEB,        // http, https or mailto: handed to the desktop's own handler
    HELP_LINK_IGNORED,    // anything else (files, other programs' schemes): not followed
};

HelpLinkKind ClassifyHelpLink(const QUrl &url);

#endif
