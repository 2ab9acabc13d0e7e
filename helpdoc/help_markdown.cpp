// Reads a help file's Markdown into blocks of styled text, in one pass over
// the lines and one over each block's text: every search ahead is either
// bounded or answered from a table made once per block, so no input makes
// the work grow faster than its length.
#include "help_markdown.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>

namespace helpdoc {

namespace {

const int TAB_STOP = 4;
const int CODE_INDENT = 4;           // columns that make a line code, past its list's content
const size_t MOST_LINK_PARENS = 32;  // nested parentheses in a link target
const size_t MOST_TABLE_COLUMNS = 64;
// ParseHelpMarkdown puts these three bytes in place of each NUL.
const char REPLACEMENT_CHARACTER[] = "\xEF\xBF\xBD";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiPunct(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimRight(s);
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

// ---- Inline text: emphasis, code, links ----

class InlineReader {
public:
    // Keeps only a view of the text, which must outlive the reader. The links go on the end of the
    // caller's list, so a span's link number counts across the whole document and not just this
    // block.
    InlineReader(std::string_view text, std::vector<std::string> *links) : s_(text), links_(links)
    {
    }
    std::vector<Span> Read();

private:
    void Emit(std::string_view text, unsigned extraStyle = 0);
    void TrimEnd();
    void EmitBreak(bool hard);
    size_t RunLength(size_t i) const;
    bool TryLink(size_t i, bool image);
    size_t TryAutolink(size_t i);
    void Delimiters(size_t i, size_t length);
    size_t CodeSpan(size_t i, size_t length);
    static bool TakeDestination(std::string_view s, size_t *i, std::string *dest);

    std::string_view s_;
    std::vector<std::string> *links_;
    std::vector<Span> spans_;
    bool bold_ = false, italic_ = false;
    // The character that opened each style; only a run of the same one closes it, so "*a_" does
    // not end its italics at the '_'.
    char boldChar_ = 0, italicChar_ = 0;
    int link_ = -1;                  // the link whose text is being read
    size_t linkTextEnd_ = SIZE_MAX;  // its ']'
    size_t linkEnd_ = 0;             // just past its ')'
    std::vector<size_t> nextClose_;  // the first ']' at or after each place
    // The last '*' and '_' in the text, SIZE_MAX when there is none. Delimiters opens a style only
    // if one of these lies beyond the run.
    size_t lastStar_ = SIZE_MAX, lastUnderscore_ = SIZE_MAX;
    std::vector<size_t> runStart_, runNext_;  // backtick runs, and the next run as long as each
    // Only moves forward, which holds because Read calls CodeSpan with ever larger positions.
    size_t runCursor_ = 0;
};

// Text with the style and link of the last span is added to that span, so Read can emit one
// character at a time and still give one span for each stretch of equal style.
void InlineReader::Emit(std::string_view text, unsigned extraStyle)
{
    if (text.empty())
        return;
    const unsigned style =
        (bold_ ? unsigned(STYLE_BOLD) : 0u) | (italic_ ? unsigned(STYLE_ITALIC) : 0u) | extraStyle;
    if (!spans_.empty() && spans_.back().style == style && spans_.back().link == link_)
        spans_.back().text.append(text.data(), text.size());
    else
        spans_.push_back(Span{std::string(text), style, link_});
}

// Drops spaces and tabs from the end, through as many spans as they fill. It stops at a code span,
// whose spaces are content.
void InlineReader::TrimEnd()
{
    while (!spans_.empty() && !(spans_.back().style & STYLE_CODE)) {
        std::string &t = spans_.back().text;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.pop_back();
        if (!t.empty())
            break;
        spans_.pop_back();
    }
}

// A break before any text is dropped, so a block does not start with one. The spaces before the
// break go first, among them the two that made it a hard one.
void InlineReader::EmitBreak(bool hard)
{
    TrimEnd();
    if (!spans_.empty())
        Emit(hard ? "\n" : " ");
}

size_t InlineReader::RunLength(size_t i) const
{
    size_t j = i;
    while (j < s_.size() && s_[j] == s_[i])
        ++j;
    return j - i;
}

// A link's target, from *i: <...> or a run without spaces and with balanced
// parentheses, escapes taken out.
bool InlineReader::TakeDestination(std::string_view s, size_t *i, std::string *dest)
{
    size_t j = *i;
    // The bound keeps a failed try from reading the rest of a long text, which would add up over
    // many '['. The 2 leaves room for the angle brackets.
    const size_t limit = std::min(s.size(), j + MOST_LINK_BYTES + 2);
    if (j < s.size() && s[j] == '<') {
        for (++j; j < limit && s[j] != '>'; ++j) {
            if (s[j] == '\n' || s[j] == '<')
                return false;
            if (s[j] == '\\' && j + 1 < limit && IsAsciiPunct(s[j + 1]))
                ++j;
            *dest += s[j];
        }
        // No '>' within the bound. On a false return *dest may be partly written, so the caller
        // has to drop it, as TryLink does with its local copy.
        if (j >= limit)
            return false;
        *i = j + 1;
        return true;
    }
    size_t depth = 0;
    for (; j < limit; ++j) {
        const char c = s[j];
        if (IsSpace(c) || (unsigned char)c < 0x20)
            break;
        if (c == '(' && ++depth > MOST_LINK_PARENS)
            return false;
        // At depth 0 the ')' is the link's own and ends the target: from "a(b)c)" this takes
        // "a(b)c" and leaves *i at the last ')'.
        if (c == ')') {
            if (depth == 0)
                break;
            --depth;
        }
        // The escaped character is added without passing the tests above, so "\)" neither ends the
        // target nor changes the depth.
        if (c == '\\' && j + 1 < limit && IsAsciiPunct(s[j + 1]))
            ++j;
        *dest += s[j];
    }
    // Stopping at the bound with text left means the target is too long. Stopping at the end of
    // the text is left to TryLink, which then finds no ')'.
    if (j >= limit && j < s.size())
        return false;
    *i = j;
    return depth == 0 && dest->size() <= MOST_LINK_BYTES;
}

// Checks the whole "[text](target "title")" ahead without emitting anything. On success it only
// sets link_, linkTextEnd_ and linkEnd_; Read then goes through the text as usual and jumps over
// the target once it reaches the ']'. On failure nothing has changed and the '[' is shown as text.
bool InlineReader::TryLink(size_t i, bool image)
{
    const size_t open = image ? i + 1 : i;
    // Links do not nest: a '[' inside the text of a link or image is plain text. nextClose_ has
    // one entry more than the text has characters, so open + 1 may equal the size.
    if (link_ >= 0 || linkTextEnd_ != SIZE_MAX || open + 1 > s_.size())
        return false;
    // Looked up and not searched for, so a text of many '[' takes no longer than its length.
    // Without a later ']' this is the text's size, which the next test turns away.
    const size_t close = nextClose_[open + 1];
    if (close + 1 >= s_.size() || s_[close + 1] != '(')
        return false;
    size_t j = close + 2;
    auto skipSpaces = [&] {
        while (j < s_.size() && IsSpace(s_[j]))
            ++j;
    };
    skipSpaces();
    std::string dest;
    if (j < s_.size() && s_[j] != ')' && !TakeDestination(s_, &j, &dest))
        return false;
    const size_t beforeTitle = j;
    skipSpaces();
    // A title needs white space between it and the target. It is read only to find where it ends;
    // its text is not kept.
    if (j < s_.size() && j > beforeTitle && (s_[j] == '"' || s_[j] == '\'' || s_[j] == '(')) {
        const char end = s_[j] == '(' ? ')' : s_[j];
        const size_t limit = std::min(s_.size(), j + MOST_LINK_BYTES);
        for (++j; j < limit && s_[j] != end; ++j)
            if (s_[j] == '\\' && j + 1 < limit)
                ++j;
        if (j >= limit)
            return false;
        ++j;
        skipSpaces();
    }
    if (j >= s_.size() || s_[j] != ')')
        return false;
    // An image adds no link: link_ stays -1 and its text between the brackets is shown as ordinary
    // text.
    if (!image) {
        link_ = int(links_->size());
        links_->push_back(dest);
    }
    linkTextEnd_ = close;
    linkEnd_ = j + 1;
    return true;
}

// <scheme:...>, shown as its own text. Returns where reading goes on, or 0.
size_t InlineReader::TryAutolink(size_t i)
{
    // Within a link's text this would overwrite link_, so it is refused there. 0 can mean failure
    // because a success returns at least i + 1.
    if (link_ >= 0 || linkTextEnd_ != SIZE_MAX)
        return 0;
    size_t j = i + 1;
    const size_t limit = std::min(s_.size(), i + 1 + MOST_LINK_BYTES);
    if (j >= limit || !((s_[j] >= 'a' && s_[j] <= 'z') || (s_[j] >= 'A' && s_[j] <= 'Z')))
        return 0;
    while (j < limit && (IsAsciiAlnum(s_[j]) || s_[j] == '+' || s_[j] == '.' || s_[j] == '-'))
        ++j;
    // The scheme must have 2 to 32 characters: for "<http:" at i, j - i - 1 is 4.
    if (j - i - 1 < 2 || j - i - 1 > 32 || j >= limit || s_[j] != ':')
        return 0;
    while (j < limit && s_[j] != '>' && s_[j] != '<' && !IsSpace(s_[j]) &&
           (unsigned char)s_[j] >= 0x20)
        ++j;
    if (j >= limit || s_[j] != '>')
        return 0;
    const std::string_view url = s_.substr(i + 1, j - i - 1);
    // Set for this one Emit and then cleared, as an autolink has no later end for Read to watch
    // for.
    link_ = int(links_->size());
    links_->push_back(std::string(url));
    Emit(url);
    link_ = -1;
    return j + 1;
}

// A run of * or _: closes what it can, opens what a later run of the same
// character could close, and shows the rest.
void InlineReader::Delimiters(size_t i, size_t length)
{
    const char c = s_[i];
    const char before = i > 0 ? s_[i - 1] : ' ';
    const char after = i + length < s_.size() ? s_[i + length] : ' ';
    // An '_' between letters or digits neither opens nor closes, so "snake_case" stays as written;
    // a '*' in the same place can do both. The ends of the text count as spaces.
    const bool canOpen = !IsSpace(after) && !(c == '_' && IsAsciiAlnum(before));
    const bool canClose = !IsSpace(before) && !(c == '_' && IsAsciiAlnum(after));
    const size_t last = c == '*' ? lastStar_ : lastUnderscore_;
    // Without a later character of the same kind nothing could close the style, and it would run
    // to the end of the block.
    const bool closerLater = last != SIZE_MAX && last >= i + length;
    size_t left = length;
    while (left > 0) {
        // Closing is tried before opening, and pairs before single characters. "***a***" turns on
        // bold with two and italic with one, then the last run turns them off in the same order,
        // and no '*' is left to show.
        if (canClose && bold_ && boldChar_ == c && left >= 2) {
            bold_ = false;
            left -= 2;
        } else if (canClose && italic_ && italicChar_ == c) {
            italic_ = false;
            left -= 1;
        } else if (canOpen && closerLater && left >= 2 && !bold_) {
            bold_ = true;
            boldChar_ = c;
            left -= 2;
        } else if (canOpen && closerLater && !italic_) {
            italic_ = true;
            italicChar_ = c;
            left -= 1;
        } else {
            break;
        }
    }
    // The unused characters are shown in the style that holds after the changes above.
    Emit(s_.substr(i + length - left, left));
}

// A code span from the run of `length` backticks at i, or the run shown as
// it is when no run as long follows. Returns where reading goes on.
size_t InlineReader::CodeSpan(size_t i, size_t length)
{
    // Runs passed over inside a link target or an earlier code span are skipped here. As the
    // cursor never goes back, all calls together cost one walk over the table.
    while (runCursor_ < runStart_.size() && runStart_[runCursor_] < i)
        ++runCursor_;
    const bool known = runCursor_ < runStart_.size() && runStart_[runCursor_] == i;
    const size_t next = known ? runNext_[runCursor_] : SIZE_MAX;
    // A closing run beyond the link's ']' is not used, or the code would swallow the end of the
    // link and Read would miss it.
    if (next == SIZE_MAX || (linkTextEnd_ != SIZE_MAX && runStart_[next] > linkTextEnd_)) {
        Emit(s_.substr(i, length));
        return i + length;
    }
    std::string code(s_.substr(i + length, runStart_[next] - i - length));
    std::replace(code.begin(), code.end(), '\n', ' ');
    // One space comes off each end, so code holding a backtick can be written: "`` ` ``" gives
    // "`". Code of spaces alone is kept whole.
    if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
        code.find_first_not_of(' ') != std::string::npos)
        code = code.substr(1, code.size() - 2);
    Emit(code, STYLE_CODE);
    return runStart_[next] + length;
}

// First fills the tables that answer searches ahead, then walks the text once, with each branch
// moving i past what it has used. The tables are built from the raw text, so a '*' inside code or
// after a backslash still counts as a later one. Meant for one call on each reader.
std::vector<Span> InlineReader::Read()
{
    const size_t n = s_.size();
    nextClose_.assign(n + 1, n);
    // Going backwards, the first '*' or '_' met is the last one in the text, and the nearest ']'
    // after each place is already known.
    for (size_t k = n; k-- > 0;) {
        nextClose_[k] = s_[k] == ']' ? k : nextClose_[k + 1];
        if (s_[k] == '*' && lastStar_ == SIZE_MAX)
            lastStar_ = k;
        if (s_[k] == '_' && lastUnderscore_ == SIZE_MAX)
            lastUnderscore_ = k;
    }
    for (size_t k = 0; k < n;) {
        // A backslash hides the character after it, so an escaped backtick starts no run.
        if (s_[k] == '\\') {
            k += 2;
        } else if (s_[k] == '`') {
            runStart_.push_back(k);
            k += RunLength(k);
        } else {
            ++k;
        }
    }
    runNext_.assign(runStart_.size(), SIZE_MAX);
    // From the back, the map holds the nearest later run of each length. With runs of 1, 2 and 1
    // backticks, the first gets index 2 as its next and the others get none.
    std::unordered_map<size_t, size_t> laterRunOfLength;
    for (size_t r = runStart_.size(); r-- > 0;) {
        const size_t length = RunLength(runStart_[r]);
        auto found = laterRunOfLength.find(length);
        if (found != laterRunOfLength.end())
            runNext_[r] = found->second;
        laterRunOfLength[length] = r;
    }

    static const struct {
        const char *name;
        const char *text;
    } ENTITIES[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
    size_t i = 0;
    while (i < n) {
        // Past the link's text: drop the link and go on after its ')'. The test is >= because an
        // escape takes two characters and can step over the ']' itself.
        if (i >= linkTextEnd_) {
            link_ = -1;
            linkTextEnd_ = SIZE_MAX;
            i = linkEnd_;
            continue;
        }
        const char c = s_[i];
        if (c == '\\' && i + 1 < n && IsAsciiPunct(s_[i + 1])) {
            Emit(s_.substr(i + 1, 1));
            i += 2;
        } else if (c == '\\' && i + 1 < n && s_[i + 1] == '\n') {
            EmitBreak(true);
            i += 2;
            while (i < n && (s_[i] == ' ' || s_[i] == '\t'))
                ++i;
        } else if (c == '\n') {
            // Two spaces before the line's end make a hard break; otherwise the two lines are
            // joined with one space. White space at the start of the next line is dropped.
            EmitBreak(i >= 2 && s_[i - 1] == ' ' && s_[i - 2] == ' ');
            ++i;
            while (i < n && (s_[i] == ' ' || s_[i] == '\t'))
                ++i;
        } else if (c == '`') {
            i = CodeSpan(i, RunLength(i));
        } else if (c == '*' || c == '_') {
            const size_t length =
                std::min(RunLength(i), linkTextEnd_ != SIZE_MAX ? linkTextEnd_ - i : SIZE_MAX);
            Delimiters(i, length);
            i += length;
        } else if (c == '[' && TryLink(i, false)) {
            // Only the '[' is passed; the text after it is read by this same loop, so it can have
            // styles and code of its own.
            ++i;
        } else if (c == '!' && i + 1 < n && s_[i + 1] == '[' && TryLink(i, true)) {
            i += 2;
        } else if (size_t end = c == '<' ? TryAutolink(i) : 0) {
            i = end;
        } else {
            size_t taken = 0;
            // An '&' that starts none of the listed entities is shown as it is.
            if (c == '&')
                for (const auto &entity : ENTITIES)
                    if (s_.substr(i).substr(0, strlen(entity.name)) == entity.name) {
                        Emit(entity.text);
                        taken = strlen(entity.name);
                        break;
                    }
            if (taken == 0) {
                Emit(s_.substr(i, 1));
                taken = 1;
            }
            i += taken;
        }
    }
    TrimEnd();
    return spans_;
}

// ---- Blocks ----

Block MakeBlock(BlockKind kind, int level)
{
    Block block;
    block.kind = kind;
    block.level = level;
    return block;
}

// The views point into the text given to BlockReader, so a Line is good only as long as that text
// is.
struct Line {
    std::string_view text;  // without its line ending
    int indent;             // columns of leading white space, tabs to stops of 4
    std::string_view rest;  // after that white space
    bool blank;
};

Line MakeLine(std::string_view text)
{
    Line line{text, 0, text, false};
    size_t i = 0;
    // A tab goes on to the next stop: two spaces and a tab give an indent of 4, not 6.
    for (; i < text.size() && (text[i] == ' ' || text[i] == '\t'); ++i)
        line.indent = text[i] == '\t' ? (line.indent / TAB_STOP + 1) * TAB_STOP : line.indent + 1;
    line.rest = text.substr(i);
    line.blank = TrimRight(line.rest).empty();
    return line;
}

// The text after the first `columns` columns of the line's indentation.
std::string_view Unindent(const Line &line, int columns)
{
    int column = 0;
    size_t i = 0;
    while (i < line.text.size() && column < columns &&
           (line.text[i] == ' ' || line.text[i] == '\t')) {
        // A tab that crosses the wanted column is taken whole: removing 2 columns from a line that
        // starts with a tab removes the tab.
        column = line.text[i] == '\t' ? (column / TAB_STOP + 1) * TAB_STOP : column + 1;
        ++i;
    }
    return line.text.substr(i);
}

// 1 to 6 for an ATX heading ("## Title"), else 0; *content is its text.
int AtxHeading(std::string_view rest, std::string_view *content)
{
    size_t level = 0;
    while (level < rest.size() && rest[level] == '#')
        ++level;
    // "#Title" without a blank is no heading, and seven marks are none either. *content is left
    // alone when this returns 0.
    if (level == 0 || level > 6 ||
        (level < rest.size() && rest[level] != ' ' && rest[level] != '\t'))
        return 0;
    std::string_view text = Trim(rest.substr(level));
    size_t hashes = text.size();
    while (hashes > 0 && text[hashes - 1] == '#')
        --hashes;
    // Closing marks go only if a blank stands before them: "## A ##" gives "A", while "## C#"
    // keeps its "C#". A text of nothing but marks is an empty heading.
    if (hashes == 0)
        text = std::string_view();
    else if (hashes < text.size() && (text[hashes - 1] == ' ' || text[hashes - 1] == '\t'))
        text = TrimRight(text.substr(0, hashes));
    *content = text;
    return int(level);
}

// Three or more of one of these characters, with blanks allowed between them: "---" and "* * *"
// are rules, "--" and "-*-" are not.
bool IsRule(std::string_view rest)
{
    rest = TrimRight(rest);
    if (rest.empty() || (rest[0] != '-' && rest[0] != '*' && rest[0] != '_'))
        return false;
    int count = 0;
    for (char c : rest) {
        if (c == rest[0])
            ++count;
        else if (c != ' ' && c != '\t')
            return false;
    }
    return count >= 3;
}

// A line of only c (and trailing space): a setext underline.
bool IsUnderline(std::string_view rest, char c)
{
    rest = TrimRight(rest);
    return !rest.empty() && rest.find_first_not_of(c) == std::string_view::npos;
}

struct ListMarker {
    bool found = false;
    std::string marker;     // "3." for a numbered item, empty for a bullet
    int width = 0;          // columns from the marker to the item's text
    std::string_view text;  // the item's first line
};

ListMarker FindListMarker(std::string_view rest)
{
    ListMarker m;
    size_t i = 0;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*')) {
        i = 1;
    } else {
        // At most nine digits are read, so with a tenth the character at i is a digit and the line
        // is no item.
        while (i < rest.size() && i < 9 && rest[i] >= '0' && rest[i] <= '9')
            ++i;
        if (i == 0 || i >= rest.size() || (rest[i] != '.' && rest[i] != ')'))
            return m;
        m.marker = std::string(rest.substr(0, i + 1));
        ++i;
    }
    // The marker needs a blank or the line's end after it, so "-5" and "3.5 litres" are text.
    if (i < rest.size() && rest[i] != ' ' && rest[i] != '\t')
        return m;
    size_t spaces = 0;
    while (i + spaces < rest.size() && (rest[i + spaces] == ' ' || rest[i + spaces] == '\t'))
        ++spaces;
    m.found = true;
    m.text = rest.substr(i + spaces);
    // "-   a" gives 1 + 3 = 4 and "10. x" gives 3 + 1 = 4. With more than four blanks, or no text
    // at all, just one blank is counted, so later lines need less indentation to belong to the
    // item.
    m.width = int(i) + (spaces >= 1 && spaces <= 4 && !m.text.empty() ? int(spaces) : 1);
    return m;
}

// The cells of a table row, outer pipes dropped; a '|' after a backslash
// stays in its cell.
std::vector<std::string_view> SplitCells(std::string_view row)
{
    // "a|b" and "|a|b|" give the same two cells, and an empty row gives one empty cell. A
    // backslash before a '|' stays in the cell, where InlineReader takes it out.
    row = Trim(row);
    if (!row.empty() && row[0] == '|')
        row.remove_prefix(1);
    if (!row.empty() && row.back() == '|' && !(row.size() >= 2 && row[row.size() - 2] == '\\'))
        row.remove_suffix(1);
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t i = 0; i <= row.size(); ++i) {
        if (i < row.size() && row[i] == '\\') {
            ++i;
        } else if (i == row.size() || row[i] == '|') {
            cells.push_back(Trim(row.substr(start, std::min(i, row.size()) - start)));
            start = i + 1;
        }
    }
    return cells;
}

// Each cell must be dashes with an optional ':' at either end, so "--|:-:" gives 2 columns. The
// colons are accepted but not reported. *columns is set only when every cell fits.
bool IsDelimiterRow(std::string_view row, size_t *columns)
{
    if (row.find('|') == std::string_view::npos && row.find('-') == std::string_view::npos)
        return false;
    const std::vector<std::string_view> cells = SplitCells(row);
    for (std::string_view cell : cells) {
        if (!cell.empty() && cell.front() == ':')
            cell.remove_prefix(1);
        if (!cell.empty() && cell.back() == ':')
            cell.remove_suffix(1);
        if (cell.empty() || cell.find_first_not_of('-') != std::string_view::npos)
            return false;
    }
    *columns = cells.size();
    return !cells.empty();
}

// Turns lines into blocks in order. ReadLine takes one line and decides by the state that earlier
// lines left: an open fence, indented code, a table, or a paragraph or list item still collecting
// text. Flush and FlushCode turn what was collected into a block. The text given to the
// constructor must outlive the reader, since the lines are views of it.
class BlockReader {
public:
    explicit BlockReader(std::string_view text);
    Document Read();

private:
    void ReadLine(size_t index);
    void Flush();
    void FlushCode();
    int ContainerColumn() const { return lists_.empty() ? 0 : lists_.back(); }
    std::vector<Span> Inline(std::string_view text)
    {
        return InlineReader(text, &doc_.links).Read();
    }
    void AddTableRow(std::string_view row, bool header);

