// The rules the two help viewers share: heading anchors and links.
#include "help_rules.h"

#include <string.h>

#include <algorithm>

namespace helpdoc {

namespace {

struct CodeRange {
    char32_t first, last;
};
struct LowerRun {
    char32_t first, last;
    int step;    // 1: every code point of the run; 2: every other one
    int offset;  // from a code point to its lower case
};
#include "unicode_tables.inc"

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += char(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

const char32_t NOT_UTF8 = 0xFFFFFFFF;

// The code point that starts at s[*i], moving *i past it; NOT_UTF8 (past
// one byte) for a byte that starts no well-formed one, overlong forms and
// surrogates included.
char32_t NextCodePoint(std::string_view s, size_t *i)
{
    const unsigned char lead = (unsigned char)s[(*i)++];
    if (lead < 0x80)
        return lead;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || *i + length - 1 > s.size())
        return NOT_UTF8;
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 0; k + 1 < length; ++k) {
        const unsigned char next = (unsigned char)s[*i + k];
        if ((next & 0xC0) != 0x80)
            return NOT_UTF8;
        c = (c << 6) | (next & 0x3F);
    }
    static const char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < LEAST[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return NOT_UTF8;
    *i += length - 1;
    return c;
}

void AppendUtf8(std::string *out, char32_t c)
{
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xF0 | (c >> 18));
        *out += char(0x80 | ((c >> 12) & 0x3F));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

// White space as Unicode has it: the ASCII controls that space text, and
// the space, line and paragraph separators.
bool IsWhiteSpace(char32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

template <typename Entry> const Entry *FindRange(const Entry *begin, const Entry *end, char32_t c)
{
    const Entry *at =
        std::upper_bound(begin, end, c, [](char32_t v, const Entry &e) { return v < e.first; });
    return at != begin && c <= (at - 1)->last ? at - 1 : nullptr;
}

char32_t LowerCase(char32_t c)
{
    if (c < 0x80)
        return char32_t(LowerAscii(char(c)));
    const LowerRun *run = FindRange(std::begin(LOWER_CASE), std::end(LOWER_CASE), c);
    return run && (c - run->first) % char32_t(run->step) == 0 ? char32_t(int(c) + run->offset) : c;
}

bool IsLetterOrNumber(char32_t c)
{
    if (c < 0x80)
        return IsAsciiAlnum(char(c));
    return FindRange(std::begin(LETTERS_AND_NUMBERS), std::end(LETTERS_AND_NUMBERS), c) != nullptr;
}

}  // namespace

std::string HeadingAnchor(std::string_view heading)
{
    std::u32string text;
    for (size_t i = 0; i < heading.size();)
        text += NextCodePoint(heading, &i);
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    std::string anchor;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] == NOT_UTF8)
            continue;
        const char32_t c = LowerCase(text[i]);
        if (IsWhiteSpace(c))
            anchor += '-';
        else if (IsLetterOrNumber(c) || c == '-' || c == '_')
            AppendUtf8(&anchor, c);
    }
    return anchor;
}

namespace {

bool IsUrlCharacter(char c)
{
    static const char OTHERS[] = "-._~:/?#[]@!$&'()*+,;=%";
    return IsAsciiAlnum(c) || (c != '\0' && strchr(OTHERS, c) != nullptr);
}

bool HasHost(std::string_view afterScheme)
{
    if (afterScheme.substr(0, 2) != "//")
        return false;
    std::string_view authority = afterScheme.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        const size_t end = authority.find(']');
        return end != std::string_view::npos && end > 1;
    }
    authority = authority.substr(0, authority.find(':'));
    return !authority.empty();
}

bool MailtoIsSafe(std::string_view afterScheme)
{
    afterScheme = afterScheme.substr(0, afterScheme.find('#'));
    const size_t question = afterScheme.find('?');
    if (afterScheme.substr(0, question).empty())
        return false;
    if (question == std::string_view::npos)
        return true;
    std::string_view query = afterScheme.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty())
            continue;
        std::string key = PercentDecode(item.substr(0, item.find('=')));
        std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
        if (key != "cc" && key != "bcc" && key != "subject" && key != "body")
            return false;
    }
    return true;
}

}  // namespace

LinkKind ClassifyLink(std::string_view link)
{
    if (!link.empty() && link[0] == '#')
        return LINK_ANCHOR;
    size_t colon = 0;
    while (colon < link.size() && (IsAsciiAlnum(link[colon]) || link[colon] == '+' ||
                                   link[colon] == '-' || link[colon] == '.'))
        ++colon;
    if (colon == 0 || colon >= link.size() || link[colon] != ':' || !IsAsciiAlnum(link[0]) ||
        (link[0] >= '0' && link[0] <= '9'))
        return LINK_IGNORED;
    for (size_t i = 0; i < link.size(); ++i) {
        if (!IsUrlCharacter(link[i]))
            return LINK_IGNORED;
        if (link[i] == '%' &&
            (i + 2 >= link.size() || HexValue(link[i + 1]) < 0 || HexValue(link[i + 2]) < 0))
            return LINK_IGNORED;
    }
    std::string scheme(link.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), LowerAscii);
    const std::string_view afterScheme = link.substr(colon + 1);
    if ((scheme == "http" || scheme == "https") && HasHost(afterScheme))
        return LINK_WEB;
    if (scheme == "mailto" && MailtoIsSafe(afterScheme))
        return LINK_WEB;
    return LINK_IGNORED;
}

std::string AnchorName(std::string_view link)
{
    if (!link.empty() && link[0] == '#')
        link.remove_prefix(1);
    return PercentDecode(link);
}

}  // namespace helpdoc
