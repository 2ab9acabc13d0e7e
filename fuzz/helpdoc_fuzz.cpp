// Fuzzes helpdoc, the Qt-free help file reader that the Windows viewer draws
// from, and the link rules both viewers take from it: any bytes as a help file.
//
// Properties, beyond surviving in bounded time and memory:
// - every span holds text and names a link that exists; levels, heading
//   anchors and table rows are as the header promises;
// - the text shown is at most a few bytes per input byte;
// - a link is handed to the desktop only when it is http or https with a
//   host, or mailto with no header but cc, bcc, subject and body, and holds
//   nothing a command line could split on;
// - any paragraph's text, escaped and read again, comes back as it was.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fuzz_support.h"
#include "help_markdown.h"

using namespace helpdoc;

namespace {

const size_t MOST_BYTES_SHOWN_PER_BYTE = 3;  // a NUL becomes U+FFFD

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

size_t CheckSpans(const std::vector<Span> &spans, const Document &doc)
{
    size_t shown = 0;
    for (const Span &span : spans) {
        FUZZ_CHECK(!span.text.empty());
        FUZZ_CHECK(span.link >= -1 && span.link < int(doc.links.size()));
        FUZZ_CHECK((span.style & ~unsigned(STYLE_BOLD | STYLE_ITALIC | STYLE_CODE)) == 0);
        shown += span.text.size();
    }
    return shown;
}

void CheckWebLink(const std::string &link)
{
    const std::string lower = Lower(link);
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    FUZZ_CHECK(web || lower.rfind("mailto:", 0) == 0);
    for (unsigned char c : link)
        FUZZ_CHECK(c > ' ' && c < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\' &&
                   c != '^' && c != '`' && c != '{' && c != '|' && c != '}');
    if (web) {
        FUZZ_CHECK(link.size() > lower.find("//") + 2);
        return;
    }
    FUZZ_CHECK(lower.size() > 7 && lower[7] != '?' && lower[7] != '#');
    // Each header's name, its escapes decoded, is a harmless one.
    const size_t query = lower.find('?');
    if (query == std::string::npos || query > lower.find('#'))
        return;
    std::string item;
    for (size_t i = query + 1; i <= lower.size(); ++i) {
        if (i == lower.size() || lower[i] == '&' || lower[i] == '#') {
            std::string name = item.substr(0, item.find('='));
            for (size_t p = name.find('%'); p != std::string::npos; p = name.find('%', p + 1))
                name.replace(p, 3, 1, char(strtol(name.substr(p + 1, 2).c_str(), nullptr, 16)));
            name = Lower(name);
            FUZZ_CHECK(item.empty() || name == "cc" || name == "bcc" || name == "subject" ||
                       name == "body");
            item.clear();
            if (i == lower.size() || lower[i] == '#')
                break;
        } else {
            item += lower[i];
        }
    }
}

// The paragraph's text escaped is read back as the same text.
void CheckEscaping(const std::string &text)
{
    if (text.empty() || text.size() > 4096)
        return;
    for (unsigned char c : text)
        if (c < ' ' || c == 0x7f)
            return;
    if (text.front() == ' ' || text.back() == ' ')
        return;
    const Document again = ParseHelpMarkdown(EscapeMarkdown(text));
    FUZZ_CHECK(again.blocks.size() == 1);
    FUZZ_CHECK(again.blocks[0].kind == BLOCK_PARAGRAPH);
    FUZZ_CHECK(PlainText(again.blocks[0].spans) == text);
    FUZZ_CHECK(again.links.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Document doc = ParseHelpMarkdown(text);

    size_t shown = 0;
    int table = -1;
    size_t columns = 0;
    bool escapingChecked = false;
    for (const Block &block : doc.blocks) {
        shown += CheckSpans(block.spans, doc);
        for (const auto &cell : block.cells)
            shown += CheckSpans(cell, doc);
        switch (block.kind) {
        case BLOCK_HEADING:
            FUZZ_CHECK(block.level >= 1 && block.level <= 6);
            FUZZ_CHECK(block.anchor == HeadingAnchor(PlainText(block.spans)));
            break;
        case BLOCK_LIST_ITEM:
            FUZZ_CHECK(block.level >= 1 && block.level <= MOST_LIST_LEVELS);
            break;
        case BLOCK_TABLE_ROW:
            FUZZ_CHECK(block.cells.size() >= 1);
            if (block.header) {
                FUZZ_CHECK(block.table == table + 1);
                table = block.table;
                columns = block.cells.size();
            }
            FUZZ_CHECK(block.table == table && block.cells.size() == columns);
            break;
        case BLOCK_PARAGRAPH:
            if (!escapingChecked) {
                CheckEscaping(PlainText(block.spans));
                escapingChecked = true;
            }
            [[fallthrough]];
        default:
            FUZZ_CHECK(block.level >= 0 && block.level <= MOST_LIST_LEVELS);
            FUZZ_CHECK(block.kind != BLOCK_RULE || block.spans.empty());
        }
    }
    FUZZ_CHECK(shown <= MOST_BYTES_SHOWN_PER_BYTE * size);
    for (const std::string &link : doc.links) {
        FUZZ_CHECK(link.size() <= MOST_LINK_BYTES);
        if (ClassifyLink(link) == LINK_WEB)
            CheckWebLink(link);
    }
    return 0;
}
