// The help page window: layout of the document's blocks into positioned
// runs of text, painting, scrolling and links. Pictures are not drawn (their
// description is shown); code is not wrapped.
#include "help_view.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "help_file.h"

using namespace helpdoc;

namespace {

// Shows a parsed help document in a child window. On WM_SIZE, Layout turns the blocks into runs of
// text and decorations in page coordinates, with y counted from the top of the document; Paint,
// LinkAt and MoveFocusLink then read those lists and apply scroll_. Scrolling by bar, wheel, key
// or link goes through ScrollTo, and UpdateScrollBar keeps scroll_ in range and the window's text
// equal to the heading in view. A separate status window shows link targets. RegisterHelpView must
// run before CreateHelpView, and the view object lives from WM_NCCREATE to WM_NCDESTROY.
const int MARGIN = 16;     // around the page, as the Linux viewer's
const int INDENT = 24;     // per list level
const int MARKER_GAP = 6;  // between a list marker and its text
const int CELL_PADDING = 4;
const int MIN_COLUMN = 40;
const int WHEEL_LINES = 3;
const size_t MOST_MEASURED = 256;  // characters
const COLORREF TEXT_COLOR = RGB(0x20, 0x20, 0x20);
const COLORREF LINK_COLOR = RGB(0x00, 0x40, 0xC0);
const COLORREF CODE_FILL = RGB(0xF2, 0xF2, 0xF2);
const COLORREF HEADER_FILL = RGB(0xEE, 0xEE, 0xEE);
const COLORREF GRID_COLOR = RGB(0xB0, 0xB0, 0xB0);

// FontKey keeps the style in the bits below this one and the heading from 16 up, so this bit must
// stay clear of both.
const unsigned FONT_UNDERLINE = 8;  // beside the SpanStyle bits

// Text in one font and with one link. x and y are page coordinates, not yet scrolled; link is an
// index into doc_.links, or -1 for plain text.
struct Run {
    int x, y, width, height;  // y and height: the run's own font, on its line
    int font;
    int link;
    std::wstring text;
};

// In the same page coordinates as Run. Paint draws these in list order and before the text, so a
// later one covers an earlier one.
struct Decoration {
    RECT rect;
    COLORREF color;
    bool frame;  // an outline, not a fill
};

class HelpView {
public:
    HelpView(HWND hwnd, Document doc, HWND status)
        : hwnd_(hwnd), doc_(std::move(doc)), status_(status)
    {
    }
    ~HelpView();
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HFONT Font(int key);
    int FontKey(unsigned style, int heading, bool link) const;
    void Layout();
    int LayoutSpans(const std::vector<Span> &spans, int left, int right, int y, int heading,
                    bool header);
    void LayoutTable(size_t first, size_t end, int left, int right, int *y);
    void Paint(HDC dc, const RECT &update);
    void ScrollTo(int y);
    void UpdateScrollBar();
    void UpdateTopHeading();
    int LinkAt(int x, int y) const;
    void Follow(int link);
    void MoveFocusLink(bool forward);
    void SetStatus(const std::wstring &text) { SetWindowTextW(status_, text.c_str()); }
    int LineHeight() { return fontHeight_[FontKey(0, 0, false)] + 4; }

