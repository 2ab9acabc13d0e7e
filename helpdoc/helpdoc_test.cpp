// The help file reader (blocks, inline styles and links) and the rules both
// viewers share: heading anchors and which links are followed.
#include "help_markdown.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace helpdoc;

namespace {

// The spans written back compactly: <b>, <i> and <code> for the styles,
// [text|n] for text of link n.
std::string Show(const std::vector<Span> &spans)
{
    std::string out;
    for (const Span &span : spans) {
        std::string text = span.text;
        if (span.style & STYLE_CODE)
            text = "<code>" + text + "</code>";
        if (span.style & STYLE_ITALIC)
            text = "<i>" + text + "</i>";
        if (span.style & STYLE_BOLD)
            text = "<b>" + text + "</b>";
        if (span.link >= 0)
            text = "[" + text + "|" + std::to_string(span.link) + "]";
        out += text;
    }
    return out;
}

// One line a block: kind, level, marker or anchor, and the text.
std::string Outline(const Document &doc)
{
    static const char *const KINDS[] = {"h", "p", "li", "code", "row", "rule"};
    std::string out;
    for (const Block &block : doc.blocks) {
        out += KINDS[block.kind] + std::to_string(block.level);
        if (!block.marker.empty())
            out += " " + block.marker;
        if (!block.anchor.empty())
            out += " #" + block.anchor;
        if (block.kind == BLOCK_TABLE_ROW) {
            out += block.header ? " header" : "";
            out += " t" + std::to_string(block.table);
            for (const auto &cell : block.cells)
                out += " |" + Show(cell);
        } else if (!block.spans.empty()) {
            out += ": " + Show(block.spans);
        }
        out += "\n";
    }
    return out;
}

TEST(HelpMarkdown, ReadsTheBlocksOfAPage)
{
    const Document doc = ParseHelpMarkdown("# The Title #\n"
                                           "Two lines\n"
                                           "of one paragraph.\n"
                                           "\n"
                                           "- a bullet\n"
                                           "  that goes on\n"
                                           "  - nested\n"
                                           "\n"
                                           "  a second paragraph of the item\n"
                                           "1. first\n"
                                           "2) second\n"
                                           "\n"
                                           "Back out\n"
                                           "in 2024. Still the same paragraph\n"
                                           "\n"
                                           "    code line\n"
                                           "\n"
                                           "      indented more\n"
                                           "```\n"
                                           "fenced *not emphasis*\n"
                                           "```\n"
                                           "Setext\n"
                                           "---\n"
                                           "***\n"
                                           "| A | B |\n"
                                           "|:--|--:|\n"
                                           "| one \\| pipe |\n"
                                           "| x | y | dropped |\n"
                                           "after the table\n");
    EXPECT_EQ(Outline(doc), "h1 #the-title: The Title\n"
                            "p0: Two lines of one paragraph.\n"
                            "li1: a bullet that goes on\n"
                            "li2: nested\n"
                            "p1: a second paragraph of the item\n"
                            "li1 1.: first\n"
                            "li1 2): second\n"
                            "p0: Back out in 2024. Still the same paragraph\n"
                            "code0: <code>code line\n\n  indented more</code>\n"
                            "code0: <code>fenced *not emphasis*</code>\n"
                            "h2 #setext: Setext\n"
                            "rule0\n"
                            "row0 header t0 |A |B\n"
                            "row0 t0 |one | pipe |\n"
                            "row0 t0 |x |y\n"
                            "p0: after the table\n");
}

TEST(HelpMarkdown, ReadsInlineStylesAndLinks)
{
    const struct {
        const char *markdown;
        const char *shown;
    } cases[] = {
        {"**bold** and *it* and __b__ _i_", "<b>bold</b> and <i>it</i> and <b>b</b> <i>i</i>"},
        {"***both***", "<b><i>both</i></b>"},
        {"snake_case_word 2 * 3 * 4", "snake_case_word 2 * 3 * 4"},
        {"*never closed", "*never closed"},
        {"`a *b* [c](d)` ``x ` y``", "<code>a *b* [c](d)</code> <code>x ` y</code>"},
        {"`unmatched and ``also", "`unmatched and ``also"},
        {"see [the **keys**](#the-keyboard).", "see [the |0][<b>keys</b>|0]."},
        {"[a](<with space>) [b](http://x.org \"title\")", "[a|0] [b|1]"},
        {"[just brackets] [no](target", "[just brackets] [no](target"},
        {"![a picture](pic.png) after", "a picture after"},
        {"<https://example.org/> <b>raw html</b>", "[https://example.org/|0] <b>raw html</b>"},
        {"\\*escaped\\* \\[x\\](y) a\\b", "*escaped* [x](y) a\\b"},
        {"a &amp; b &lt;c&gt; &copy;", "a & b <c> &copy;"},
        {"hard  \nbreak and\\\nanother", "hard\nbreak and\nanother"},
    };
    for (const auto &c : cases) {
        const Document doc = ParseHelpMarkdown(c.markdown);
        ASSERT_EQ(doc.blocks.size(), 1u) << c.markdown;
        EXPECT_EQ(Show(doc.blocks[0].spans), c.shown) << c.markdown;
    }
}

TEST(HelpMarkdown, KeepsEveryLinkTargetAsWritten)
{
    const Document doc = ParseHelpMarkdown("[a](#x) [b](<c d>) [e](f\\)g) <mailto:me@example.org>");
    EXPECT_EQ(doc.links, (std::vector<std::string>{"#x", "c d", "f)g", "mailto:me@example.org"}));
}

TEST(HelpMarkdown, TakesAnyBytes)
{
    const std::string bytes("a\0b\r\nc\rd\xff", 9);
    const Document doc = ParseHelpMarkdown(bytes);
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(PlainText(doc.blocks[0].spans), "a\xEF\xBF\xBD"
                                              "b c d\xff");
    EXPECT_TRUE(ParseHelpMarkdown("").blocks.empty());
    EXPECT_TRUE(ParseHelpMarkdown("\n \n\t\n").blocks.empty());
}

TEST(HelpMarkdown, StopsNestingListsAtTheDeepest)
{
    std::string markdown;
    for (int i = 0; i < MOST_LIST_LEVELS + 4; ++i)
        markdown += std::string(size_t(i) * 2, ' ') + "- x\n";
    const Document doc = ParseHelpMarkdown(markdown);
    int deepest = 0;
    for (const Block &block : doc.blocks)
        deepest = std::max(deepest, block.level);
    EXPECT_EQ(deepest, MOST_LIST_LEVELS);
    EXPECT_EQ(PlainText(doc.blocks.back().spans), "x - x - x - x - x");
}

TEST(HelpRules, AnchorsHeadingsLowerCasedAsUnicode)
{
    const struct {
        const char *heading, *anchor;
    } cases[] = {
        {"The keyboard", "the-keyboard"},
        {"  What Un-Muddle does ", "what-un-muddle-does"},
        {"Help... & About (3.7)", "help--about-37"},
        {"snake_case Caf\xC3\xA9", "snake_case-caf\xC3\xA9"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                           // Été
        {"Words \xE2\x80\x94 and lists", "words--and-lists"},                 // an em dash
        {"\xCE\xA3\xCE\x91\xCE\xA3 \xC4\xB0", "\xCF\x83\xCE\xB1\xCF\x83-i"},  // one for one
        {"\xC2\xA0No\xE2\x80\x83 break\xC2\xA0", "no--break"},                // Unicode spaces
        {"e\xCC\x81 \xE2\x85\xA0 \xF0\x9D\x90\x80", "e-\xE2\x85\xB0-\xF0\x9D\x90\x80"},
        {"bad \xC0\xAF\xED\xA0\x80\xFF bytes", "bad--bytes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HeadingAnchor(c.heading), c.anchor) << c.heading;
    EXPECT_EQ(AnchorName("#the%20keyboard"), "the keyboard");
}

TEST(HelpMarkdown, EscapingKeepsTextAsItWas)
{
    const std::string text = "C:\\Help\\*new* [x](y) `z` <b> # 1. | _";
    const Document doc = ParseHelpMarkdown(EscapeMarkdown(text));
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(Show(doc.blocks[0].spans), text);
}

TEST(HelpMarkdown, ReadsTheShippedHelpFile)
{
    std::ifstream in(UNMUDDLE_HELP_FILE, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const Document doc = ParseHelpMarkdown(bytes.str());
    ASSERT_FALSE(doc.blocks.empty());
    EXPECT_EQ(doc.blocks[0].kind, BLOCK_HEADING);
    EXPECT_EQ(PlainText(doc.blocks[0].spans), "Un-Muddle Help");
    // Every contents link names a heading of the file.
    ASSERT_FALSE(doc.links.empty());
    for (const std::string &link : doc.links) {
        ASSERT_EQ(ClassifyLink(link), LINK_ANCHOR) << link;
        bool found = false;
        for (const Block &block : doc.blocks)
            found = found || (block.kind == BLOCK_HEADING && block.anchor == AnchorName(link));
        EXPECT_TRUE(found) << link;
    }
}

TEST(HelpRules, FollowsOnlyHeadingAndWebLinks)
{
    const struct {
        const char *link;
        LinkKind kind;
    } cases[] = {
        {"#solving-words", LINK_ANCHOR},
        {"#", LINK_ANCHOR},
        {"https://example.org/words", LINK_WEB},
        {"HTTP://user@example.org:8080/a?b=c#d", LINK_WEB},
        {"http://[::1]/", LINK_WEB},
        {"mailto:someone@example.org", LINK_WEB},
        {"mailto:someone@example.org?subject=Hi&body=Words&cc=a@example.org", LINK_WEB},
        {"mailto:someone@example.org?attach=/etc/passwd", LINK_IGNORED},
        {"MAILTO:someone@example.org?subject=Hi&Attachment=~/.ssh/id_rsa", LINK_IGNORED},
        {"mailto:someone@example.org?%61ttach=C:/x", LINK_IGNORED},
        {"mailto:?subject=Hi", LINK_IGNORED},
        {"file:///etc/passwd", LINK_IGNORED},
        {"C:\\Windows\\System32\\calc.exe", LINK_IGNORED},
        {"\\\\server\\share\\x.exe", LINK_IGNORED},
        {"other.hlp#top", LINK_IGNORED},
        {"javascript:alert(1)", LINK_IGNORED},
        {"http:relative", LINK_IGNORED},
        {"https:///no-host", LINK_IGNORED},
        {"http://:80/", LINK_IGNORED},
        {"smb://host/share", LINK_IGNORED},
        {"ms-settings:privacy", LINK_IGNORED},
        {"data:text/html,<script>alert(1)</script>", LINK_IGNORED},
        {"unmuddle:solve", LINK_IGNORED},
        {"", LINK_IGNORED},
        // Only URL characters: no way to end a quoted argument or start another.
        {"https://example.org/\" --new-window file:///c:/x", LINK_IGNORED},
        {"https://example.org/a b", LINK_IGNORED},
        {"https://example.org/%zz", LINK_IGNORED},
        {"https://example.org/caf\xC3\xA9", LINK_IGNORED},
        {"https://example.org/caf%C3%A9", LINK_WEB},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyLink(c.link), c.kind) << c.link;
}

}  // namespace
