// A reader of the Markdown that help files are written in, with no platform
// under it: headings, paragraphs, bullet and numbered lists, emphasis, code,
// links, tables and rules become a list of blocks of styled text, which a
// viewer lays out and draws. Raw HTML is text, as in the Linux viewer;
// pictures show their description; block quotes, footnotes and most entity
// references are read as plain text.
#ifndef UNMUDDLE_HELPDOC_HELP_MARKDOWN_H
#define UNMUDDLE_HELPDOC_HELP_MARKDOWN_H

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "help_rules.h"

namespace helpdoc {

enum SpanStyle : unsigned {
    STYLE_BOLD = 1,
    STYLE_ITALIC = 2,
    STYLE_CODE = 4,
};

// A stretch of text in one style. '\n' in it is a line break.
struct Span {
    std::string text;  // UTF-8, never empty
    unsigned style;    // SpanStyle bits
    int link;          // index into Document::links, or -1
};

enum BlockKind {
    BLOCK_HEADING,    // level 1 to 6; anchor set
    BLOCK_PARAGRAPH,  // level: how many lists deep it sits (0: none)
    BLOCK_LIST_ITEM,  // level: 1 for an outer list; marker set
    BLOCK_CODE,       // one span, the lines joined by '\n'; level as for a paragraph
    BLOCK_TABLE_ROW,  // cells set; rows of one table share `table`
    BLOCK_RULE,       // a horizontal line; no text
};

struct Block {
    BlockKind kind;
    int level = 0;
    std::vector<Span> spans;               // not for tables and rules
    std::vector<std::vector<Span>> cells;  // a table row's, as many as its header row's
    bool header = false;                   // the table's first row
    int table = -1;                        // which table of the document, from 0
    std::string marker;                    // a list item's "1." or "2)"; empty for a bullet
    std::string anchor;                    // a heading's jump target, see HeadingAnchor
};

struct Document {
    std::vector<Block> blocks;
    std::vector<std::string> links;  // every link's target as written, in order of appearance
};

// Lists deeper than this are read as text of the deepest one.
const int MOST_LIST_LEVELS = 16;
// A link target longer than this is no link.
const size_t MOST_LINK_BYTES = 2048;

// Reads text (any bytes; UTF-8 expected) as a help page. Takes time in
// proportion to the text's length, whatever it holds.
Document ParseHelpMarkdown(std::string_view text);

// The characters of the spans, in order.
std::string PlainText(const std::vector<Span> &spans);

// A backslash before each ASCII punctuation mark, so that text given to
// ParseHelpMarkdown comes out as it was.
std::string EscapeMarkdown(std::string_view text);

}  // namespace helpdoc

#endif