    HWND hwnd_;
    Document doc_;
    HWND status_;
    // Filled on demand by Font. The height and ascent maps have an entry for a key only after Font
    // has been called with it, so layout calls Font before it reads them.
    std::map<int, HFONT> fonts_;
    std::map<int, int> fontHeight_, fontAscent_;
    // Set only while Layout runs. Font uses it when it is there and borrows a DC of its own
    // otherwise, as when Paint asks for a font.
    HDC measure_ = nullptr;  // for layout only
    std::vector<Run> runs_;
    std::vector<Decoration> decorations_;
    std::vector<int> blockTop_;   // per block
    int width_ = 0, height_ = 0;  // of the client area
    // The width the runs were made for. At -1 the first WM_SIZE is sure to lay out the page.
    int laidOutWidth_ = -1;
    int contentHeight_ = 0;
    // The page y at the top of the window: 0 up to contentHeight_ - height_, or 0 when the whole
    // page fits.
    int scroll_ = 0;
    // Indexes into doc_.links, or -1 for none.
    int hoverLink_ = -1, pressedLink_ = -1, focusLink_ = -1;
    std::wstring topHeading_;
};

// Fonts are the only GDI objects kept between messages; brushes, bitmaps and DCs are released
// where they are used.
HelpView::~HelpView()
{
    for (auto &font : fonts_)
        DeleteObject(font.second);
}

// Packs what tells fonts apart into one number: a link in a level 2 heading gives 0 | 8 | 32 = 40.
// Levels above 4 are cut to 4 and share its fonts, which also keeps Font's index into POINTS in
// range.
int HelpView::FontKey(unsigned style, int heading, bool link) const
{
    return int(style & 7) | (link ? FONT_UNDERLINE : 0) | (std::min(heading, 4) << 4);
}

// Makes a font the first time its key is asked for, starting from the user's message font, and
// records its height and ascent. The view keeps ownership, so callers must not delete what they
// get.
HFONT HelpView::Font(int key)
{
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return found->second;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW lf = metrics.lfMessageFont;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    static const int POINTS[] = {10, 18, 14, 12, 11};  // body, then headings 1 to 4 and beyond
    const int heading = key >> 4;
    // A negative height asks for the height of the characters without the leading above them. 10
    // points at 96 dpi give -13.
    lf.lfHeight = -MulDiv(POINTS[heading], dpi, 72);
    lf.lfWeight = (key & STYLE_BOLD) || heading > 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (key & STYLE_ITALIC) ? TRUE : FALSE;
    lf.lfUnderline = (key & FONT_UNDERLINE) ? TRUE : FALSE;
    // Only the face and family change, so code keeps the size, weight and slant set above. The
    // family helps Windows pick another fixed-width font if this one is missing.
    if (key & STYLE_CODE) {
        lstrcpynW(lf.lfFaceName, L"Courier New", LF_FACESIZE);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    }
    HFONT font = CreateFontIndirectW(&lf);
    fonts_[key] = font;
    HDC dc = measure_ ? measure_ : GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    if (!measure_)
        ReleaseDC(hwnd_, dc);
    fontHeight_[key] = tm.tmHeight;
    fontAscent_[key] = tm.tmAscent;
    return font;
}

// Words of the spans placed on lines between left and right from y; returns
// the bottom of the last line.
int HelpView::LayoutSpans(const std::vector<Span> &spans, int left, int right, int y, int heading,
                          bool header)
{
    // A piece knows its x but not its y: that waits until the tallest font on the line is known.
    struct Piece {
        std::wstring text;
        int font, link, x, width;
    };
    // The body font sets the least height of a line, so a line with nothing on it still has one.
    const int bodyFont = FontKey(0, heading, false);
    Font(bodyFont);
    std::vector<Piece> line;
    int x = left, space = 0;  // space: the gap owed before the next word
    // Moves the collected pieces into runs_ and starts the next line. The largest ascent sets a
    // common baseline: with ascents of 13 and 16 on a line at y 100, the runs start at 103 and
    // 100. An empty line takes up height only when always is set, as a newline in the text needs.
    auto finishLine = [&](bool always) {
        if (line.empty() && !always)
            return;
        int ascent = fontAscent_[bodyFont], descent = fontHeight_[bodyFont] - fontAscent_[bodyFont];
        for (const Piece &piece : line) {
            ascent = std::max(ascent, fontAscent_[piece.font]);
            descent = std::max(descent, fontHeight_[piece.font] - fontAscent_[piece.font]);
        }
        for (Piece &piece : line)
            runs_.push_back(Run{piece.x, y + ascent - fontAscent_[piece.font], piece.width,
                                fontHeight_[piece.font], piece.font, piece.link,
                                std::move(piece.text)});
        // In whole numbers: ascent 13 and descent 3 give 16 * 115 / 100 = 18.
        y += (ascent + descent) * 115 / 100;  // a little air between lines
        line.clear();
        x = left;
        space = 0;
    };
    // Stays positive even where deep list levels put left beyond right.
    const int avail = std::max(right - left, 8);
    for (const Span &span : spans) {
        const unsigned style = span.style | (header ? unsigned(STYLE_BOLD) : 0u);
        const int font = FontKey(style, heading, span.link >= 0);
        SelectObject(measure_, Font(font));
        const std::wstring text = Wide(span.text);
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == L'\n') {
                finishLine(true);
                ++i;
                continue;
            }
            // Blanks are not placed, only owed. Several in a row make one gap, the widest of them,
            // and the gap outlives its span, so words in different styles stay apart.
            if (text[i] == L' ' || text[i] == L'\t') {
                SIZE size;
                GetTextExtentPoint32W(measure_, L" ", 1, &size);
                space = std::max<int>(space, size.cx);
                ++i;
                continue;
            }
            // A long word is measured a piece at a time: a line holds far
            // fewer characters than this, and measuring costs its length.
            const size_t limit = std::min(text.size(), i + MOST_MEASURED);
            // A word of 600 characters comes as 256, 256 and 88. No gap is owed between the parts,
            // so they join up on a line.
            size_t end = i;
            while (end < limit && text[end] != L' ' && text[end] != L'\t' && text[end] != L'\n')
                ++end;
            // Takes one character more rather than split a surrogate pair.
            if (end < text.size() && IS_HIGH_SURROGATE(text[end - 1]))
                ++end;
            std::wstring word = text.substr(i, end - i);
            i = end;
            // Goes round again only for a word wider than the line: each pass places a head and
            // leaves the rest in word.
            while (!word.empty()) {
                SIZE size;
                GetTextExtentPoint32W(measure_, word.c_str(), int(word.size()), &size);
                // With left 16 and avail 200, a word of 40 after a gap of 4 at x 180 would reach
                // 224, beyond 216, so it starts a new line.
                if (!line.empty() && x + space + size.cx > left + avail)
                    finishLine(false);
                // Blanks at the start of a line take no width, whether the line was just broken or
                // the text begins with them.
                if (line.empty())
                    space = 0;
                if (size.cx > avail) {
                    // A word wider than the page is broken where it must be.
                    int fit = 0;
                    GetTextExtentExPointW(measure_, word.c_str(), int(word.size()), avail, &fit,
                                          nullptr, &size);
                    // At least one character goes each time, or a column narrower than a letter
                    // would never end the loop. A cut inside a surrogate pair moves back by one,
                    // or forward when the pair comes first.
                    fit = std::max(fit, 1);
                    if (fit < int(word.size()) && IS_HIGH_SURROGATE(word[size_t(fit) - 1]))
                        fit = fit > 1 ? fit - 1 : fit + 1;
                    const std::wstring head = word.substr(0, size_t(fit));
                    GetTextExtentPoint32W(measure_, head.c_str(), int(head.size()), &size);
                    line.push_back(Piece{head, font, span.link, x, int(size.cx)});
                    finishLine(false);
                    word.erase(0, size_t(fit));
                    continue;
                }
                // Words in one style and link are drawn as one piece, spaced
                // as the font spaces them, and a link's underline runs on.
                Piece *last = line.empty() ? nullptr : &line.back();
                if (last && space > 0 && last->font == font && last->link == span.link &&
                    last->x + last->width == x) {
                    last->text += L' ';
                    last->text += word;
                    // The joined text is measured as a whole, since TextOutW will draw it in one
                    // call and its width need not be the sum of the parts.
                    GetTextExtentPoint32W(measure_, last->text.c_str(), int(last->text.size()),
                                          &size);
                    last->width = int(size.cx);
                    x = last->x + last->width;
                    space = 0;
                    word.clear();
                    continue;
                }
                // A new style or link, or text that touches the last piece without a gap, starts a
                // piece of its own. The gap before it is left blank, so no underline runs under
                // it.
                x += space;
                space = 0;
                line.push_back(Piece{word, font, span.link, x, int(size.cx)});
                x += size.cx;
                word.clear();
            }
        }
    }
    finishLine(false);
    return y;
}

