// The rules both help viewers keep alike, whoever reads the Markdown: how
// large a help file may be, where a heading's jump target is, and which
// links are followed. Plain C++, so that the Windows viewer and the Linux
// viewer (which draws with Qt's own Markdown reader) take them from here.
#ifndef UNMUDDLE_HELPDOC_HELP_RULES_H
#define UNMUDDLE_HELPDOC_HELP_RULES_H

#include <string>
#include <string_view>

namespace helpdoc {

// The largest help file read: a larger one is explained, not shown.
const unsigned long MOST_HELP_FILE_BYTES = 1 << 20;

// The jump target of a heading, as Markdown writers link to it:
// "The keyboard" -> "the-keyboard", "Été" -> "été". The heading (UTF-8) is
// trimmed of white space and lower-cased as Unicode, one character for one;
// then letters and numbers of any script, '-' and '_' are kept, each white
// space becomes '-', and the rest (punctuation, symbols, dashes, accents
// written apart from their letter, bytes that are not UTF-8) is dropped.
std::string HeadingAnchor(std::string_view heading);

enum LinkKind {
    LINK_ANCHOR,   // "#name": a heading in this file
    LINK_WEB,      // http or https with a host, or mailto with an address and no
                   // header but cc, bcc, subject and body (a mail program may take
                   // "attach" for a file to send); and only URL characters in it,
                   // so that no program that opens it reads it as more than one
                   // argument: handed to the desktop
    LINK_IGNORED,  // anything else (files, other programs' schemes): not followed
};

// A link's kind, judged on its target as the file writes it (its escapes
// taken out): "https://x.org/é" is ignored, "https://x.org/%C3%A9" is not.
LinkKind ClassifyLink(std::string_view link);

// The heading name of an anchor link, "#the-keyboard" -> "the-keyboard",
// with %XX escapes decoded.
std::string AnchorName(std::string_view link);

}  // namespace helpdoc

#endif