    std::vector<Line> lines_;
    Document doc_;
    // "- a" followed by "  - b" gives 2 and 4. A line belongs to the lists whose column its
    // indentation reaches.
    std::vector<int> lists_;  // the text column of each open list's current item
    bool open_ = false;       // a paragraph or list item is collecting lines
    Block pending_;
    std::string pendingText_;
    bool lastBlank_ = false;
    bool inFence_ = false, inCode_ = false;
    char fenceChar_ = 0;
    size_t fenceLength_ = 0;
    int fenceIndent_ = 0, codeIndent_ = 0, codeLevel_ = 0;
    std::string code_;
    // Blank lines are held back until more code follows, so those after the last line of code do
    // not become part of it.
    size_t codeBlankLines_ = 0;
    bool inTable_ = false;
    // Set by ReadLine when it has used the line after its own; Read then passes over that line.
    bool skipNext_ = false;
    size_t tableColumns_ = 0;
    int tables_ = 0;
};

BlockReader::BlockReader(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines_.push_back(MakeLine(text.substr(start, end - start)));
        // "\r\n" counts as one line ending, and a lone '\r' or '\n' as one each. A line ending at
        // the very end adds no empty line.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
}

void BlockReader::Flush()
{
    if (!open_)
        return;
    open_ = false;
    // Styles are read only once all lines are collected, because emphasis, code or a link may
    // start on one line and end on another.
    pending_.spans = Inline(pendingText_);
    doc_.blocks.push_back(std::move(pending_));
    // pending_ was moved from, so it gets a fresh Block before the next one is started.
    pending_ = Block();
    pendingText_.clear();
}

// Serves fenced and indented code alike. Line ends at the end are dropped, and an empty fence
// still gives a block, with no spans. Harmless to call when no code is open.
void BlockReader::FlushCode()
{
    if (!inCode_ && !inFence_)
        return;
    Block block = MakeBlock(BLOCK_CODE, codeLevel_);
    while (!code_.empty() && code_.back() == '\n')
        code_.pop_back();
    if (!code_.empty())
        block.spans.push_back(Span{code_, STYLE_CODE, -1});
    doc_.blocks.push_back(std::move(block));
    code_.clear();
    inCode_ = inFence_ = false;
    codeBlankLines_ = 0;
}

void BlockReader::AddTableRow(std::string_view row, bool header)
{
    Block block = MakeBlock(BLOCK_TABLE_ROW, 0);
    block.header = header;
    block.table = tables_ - 1;
    std::vector<std::string_view> cells = SplitCells(row);
    // Every row gets the header's number of cells: a short row is filled with empty ones, and in a
    // table of two columns the "c" of "a|b|c" is dropped.
    cells.resize(tableColumns_);
    for (std::string_view cell : cells)
        block.cells.push_back(Inline(cell));
    doc_.blocks.push_back(std::move(block));
}

// The order of the tests decides what a line is. Open code and tables come first, then indented
// code, underline, heading, fence, rule, list item and table header; what is left is paragraph
// text. A branch that starts a block cuts lists_ to the depth of its line, which ends the deeper
// lists.
void BlockReader::ReadLine(size_t index)
{
    const Line &line = lines_[index];
    if (inFence_) {
        const std::string_view rest = TrimRight(line.rest);
        // The closing line needs at least as many of the fence's character and nothing else, so a
        // "```" inside a "````" fence is content.
        if (line.indent < CODE_INDENT && rest.size() >= fenceLength_ &&
            rest.find_first_not_of(fenceChar_) == std::string_view::npos) {
            FlushCode();
        } else {
            // Takes off as much indentation as the opening line had, so code keeps only what it
            // has beyond its fence.
            code_.append(Unindent(line, fenceIndent_));
            code_ += '\n';
        }
        return;
    }
    if (line.blank) {
        // A blank line ends the paragraph or item but leaves lists_ alone, so an indented line
        // after it can still belong to the item.
        Flush();
        inTable_ = false;
        if (inCode_)
            ++codeBlankLines_;
        lastBlank_ = true;
        return;
    }
    if (inCode_) {
        if (line.indent >= codeIndent_) {
            code_.append(codeBlankLines_, '\n');
            codeBlankLines_ = 0;
            code_.append(Unindent(line, codeIndent_));
            code_ += '\n';
            return;
        }
        // A line with less indentation ends the code and is then read on as an ordinary line.
        FlushCode();
    }
    if (inTable_) {
        if (line.indent < ContainerColumn() + CODE_INDENT &&
            line.rest.find('|') != std::string_view::npos) {
            AddTableRow(line.rest, false);
            return;
        }
        inTable_ = false;
    }

    // True when a paragraph or item is open with no blank line before this one, so that plain text
    // goes on with it even if indented less.
    const bool lazy = open_ && !lastBlank_;
    lastBlank_ = false;
    // How deep in the open lists this line sits, by its indentation.
    size_t depth = 0;
    // With list columns 2 and 4, a line indented by 3 has depth 1 and container column 2.
    while (depth < lists_.size() && lists_[depth] <= line.indent)
        ++depth;
    const int container = depth == 0 ? 0 : lists_[depth - 1];
    if (line.indent - container >= CODE_INDENT) {
        // Deep indentation cannot break into open text; such a line is more of the paragraph and
        // not code.
        if (lazy) {
            pendingText_ += '\n';
            pendingText_.append(line.rest);
        } else {
            lists_.resize(depth);
            inCode_ = true;
            codeIndent_ = container + CODE_INDENT;
            codeLevel_ = int(depth);
            code_.append(Unindent(line, codeIndent_));
            code_ += '\n';
        }
        return;
    }

    const std::string_view rest = line.rest;
    std::string_view headingText;
    // Tested before IsRule, or the "---" under a title would become a rule. Under a list item it
    // is not an underline, so there "---" is a rule.
    if (open_ && pending_.kind == BLOCK_PARAGRAPH && lazy &&
        (IsUnderline(rest, '=') || IsUnderline(rest, '-'))) {
        pending_.kind = BLOCK_HEADING;
        pending_.level = rest[0] == '=' ? 1 : 2;
        pending_.spans = Inline(TrimRight(pendingText_));
        pending_.anchor = HeadingAnchor(PlainText(pending_.spans));
        open_ = false;
        pendingText_.clear();
        doc_.blocks.push_back(std::move(pending_));
        pending_ = Block();
        return;
    }
    if (const int level = AtxHeading(rest, &headingText)) {
        Flush();
        lists_.resize(depth);
        Block block = MakeBlock(BLOCK_HEADING, level);
        block.spans = Inline(headingText);
        block.anchor = HeadingAnchor(PlainText(block.spans));
        doc_.blocks.push_back(std::move(block));
        return;
    }
    if ((rest.substr(0, 3) == "```" || rest.substr(0, 3) == "~~~")) {
        const size_t length = rest.find_first_not_of(rest[0]);
        // "```a``` b" is a code span within text, so a backtick fence may have no further backtick
        // on its line. For a line of marks alone length is npos, the search finds nothing and the
        // fence is accepted.
        if (rest[0] == '~' || rest.find('`', length) == std::string_view::npos) {
            Flush();
            lists_.resize(depth);
            inFence_ = true;
            fenceChar_ = rest[0];
            fenceLength_ = length == std::string_view::npos ? rest.size() : length;
            fenceIndent_ = line.indent;
            codeLevel_ = int(depth);
            return;
        }
    }
    // Must come before FindListMarker, which would take "* * *" for a list item.
    if (IsRule(rest)) {
        Flush();
        lists_.resize(depth);
        doc_.blocks.push_back(MakeBlock(BLOCK_RULE, int(depth)));
        return;
    }
    const ListMarker marker = FindListMarker(rest);
    // Only an item with text, and of a numbered list only the first, may
    // break into a paragraph: "in\n2024. Then" stays one paragraph.
    const bool interrupts = !lazy || (!marker.text.empty() &&
                                      (pending_.kind == BLOCK_LIST_ITEM || marker.marker.empty() ||
                                       marker.marker == "1." || marker.marker == "1)"));
    // At the deepest level allowed a marker is not read as an item, and the line goes on as text.
    if (marker.found && int(depth) < MOST_LIST_LEVELS && interrupts) {
        Flush();
        lists_.resize(depth);
        // The column where the item's text starts: "  - b" gives 2 + 2 = 4. Later lines indented
        // this far belong to the item.
        lists_.push_back(line.indent + marker.width);
        pending_ = MakeBlock(BLOCK_LIST_ITEM, int(lists_.size()));
        pending_.marker = marker.marker;
        pendingText_ = std::string(marker.text);
        open_ = true;
        return;
    }
    size_t columns = 0;
    // A header is known only by the line after it, which must be a delimiter row with the same
    // number of cells. All of this is tested before any state changes, so a line that fails can
    // still be paragraph text.
    if (rest.find('|') != std::string_view::npos && index + 1 < lines_.size() &&
        IsDelimiterRow(lines_[index + 1].rest, &columns) && SplitCells(rest).size() == columns &&
        columns <= MOST_TABLE_COLUMNS) {
        Flush();
        lists_.resize(depth);
        inTable_ = true;
        tableColumns_ = columns;
        ++tables_;
        AddTableRow(rest, true);
        skipNext_ = true;  // the delimiter row
        return;
    }
    if (lazy) {
        pendingText_ += '\n';
        // Trailing spaces stay in place, since InlineReader needs them to see a hard break.
        pendingText_.append(rest);
        return;
    }
    Flush();
    lists_.resize(depth);
    pending_ = MakeBlock(BLOCK_PARAGRAPH, int(depth));
    pendingText_ = std::string(rest);
    open_ = true;
}

Document BlockReader::Read()
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        ReadLine(i);
        if (skipNext_) {
            skipNext_ = false;
            ++i;
        }
    }
    // The text can end inside a paragraph or an unclosed fence; these calls keep what was
    // collected.
    Flush();
    FlushCode();
    // The document is moved out, so Read works once for each reader.
    return std::move(doc_);
}

}  // namespace

Document ParseHelpMarkdown(std::string_view text)
{
    // Declared outside the if because text may come to point into it, and the reader's lines then
    // do too. The Document holds its own strings and needs neither afterwards.
    std::string cleaned;
    if (text.find('\0') != std::string_view::npos) {
        for (char c : text)
            if (c == '\0')
                cleaned += REPLACEMENT_CHARACTER;
            else
                cleaned += c;
        text = cleaned;
    }
    return BlockReader(text).Read();
}

std::string PlainText(const std::vector<Span> &spans)
{
    std::string text;
    for (const Span &span : spans)
        text += span.text;
    return text;
}

// Escapes the same set of characters that InlineReader takes a backslash off, so the punctuation
// comes back as plain text. Line ends and indentation are not changed.
std::string EscapeMarkdown(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (IsAsciiPunct(c))
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace helpdoc