// Lays out the rows from first to end - 1, all of one table, and moves *y below them. The first
// row sets the number of columns. Widths are measured over all the rows before any is placed,
// because the rows share them; each row is then as high as its tallest cell.
void HelpView::LayoutTable(size_t first, size_t end, int left, int right, int *y)
{
    const size_t columns = doc_.blocks[first].cells.size();
    std::vector<int> natural(columns, 0);
    for (size_t b = first; b < end; ++b)
        for (size_t c = 0; c < columns && c < doc_.blocks[b].cells.size(); ++c) {
            int width = 0;
            for (const Span &span : doc_.blocks[b].cells[c]) {
                const bool bold = doc_.blocks[b].header || (span.style & STYLE_BOLD);
                SelectObject(measure_, Font(FontKey(span.style | (bold ? unsigned(STYLE_BOLD) : 0u),
                                                    0, span.link >= 0)));
                const std::wstring text = Wide(span.text);
                SIZE size;
                GetTextExtentPoint32W(measure_, text.c_str(), int(text.size()), &size);
                width += size.cx;
            }
            // The width the cell needs on a single line, with padding on both sides and a pixel to
            // spare.
            natural[c] = std::max(natural[c], width + 2 * CELL_PADDING + 1);
        }
    int total = 0;
    for (int w : natural)
        total += w;
    const int avail = right - left;
    std::vector<int> widths(natural);
    // Too wide a table shrinks in proportion, though no column goes below MIN_COLUMN: 600 and 200
    // in 400 pixels become 300 and 100. The product is taken in 64 bits because two large widths
    // could overflow an int.
    if (total > avail && total > 0)
        for (int &w : widths)
            w = std::max(MIN_COLUMN, int((long long)w * avail / total));
    for (size_t b = first; b < end; ++b) {
        const Block &row = doc_.blocks[b];
        blockTop_[b] = *y;
        int x = left, bottom = *y;
        for (size_t c = 0; c < columns; ++c) {
            const int cellBottom =
                LayoutSpans(row.cells[c], x + CELL_PADDING, x + widths[c] - CELL_PADDING,
                            *y + CELL_PADDING, 0, row.header);
            bottom = std::max(bottom, cellBottom + CELL_PADDING);
            x += widths[c];
        }
        if (bottom == *y)
            bottom += LineHeight() + 2 * CELL_PADDING;
        x = left;
        for (size_t c = 0; c < columns; ++c) {
            // One pixel more makes neighbours share a border: two columns of 100 from x 16 span 16
            // to 117 and 116 to 217, and both cover pixel 116.
            const RECT cell = {x, *y, x + widths[c] + 1, bottom + 1};
            // Fills go to the front of the list and outlines to the back. In plain order the next
            // cell's fill would paint over the border it shares with this one.
            if (row.header)
                decorations_.insert(decorations_.begin(), Decoration{cell, HEADER_FILL, false});
            decorations_.push_back(Decoration{cell, GRID_COLOR, true});
            x += widths[c];
        }
        *y = bottom;
    }
    *y += 8;
}

// Rebuilds the runs, decorations, block tops and page height, but only when the width has changed;
// a new height alone moves no text. y runs down the page, and each kind of block adds the space
// below itself.
void HelpView::Layout()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    width_ = client.right;
    height_ = client.bottom;
    if (width_ != laidOutWidth_) {
        laidOutWidth_ = width_;
        runs_.clear();
        decorations_.clear();
        blockTop_.assign(doc_.blocks.size(), 0);
        measure_ = GetDC(hwnd_);
        // In a window narrower than 152 pixels the text is still laid out 120 wide and runs off
        // the right edge.
        const int right = std::max(width_ - MARGIN, MARGIN + 120);
        int y = MARGIN;
        for (size_t b = 0; b < doc_.blocks.size(); ++b) {
            const Block &block = doc_.blocks[b];
            // A block at level 2 starts at 16 + 2 * 24 = 64.
            const int left = MARGIN + block.level * INDENT;
            switch (block.kind) {
            // For a heading, level is its rank: it sets the font and the space above, not an
            // indent.
            case BLOCK_HEADING:
                if (b > 0)
                    y += block.level == 1 ? 20 : block.level == 2 ? 16 : 12;
                blockTop_[b] = y;
                y = LayoutSpans(block.spans, MARGIN, right, y, block.level, false) + 6;
                break;
            case BLOCK_PARAGRAPH:
                blockTop_[b] = y;
                y = LayoutSpans(block.spans, left, right, y, 0, false) + 8;
                break;
            case BLOCK_LIST_ITEM: {
                blockTop_[b] = y;
                // The marker is placed after the text, because it takes its y from the item's
                // first run. With left 64 and a marker 7 wide it starts at 64 - 6 - 7 = 51.
                const size_t firstRun = runs_.size();
                const int bottom = LayoutSpans(block.spans, left, right, y, 0, false);
                const std::wstring marker = block.marker.empty() ? L"\x2022" : Wide(block.marker);
                const int font = FontKey(0, 0, false);
                SelectObject(measure_, Font(font));
                SIZE size;
                GetTextExtentPoint32W(measure_, marker.c_str(), int(marker.size()), &size);
                const int markerY = runs_.size() > firstRun ? runs_[firstRun].y : y;
                runs_.push_back(Run{left - MARKER_GAP - size.cx, markerY, size.cx,
                                    fontHeight_[font], font, -1, marker});
                // An item without text still takes up a line, for its marker.
                y = std::max(bottom, y + LineHeight()) + 4;
                // An indented paragraph counts as part of the list, so the extra space waits until
                // after it.
                const bool listGoesOn = b + 1 < doc_.blocks.size() &&
                                        doc_.blocks[b + 1].level > 0 &&
                                        (doc_.blocks[b + 1].kind == BLOCK_LIST_ITEM ||
                                         doc_.blocks[b + 1].kind == BLOCK_PARAGRAPH);
                if (!listGoesOn)
                    y += 4;  // the list ends: as much air as after a paragraph
                break;
            }
            case BLOCK_CODE: {
                blockTop_[b] = y;
                const int font = FontKey(STYLE_CODE, 0, false);
                SelectObject(measure_, Font(font));
                const int top = y;
                y += CELL_PADDING;
                const std::wstring text =
                    block.spans.empty() ? std::wstring() : Wide(block.spans[0].text);
                size_t start = 0;
                // Runs at least once, so an empty block still shows a box one line high. At the
                // last line end is text.size(), which makes start one more and ends the loop.
                do {
                    size_t end = text.find(L'\n', start);
                    if (end == std::wstring::npos)
                        end = text.size();
                    // A line wider than the box goes on below, broken at a
                    // space if one fits: there is no sideways scrolling.
                    size_t at = start;
                    do {
                        const size_t chunk = std::min(end - at, MOST_MEASURED);
                        SIZE size = {};
                        int fit = 0;
                        GetTextExtentExPointW(measure_, text.c_str() + at, int(chunk),
                                              right - left - 16, &fit, nullptr, &size);
                        size_t take = chunk;
                        // Looks back from the last character that fits for a space, which stays at
                        // the end of the piece so that nothing is lost. With at 0, fit 10 and a
                        // space at index 6, the piece takes 7 characters. Without a space the cut
                        // falls at fit, and at least one character is taken so that the loop moves
                        // on.
                        if (size_t(fit) < chunk) {
                            take = size_t(std::max(fit, 1));
                            size_t space = at + take - 1;
                            while (space > at && text[space] != L' ')
                                --space;
                            if (space > at)
                                take = space + 1 - at;
                        }
                        const std::wstring piece = text.substr(at, take);
                        GetTextExtentPoint32W(measure_, piece.c_str(), int(piece.size()), &size);
                        if (!piece.empty())
                            runs_.push_back(
                                Run{left + 8, y, int(size.cx), fontHeight_[font], font, -1, piece});
                        y += fontHeight_[font];
                        at += take;
                    } while (at < end);
                    start = end + 1;
                } while (start <= text.size());
                y += CELL_PADDING;
                // The box can follow its text into the lists, once its bottom is known, because
                // Paint draws all decorations before any run.
                decorations_.push_back(Decoration{{left, top, right, y}, CODE_FILL, false});
                y += 8;
                break;
            }
            case BLOCK_TABLE_ROW: {
                // Gathers the rows with the same table value, which keeps two tables in a row
                // apart. b then stops on the last of them, and the loop's own step goes past it.
                size_t end = b + 1;
                while (end < doc_.blocks.size() && doc_.blocks[end].kind == BLOCK_TABLE_ROW &&
                       doc_.blocks[end].table == block.table)
                    ++end;
                LayoutTable(b, end, left, right, &y);
                b = end - 1;
                break;
            }
            case BLOCK_RULE:
                blockTop_[b] = y;
                // The line has 8 pixels above it and 8 below, so a rule takes 17 in all.
                y += 8;
                decorations_.push_back(Decoration{{left, y, right, y + 1}, GRID_COLOR, false});
                y += 9;
                break;
            }
        }
        ReleaseDC(hwnd_, measure_);
        // Font tests this pointer, so it must not outlive the DC.
        measure_ = nullptr;
        contentHeight_ = y + MARGIN;
    }
    // Needed on a change of height too, and kept last: showing or hiding the bar changes the
    // client width and sends WM_SIZE, so Layout may be entered again from inside this call.
    UpdateScrollBar();
}

// Brings scroll_ into range before the bar sees it. A page 1000 high in a window of 300 gives the
// range 0 to 999 with a page of 300, so the thumb stops at 700, just where scroll_ does. When the
// page fits, the difference is negative and scroll_ becomes 0.
void HelpView::UpdateScrollBar()
{
    scroll_ = std::max(0, std::min(scroll_, contentHeight_ - height_));
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(contentHeight_ - 1, 0);
    info.nPage = UINT(std::max(height_, 0));
    info.nPos = scroll_;
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    UpdateTopHeading();
}

// Sets the window's text to the last heading whose top is at or above the scroll position, or to
// the first heading while the page stands above it. Stopping early works because block tops only
// grow down the page. The text is set only when it changes, not at each scroll step.
void HelpView::UpdateTopHeading()
{
    std::wstring heading;
    bool first = true;
    for (size_t b = 0; b < doc_.blocks.size(); ++b) {
        if (doc_.blocks[b].kind != BLOCK_HEADING)
            continue;
        if (!first && blockTop_[b] > scroll_ + 1)
            break;
        heading = Wide(PlainText(doc_.blocks[b].spans));
        first = false;
    }
    if (heading != topHeading_) {
        topHeading_ = heading;
        SetWindowTextW(hwnd_, heading.c_str());
    }
}

// y may lie outside the page, since UpdateScrollBar clamps it: SB_BOTTOM simply passes
// contentHeight_. Comparing after the clamp saves a repaint when the page is already at its end.
void HelpView::ScrollTo(int y)
{
    const int old = scroll_;
    scroll_ = y;
    UpdateScrollBar();
    if (scroll_ != old)
        InvalidateRect(hwnd_, nullptr, FALSE);
}

void HelpView::Paint(HDC target, const RECT &update)
{
    // Drawn off screen first, so that scrolling does not flicker.
    const int w = std::max<int>(update.right - update.left, 1),
              h = std::max<int>(update.bottom - update.top, 1);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // Lets the drawing below use page coordinates. With scroll_ 500 and update.top 40, page y 560
    // lands on row 20 of the bitmap.
    SetViewportOrgEx(dc, -update.left, -update.top - scroll_, nullptr);
    const RECT all = {update.left, update.top + scroll_, update.right, update.bottom + scroll_};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    for (const Decoration &d : decorations_) {
        if (d.rect.bottom < all.top || d.rect.top > all.bottom)
            continue;
        HBRUSH brush = CreateSolidBrush(d.color);
        if (d.frame)
            FrameRect(dc, &d.rect, brush);
        else
            FillRect(dc, &d.rect, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> focus;  // one box a line around the focused link
    for (const Run &run : runs_) {
        if (run.y + run.height < all.top || run.y > all.bottom)
            continue;
        SelectObject(dc, Font(run.font));
        SetTextColor(dc, run.link >= 0 ? LINK_COLOR : TEXT_COLOR);
        TextOutW(dc, run.x, run.y, run.text.c_str(), int(run.text.size()));
        // The box shows only while the window has the keyboard, which is why Handle repaints on
        // both focus messages.
        if (run.link >= 0 && run.link == focusLink_ && GetFocus() == hwnd_) {
            const RECT r = {run.x - 1, run.y, run.x + run.width + 1, run.y + run.height};
            if (!focus.empty() && focus.back().top == r.top)
                UnionRect(&focus.back(), &focus.back(), &r);
            else
                focus.push_back(r);
        }
    }
    for (const RECT &r : focus)
        DrawFocusRect(dc, &r);
    // BitBlt maps its source point through the same origin, so this must be reset before 0, 0
    // means the bitmap's corner.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    BitBlt(target, update.left, update.top, w, h, dc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Takes client coordinates, as mouse messages give them, and adds scroll_ to reach the page.
// Returns -1 where there is no link.
int HelpView::LinkAt(int x, int y) const
{
    y += scroll_;
    for (const Run &run : runs_)
        if (run.link >= 0 && x >= run.x && x < run.x + run.width && y >= run.y &&
            y < run.y + run.height)
            return run.link;
    return -1;
}

void HelpView::Follow(int link)
{
    // Also catches the -1 that Enter passes on when no link has the focus.
    if (link < 0 || link >= int(doc_.links.size()))
        return;
    const std::string &target = doc_.links[size_t(link)];
    switch (ClassifyLink(target)) {
    case LINK_ANCHOR: {
        const std::string name = AnchorName(target);
        // The first heading with this anchor wins. If there is none, the page stays where it is.
        for (size_t b = 0; b < doc_.blocks.size(); ++b)
            if (doc_.blocks[b].kind == BLOCK_HEADING && doc_.blocks[b].anchor == name) {
                ScrollTo(blockTop_[b]);
                break;
            }
        SetStatus(L"");
        break;
    }
    case LINK_WEB: {
        const std::wstring url = Wide(target);
        // The result is not a real handle: a value above 32 means success.
        const INT_PTR result = INT_PTR(ShellExecuteW(GetAncestor(hwnd_, GA_ROOT), L"open",
                                                     url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        SetStatus(result > 32 ? L"Opened " + url : L"No program opens this link: " + url);
        break;
    }
    case LINK_IGNORED: SetStatus(L"Help does not open this kind of link: " + Wide(target)); break;
    }
}

// Tab and Shift+Tab: the next link that is drawn, in the page's order,
// scrolled into view.
void HelpView::MoveFocusLink(bool forward)
{
    // Collected from the runs, so a link with no drawn text is left out. A link that wraps has
    // several runs, and sorting by number and removing repeats leaves it in once.
    std::vector<int> order;
    for (const Run &run : runs_)
        if (run.link >= 0 && (order.empty() || order.back() != run.link))
            order.push_back(run.link);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), focusLink_);
    // With no focused link yet, Tab starts at the first and Shift+Tab at the last. Both wrap
    // round: with links 0, 1 and 2, Tab goes from 2 to 0.
    if (at == order.end())
        focusLink_ = forward ? order.front() : order.back();
    else if (forward)
        focusLink_ = at + 1 == order.end() ? order.front() : *(at + 1);
    else
        focusLink_ = at == order.begin() ? order.back() : *(at - 1);
    // Only the link's first run counts. If it is not wholly in view, the page scrolls until it
    // stands MARGIN below the top.
    for (const Run &run : runs_)
        if (run.link == focusLink_) {
            if (run.y < scroll_ || run.y + run.height > scroll_ + height_)
                ScrollTo(run.y - MARGIN);
            break;
        }
    const std::string &target = doc_.links[size_t(focusLink_)];
    SetStatus(ClassifyLink(target) == LINK_ANCHOR ? L"" : Wide(target));
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT HelpView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    // Paint fills the whole update area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_VSCROLL: {
        // wParam holds just 16 bits of the thumb's position, too few for a page above 65,535
        // pixels; nTrackPos has all 32.
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd_, SB_VERT, &info);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(scroll_ - LineHeight()); break;
        case SB_LINEDOWN: ScrollTo(scroll_ + LineHeight()); break;
        // A page step is one line short of the window, so a line stays in view for the reader: 280
        // for a height of 300 and lines of 20. It is never less than one line.
        case SB_PAGEUP: ScrollTo(scroll_ - std::max(height_ - LineHeight(), LineHeight())); break;
        case SB_PAGEDOWN: ScrollTo(scroll_ + std::max(height_ - LineHeight(), LineHeight())); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(contentHeight_); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
        }
        return 0;
    }
    // One notch is a delta of 120, so with lines of 20 it moves 60 pixels. Multiplying before
    // dividing lets a finer wheel's smaller deltas count: 30 still moves 15.
    case WM_MOUSEWHEEL:
        ScrollTo(scroll_ -
                 GET_WHEEL_DELTA_WPARAM(wParam) * WHEEL_LINES * LineHeight() / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN: {
        const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
        switch (wParam) {
        // Scrolling keys are sent on as scroll bar messages, so each step is worked out in one
        // place.
        case VK_UP: SendMessageW(hwnd_, WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_DOWN: SendMessageW(hwnd_, WM_VSCROLL, SB_LINEDOWN, 0); break;
        case VK_PRIOR: SendMessageW(hwnd_, WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessageW(hwnd_, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_SPACE: SendMessageW(hwnd_, WM_VSCROLL, shift ? SB_PAGEUP : SB_PAGEDOWN, 0); break;
        case VK_HOME: SendMessageW(hwnd_, WM_VSCROLL, SB_TOP, 0); break;
        case VK_END: SendMessageW(hwnd_, WM_VSCROLL, SB_BOTTOM, 0); break;
        case VK_TAB: MoveFocusLink(!shift); break;
        case VK_RETURN: Follow(focusLink_); break;
        case VK_ESCAPE: PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0); break;
        case 'W':
        case VK_F4:
            if (control)
                PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0);
            break;
        }
        return 0;
    }
    // In a dialog-style message loop, Tab, Enter, Escape and the arrows would otherwise be taken
    // before WM_KEYDOWN arrives here.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd_, nullptr, FALSE); return 0;
    case WM_MOUSEMOVE: {
        const int link = LinkAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Acts only when the link under the mouse changes, so other status text survives small
        // movements.
        if (link != hoverLink_) {
            hoverLink_ = link;
            const bool local = link < 0 || ClassifyLink(doc_.links[size_t(link)]) == LINK_ANCHOR;
            SetStatus(local ? L"" : Wide(doc_.links[size_t(link)]));
        }
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, hoverLink_ >= 0 ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd_);
        pressedLink_ = LinkAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (pressedLink_ >= 0) {
            focusLink_ = pressedLink_;
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        const int link = LinkAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A link is followed on release, and only if the press was on the same link, so dragging
        // away cancels the click.
        const int pressed = pressedLink_;
        pressedLink_ = -1;
        if (link >= 0 && link == pressed)
            Follow(link);
        return 0;
    }
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Carries two values through the single pointer that CreateWindowExW passes on. It lives on
// CreateHelpView's stack, so it may be read only during WM_NCCREATE.
struct CreateParams {
    Document *doc;
    HWND status;
};

// Ties the view to its window through GWLP_USERDATA. That is null before WM_NCCREATE and after
// WM_NCDESTROY, and messages at those times go to the default procedure.
LRESULT CALLBACK HelpViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HelpView *view = reinterpret_cast<HelpView *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        const CreateParams *params = static_cast<const CreateParams *>(
            reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        // params is const but the document it points to is not, so it can be moved rather than
        // copied.
        view = new HelpView(hwnd, std::move(*params->doc), params->status);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    } else if (message == WM_NCDESTROY) {
        // This is the last message a window gets, so no later one can reach the deleted view.
        delete view;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return view ? view->Handle(message, wParam, lParam)
                : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Returns false when the class cannot be registered, which includes a second call for the same
// instance.
bool RegisterHelpView(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HelpViewProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = HELP_VIEW_CLASS;
    return RegisterClassW(&wc) != 0;
}

// Returns null on failure. The window starts with no size: the parent must resize it, and the
// WM_SIZE that follows lays out the page.
HWND CreateHelpView(HWND parent, int id, Document doc, HWND status)
{
    CreateParams params = {&doc, status};
    // For a child window the menu argument holds the control's id.
    return CreateWindowExW(0, HELP_VIEW_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                           GetModuleHandleW(nullptr), &params);
}
