// The .rc reader and table writer behind unmuddle-rc2table. It knows the
// statements unmuddle.rc uses and rejects everything else by file and line,
// so a layout change that the layer would not understand fails the build.
// Style and id expressions are copied as written: the generated source
// includes <windows.h> and the headers the .rc includes, and lets the
// compiler resolve them. Other included files are read as resource scripts.
// A file named in the .rc (an include or an icon) must lie within the folder
// it is looked for in: absolute paths, "..", device names and anything but
// a regular file are refused, so a hostile .rc reads nothing else.
#include "rc2table.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace {

enum TokenKind { TOK_END, TOK_IDENT, TOK_NUMBER, TOK_STRING, TOK_PUNCT, TOK_DIRECTIVE };

struct Token {
    TokenKind kind;
    std::string text;  // identifier, number or punctuation as written; string value; directive line
    int line;
};

// Thrown at the first fault; caught at the top and turned into the message.
struct RcError : std::runtime_error {
    std::string file;  // filled in by the file's reader when the thrower did not know it
    int line;          // 0: the file as a whole
    RcError(int l, const std::string &message) : std::runtime_error(message), line(l) {}
};

const int MAX_INCLUDE_DEPTH = 16;  // files open at once, the first one counted

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNamePart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNumberPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c));
}

// The source as tokens: comments and white space dropped, a directive kept
// as its whole line, strings unescaped.
class Lexer {
public:
    explicit Lexer(const std::string &src) : src_(src) {}

    std::vector<Token> Run()
    {
        while (i_ < src_.size())
            Step();
        tokens_.push_back({TOK_END, "", line_});
        return std::move(tokens_);
    }

private:
    bool At(size_t ahead, char c) const
    {
        return i_ + ahead < src_.size() && src_[i_ + ahead] == c;
    }

    void Step()
    {
        char c = src_[i_];
        if (c == '\n') {
            ++line_;
            lineStart_ = true;
            ++i_;
        } else if (IsSpace(c)) {
            ++i_;
        } else if (c == '/' && At(1, '*')) {
            SkipBlockComment();
        } else if (c == '/' && At(1, '/')) {
            SkipLineComment();
        } else if (c == '#') {
            LexDirective();
        } else {
            lineStart_ = false;
            if (IsNameStart(c))
                LexRun(TOK_IDENT, IsNamePart);
            else if (std::isdigit(static_cast<unsigned char>(c)))
                LexRun(TOK_NUMBER, IsNumberPart);
            else if (c == '"')
                LexString();
            else if (std::string(",|&+-~(){}").find(c) != std::string::npos)
                tokens_.push_back({TOK_PUNCT, std::string(1, src_[i_++]), line_});
            else
                Unexpected(c);
        }
    }

    void SkipBlockComment()
    {
        int startLine = line_;
        i_ += 2;
        while (i_ < src_.size() && !(src_[i_] == '*' && At(1, '/'))) {
            if (src_[i_] == '\n')
                ++line_;
            ++i_;
        }
        if (i_ >= src_.size())
            throw RcError(startLine, "unterminated comment");
        i_ += 2;
    }

    void SkipLineComment()
    {
        while (i_ < src_.size() && src_[i_] != '\n')
            ++i_;
    }

    void LexDirective()
    {
        if (!lineStart_)
            throw RcError(line_, "'#' must begin a line");
        size_t end = src_.find('\n', i_);
        if (end == std::string::npos)
            end = src_.size();
        std::string text = src_.substr(i_ + 1, end - i_ - 1);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        tokens_.push_back({TOK_DIRECTIVE, text, line_});
        i_ = end;
    }

    // A name or a number: the first character and every following one of its kind.
    void LexRun(TokenKind kind, bool (*part)(char))
    {
        size_t start = i_++;
        while (i_ < src_.size() && part(src_[i_]))
            ++i_;
        tokens_.push_back({kind, src_.substr(start, i_ - start), line_});
    }

    void LexString()
    {
        int startLine = line_;
        std::string value;
        ++i_;
        for (;;) {
            if (i_ >= src_.size() || src_[i_] == '\n')
                throw RcError(startLine, "unterminated string");
            char d = src_[i_];
            if (d == '"' && At(1, '"')) {  // "" is a quote, as in rc
                value += '"';
                i_ += 2;
            } else if (d == '"') {
                ++i_;
                break;
            } else if (d == '\\') {
                value += LexEscape(startLine);
            } else {
                value += d;
                ++i_;
            }
        }
        tokens_.push_back({TOK_STRING, value, startLine});
    }

    char LexEscape(int startLine)
    {
        if (i_ + 1 >= src_.size() || src_[i_ + 1] == '\n')
            throw RcError(startLine, "unterminated string");
        char e = src_[i_ + 1];
        i_ += 2;
        switch (e) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case '\\': return '\\';
        case '"': return '"';
        }
        throw RcError(line_, std::string("unsupported escape '\\") + e + "' in string");
    }

    [[noreturn]] void Unexpected(char c) const
    {
        char shown[8];
        if (std::isprint(static_cast<unsigned char>(c)))
            std::snprintf(shown, sizeof shown, "'%c'", c);
        else
            std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
        throw RcError(line_, std::string("unexpected character ") + shown);
    }

    const std::string &src_;
    size_t i_ = 0;
    int line_ = 1;
    bool lineStart_ = true;  // only white space so far on this line
    std::vector<Token> tokens_;
};

std::vector<Token> Tokenize(const std::string &src)
{
    return Lexer(src).Run();
}

bool IEquals(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string DirName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWithI(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && IEquals(s.substr(s.size() - end.size()), end);
}

// Why a file name written in the .rc may not be used, or "" when it may: it
// must be a relative path of plain names that stays in its folder.
std::string UnsafeName(const std::string &name)
{
    static const char *const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (name.empty())
        return "no file is named";
    if (name[0] == '/')
        return "an absolute path";
    for (char c : name) {
        if (c == '\\')
            return "write '/' between folders";
        if (c == ':')
            return "a drive or device";
        if (static_cast<unsigned char>(c) < 0x20)
            return "a control character in the name";
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return "'..' leaves the folder";
        std::string stem = part.substr(0, part.find('.'));
        for (const char *device : DEVICES)
            if (IEquals(stem, device))
                return "a device name";
        if (stem.size() == 4 &&
            (IEquals(stem.substr(0, 3), "COM") || IEquals(stem.substr(0, 3), "LPT")) &&
            stem[3] >= '1' && stem[3] <= '9')
            return "a device name";
        start = end + 1;
    }
    return "";
}

std::string RealPath(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The path of NAME in DIR ("" for the current folder), or "" when there is
// no such file. Throws when it is there but is no regular file, or when it
// lies outside DIR once links are followed.
std::string FindWithin(const std::string &dir, const std::string &name, int line, const char *what)
{
    std::string path = dir.empty() ? name : dir + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "";
    if (!S_ISREG(st.st_mode))
        throw RcError(line, std::string(what) + " '" + name + "' is not a regular file");
    std::string real = RealPath(path), base = RealPath(dir.empty() ? "." : dir);
    if (real.empty() || base.empty() ||
        real.compare(0, base.size() + 1, base == "/" ? "/" : base + "/") != 0)
        throw RcError(line, std::string(what) + " '" + name + "' lies outside its folder");
    return path;
}

struct Control {
    std::string text, id, className, style, exStyle;
    int x, y, cx, cy;
};

struct Dialog {
    std::string name;
    int line;
    int x, y, cx, cy;
    std::string style;  // empty when no STYLE statement
    std::string exStyle;
    bool hasCaption = false;
    std::string caption;
    bool hasClass = false;
    std::string className;
    bool hasFont = false;
    int fontSize = 0;
    std::string fontName;
    std::vector<Control> controls;
};

struct Icon {
    std::string name;
    std::vector<unsigned char> data;
};

// What every file read adds to, and the files being read.
struct Resources {
    std::vector<std::string> headers;  // included C headers, for the generated source
    std::vector<Dialog> dialogs;
    std::vector<Icon> icons;
    std::vector<std::string> includeDirs;  // where icons are looked for after a file's own folder
    std::vector<std::string> reading;      // the files open, outermost first, as resolved
};

void ReadRcFile(const std::string &path, Resources *res);

class Parser {
public:
    Parser(std::vector<Token> tokens, const std::string &path, Resources *res)
        : toks_(std::move(tokens)), path_(path), res_(res)
    {
    }

    void ParseFile();

private:
    const Token &Peek() const { return toks_[pos_]; }
    const Token &Next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
    bool IsPunct(const char *p) const { return Peek().kind == TOK_PUNCT && Peek().text == p; }
    bool IsKeyword(const char *k) const
    {
        return Peek().kind == TOK_IDENT && IEquals(Peek().text, k);
    }
    static std::string Describe(const Token &t);
    void ExpectComma(const char *after);
    std::string ExpectString(const char *what);
    int ExpectInt(const char *what);
    std::string ParseExpr(const char *what);
    std::string ParseTerm(const char *what);
    void ParseDirective(const Token &t);
    void ParseIcon(const std::string &name, int line);
    void ParseDialog(const std::string &name, int line);
    void ParseControl(Dialog *d);
    void ParseStatement(const Token &t);
    void Include(const std::string &name, int line);

    std::vector<Token> toks_;
    std::string path_;  // the file these tokens came from
    Resources *res_;
    size_t pos_ = 0;
};

std::string Parser::Describe(const Token &t)
{
    switch (t.kind) {
    case TOK_END: return "end of file";
    case TOK_STRING: return "a string";
    case TOK_DIRECTIVE: return "'#" + t.text + "'";
    default: return "'" + t.text + "'";
    }
}

void Parser::ExpectComma(const char *after)
{
    if (!IsPunct(","))
        throw RcError(Peek().line,
                      std::string("expected ',' after ") + after + ", got " + Describe(Peek()));
    Next();
}

std::string Parser::ExpectString(const char *what)
{
    if (Peek().kind != TOK_STRING)
        throw RcError(Peek().line, std::string("expected ") + what + " in double quotes, got " +
                                       Describe(Peek()));
    return Next().text;
}

// Coordinates and font sizes: plain decimal numbers that fit the table's int16_t.
int Parser::ExpectInt(const char *what)
{
    bool negative = false;
    int line = Peek().line;
    if (IsPunct("-")) {
        negative = true;
        Next();
    }
    const Token &t = Peek();
    if (t.kind != TOK_NUMBER)
        throw RcError(line, std::string("expected a number for ") + what + ", got " + Describe(t));
    long value = 0;
    for (char c : t.text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            throw RcError(line, std::string("expected a decimal number for ") + what + ", got '" +
                                    t.text + "'");
        value = value * 10 + (c - '0');
        if (value > 32768)
            break;
    }
    if (negative)
        value = -value;
    if (value < -32768 || value > 32767)
        throw RcError(line, std::string("number for ") + what +
                                " is out of range: " + (negative ? "-" : "") + t.text);
    Next();
    return static_cast<int>(value);
}

std::string Parser::ParseTerm(const char *what)
{
    const Token &t = Peek();
    if (t.kind == TOK_PUNCT && (t.text == "~" || t.text == "-")) {
        std::string op = Next().text;
        return op + ParseTerm(what);
    }
    if (t.kind == TOK_PUNCT && t.text == "(") {
        Next();
        std::string inner = ParseExpr(what);
        if (!IsPunct(")"))
            throw RcError(Peek().line,
                          std::string("expected ')' in ") + what + ", got " + Describe(Peek()));
        Next();
        return "(" + inner + ")";
    }
    if (t.kind == TOK_IDENT && IEquals(t.text, "NOT"))
        throw RcError(t.line, std::string("'NOT' is not supported in ") + what +
                                  "; leave the flag out instead");
    if (t.kind == TOK_IDENT || t.kind == TOK_NUMBER)
        return Next().text;
    throw RcError(t.line, std::string("expected ") + what + ", got " + Describe(t));
}

// A style or id: names and numbers joined by | & + -, kept as written.
std::string Parser::ParseExpr(const char *what)
{
    std::string expr = ParseTerm(what);
    while (IsPunct("|") || IsPunct("&") || IsPunct("+") || IsPunct("-")) {
        std::string op = Next().text;
        expr += " " + op + " " + ParseTerm(what);
    }
    return expr;
}

void Parser::ParseDirective(const Token &t)
{
    std::string text = t.text;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t wordEnd = i;
    while (wordEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[wordEnd])))
        ++wordEnd;
    std::string word = text.substr(i, wordEnd - i);
    if (word != "include")
        throw RcError(t.line, "unsupported preprocessor directive '#" + word + "'");
    std::string rest = text.substr(wordEnd);
    size_t a = rest.find_first_not_of(" \t");
    size_t b = rest.find_last_not_of(" \t");
    rest = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
    if (rest == "<windows.h>")
        return;  // the generated source includes it anyway
    if (rest.size() >= 3 && rest.front() == '"' && rest.back() == '"' &&
        rest.find('"', 1) == rest.size() - 1) {
        Include(rest.substr(1, rest.size() - 2), t.line);
        return;
    }
    throw RcError(t.line, "unsupported #include " +
                              (rest.empty() ? std::string("(no file named)") : rest) +
                              "; only <windows.h> and \"file\" are understood");
}

// A header goes to the generated source; any other file is read here, from
// this file's own folder or below it.
void Parser::Include(const std::string &name, int line)
{
    std::string unsafe = UnsafeName(name);
    if (!unsafe.empty())
        throw RcError(line, "#include \"" + name + "\" is refused: " + unsafe);
    if (EndsWithI(name, ".h")) {
        for (const std::string &h : res_->headers)
            if (h == name)
                return;
        res_->headers.push_back(name);
        return;
    }
    std::string path = FindWithin(DirName(path_), name, line, "included file");
    if (path.empty())
        throw RcError(line, "included file '" + name + "' not found beside " + BaseName(path_));
    std::string real = RealPath(path);
    for (const std::string &open : res_->reading)
        if (open == real)
            throw RcError(line, "'" + name + "' includes itself");
    if (res_->reading.size() >= size_t(MAX_INCLUDE_DEPTH))
        throw RcError(line, "#include nested deeper than " + std::to_string(MAX_INCLUDE_DEPTH) +
                                " files");
    ReadRcFile(path, res_);
}

void Parser::ParseIcon(const std::string &name, int line)
{
    std::string file = ExpectString("the icon's file name");
    for (const Icon &icon : res_->icons)
        if (IEquals(icon.name, name))
            throw RcError(line, "icon '" + name + "' is defined twice");
    std::string unsafe = UnsafeName(file);
    if (!unsafe.empty())
        throw RcError(line, "icon file '" + file + "' is refused: " + unsafe);
    std::vector<std::string> dirs{DirName(path_)};
    dirs.insert(dirs.end(), res_->includeDirs.begin(), res_->includeDirs.end());
    std::string tried;
    for (const std::string &dir : dirs) {
        std::string path = FindWithin(dir, file, line, "icon file");
        std::ifstream in(path, std::ios::binary);
        if (path.empty() || !in) {
            tried += (tried.empty() ? "" : ", ") + (dir.empty() ? std::string(".") : dir);
            continue;
        }
        Icon icon;
        icon.name = name;
        icon.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            throw RcError(line, "cannot read icon file '" + path + "'");
        if (icon.data.empty())
            throw RcError(line, "icon file '" + path + "' is empty");
        res_->icons.push_back(std::move(icon));
        return;
    }
    throw RcError(line, "icon file '" + file + "' not found (looked in " + tried + ")");
}

void Parser::ParseControl(Dialog *d)
{
    Control c;
    c.text = ExpectString("the control's text");
    ExpectComma("the control's text");
    c.id = ParseExpr("the control's id");
    ExpectComma("the control's id");
    c.className = ExpectString("the control's class");
    ExpectComma("the control's class");
    c.style = ParseExpr("the control's style");
    ExpectComma("the control's style");
    c.x = ExpectInt("x");
    ExpectComma("x");
    c.y = ExpectInt("y");
    ExpectComma("y");
    c.cx = ExpectInt("width");
    ExpectComma("width");
    c.cy = ExpectInt("height");
    if (IsPunct(",")) {
        Next();
        c.exStyle = ParseExpr("the control's extended style");
    }
    d->controls.push_back(std::move(c));
}

void Parser::ParseDialog(const std::string &name, int line)
{
    for (const Dialog &other : res_->dialogs)
        if (IEquals(other.name, name))
            throw RcError(line, "dialog '" + name + "' is defined twice");
    Dialog d;
    d.name = name;
    d.line = line;
    d.x = ExpectInt("the dialog's x");
    ExpectComma("the dialog's x");
    d.y = ExpectInt("the dialog's y");
    ExpectComma("the dialog's y");
    d.cx = ExpectInt("the dialog's width");
    ExpectComma("the dialog's width");
    d.cy = ExpectInt("the dialog's height");

    for (;;) {
        const Token &t = Peek();
        if (t.kind == TOK_PUNCT && t.text == "{")
            break;
        if (t.kind != TOK_IDENT)
            throw RcError(t.line, "expected a dialog statement or BEGIN, got " + Describe(t));
        if (IEquals(t.text, "BEGIN"))
            break;
        std::string keyword = Next().text;
        if (IEquals(keyword, "STYLE")) {
            d.style = ParseExpr("the dialog's style");
        } else if (IEquals(keyword, "EXSTYLE")) {
            d.exStyle = ParseExpr("the dialog's extended style");
        } else if (IEquals(keyword, "CAPTION")) {
            d.caption = ExpectString("the caption");
            d.hasCaption = true;
        } else if (IEquals(keyword, "CLASS")) {
            d.className = ExpectString("the class name");
            d.hasClass = true;
        } else if (IEquals(keyword, "FONT")) {
            d.fontSize = ExpectInt("the font size");
            ExpectComma("the font size");
            d.fontName = ExpectString("the font name");
            d.hasFont = true;
        } else {
            throw RcError(t.line, "unknown dialog statement '" + keyword +
                                      "' (STYLE, EXSTYLE, CAPTION, CLASS and FONT are understood)");
        }
    }
    Next();  // BEGIN or {

    for (;;) {
        const Token &t = Peek();
        if (t.kind == TOK_END)
            throw RcError(d.line, "dialog '" + name + "' has no END");
        if ((t.kind == TOK_IDENT && IEquals(t.text, "END")) ||
            (t.kind == TOK_PUNCT && t.text == "}")) {
            Next();
            break;
        }
        if (t.kind == TOK_IDENT && IEquals(t.text, "CONTROL")) {
            Next();
            ParseControl(&d);
            continue;
        }
        if (t.kind == TOK_IDENT)
            throw RcError(t.line,
                          "unknown control statement '" + t.text + "' (write controls as CONTROL)");
        throw RcError(t.line, "expected CONTROL or END, got " + Describe(t));
    }
    res_->dialogs.push_back(std::move(d));
}

void Parser::ParseFile()
{
    for (;;) {
        const Token &t = Next();
        if (t.kind == TOK_END)
            return;
        if (t.kind == TOK_DIRECTIVE)
            ParseDirective(t);
        else
            ParseStatement(t);
    }
}

// A resource: NAME ICON "file" or NAME DIALOG ...
void Parser::ParseStatement(const Token &t)
{
    if (t.kind == TOK_NUMBER)
        throw RcError(t.line,
                      "numeric resource name '" + t.text + "' is not supported; use a name");
    if (t.kind != TOK_IDENT)
        throw RcError(t.line, "expected a resource name, got " + Describe(t));
    std::string name = t.text;
    int line = t.line;
    const Token &type = Peek();
    if (type.kind == TOK_IDENT && IEquals(type.text, "ICON")) {
        Next();
        ParseIcon(name, line);
    } else if (type.kind == TOK_IDENT && IEquals(type.text, "DIALOG")) {
        Next();
        ParseDialog(name, line);
    } else {
        throw RcError(line, "unknown statement '" + name +
                                (type.kind == TOK_IDENT ? " " + type.text : "") +
                                "' (NAME ICON and NAME DIALOG are understood)");
    }
}

// Reads one .rc file into *res; a fault in it, or in a file it includes, is
// thrown with the file it is in.
void ReadRcFile(const std::string &path, Resources *res)
{
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw RcError(0, "cannot open");
        std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            throw RcError(0, "cannot read");
        res->reading.push_back(RealPath(path));
        Parser(Tokenize(src), path, res).ParseFile();
        res->reading.pop_back();
    } catch (RcError &e) {
        if (e.file.empty())
            e.file = path;
        throw;
    }
}

// Octal escapes for everything outside plain printable ASCII: unlike \x they
// stop after three digits, so a following digit cannot join them.
std::string CString(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '?') {
            out += "\\?";  // no trigraphs
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string Render(const Resources &p, const std::string &rcNames)
{
    std::ostringstream o;
    o << "// Resource tables generated by unmuddle-rc2table from " << rcNames << ".\n"
      << "// Do not edit: change the .rc file and rebuild.\n"
      << "#include <windows.h>\n";
    for (const std::string &inc : p.headers)
        o << "#include " << CString(inc) << "\n";
    o << "#include \"resource_table.h\"\n\n";

    for (size_t i = 0; i < p.icons.size(); ++i) {
        const Icon &icon = p.icons[i];
        o << "static const unsigned char IconData" << i << "[" << icon.data.size() << "] = {  // "
          << icon.name << "\n";
        for (size_t b = 0; b < icon.data.size(); ++b) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02x,", icon.data[b]);
            o << (b % 16 == 0 ? "    " : " ") << buf;
            if (b % 16 == 15 || b + 1 == icon.data.size())
                o << "\n";
        }
        o << "};\n\n";
    }
    o << "const ResIcon ResIcons[] = {\n";
    for (size_t i = 0; i < p.icons.size(); ++i)
        o << "    {" << CString(p.icons[i].name) << ", IconData" << i << ", sizeof IconData" << i
          << "},\n";
    if (p.icons.empty())
        o << "    {nullptr, nullptr, 0},   // no icons; the count says so\n";
    o << "};\nconst int ResIconCount = " << p.icons.size() << ";\n\n";

    for (size_t i = 0; i < p.dialogs.size(); ++i) {
        const Dialog &d = p.dialogs[i];
        if (d.controls.empty())
            continue;
        o << "static const ResDialogItem DialogItems" << i << "[] = {  // " << d.name << "\n";
        for (const Control &c : d.controls)
            o << "    {" << CString(c.className) << ", " << CString(c.text) << ", " << c.id
              << ", static_cast<uint32_t>(" << c.style << "), "
              << (c.exStyle.empty() ? std::string("0") : "static_cast<uint32_t>(" + c.exStyle + ")")
              << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
        o << "};\n\n";
    }
    o << "const ResDialog ResDialogs[] = {\n";
    for (size_t i = 0; i < p.dialogs.size(); ++i) {
        const Dialog &d = p.dialogs[i];
        // Without a STYLE statement a dialog gets the resource compiler's default.
        std::string style = d.style.empty() ? "WS_POPUP | WS_BORDER | WS_SYSMENU" : d.style;
        o << "    {" << CString(d.name) << ", static_cast<uint32_t>(" << style << "), " << d.x
          << ", " << d.y << ", " << d.cx << ", " << d.cy << ",\n"
          << "     " << CString(d.caption) << ", "
          << (d.hasClass ? CString(d.className) : std::string("nullptr")) << ", "
          << (d.hasFont ? CString(d.fontName) : std::string("nullptr")) << ", " << d.fontSize
          << ",\n"
          << "     "
          << (d.controls.empty() ? std::string("nullptr") : "DialogItems" + std::to_string(i))
          << ", " << d.controls.size() << "},\n";
    }
    if (p.dialogs.empty())
        o << "    {nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0},   // no "
             "dialogs\n";
    o << "};\nconst int ResDialogCount = " << p.dialogs.size() << ";\n";
    return o.str();
}

}  // namespace

bool ConvertRcFiles(const std::vector<std::string> &rcPaths,
                    const std::vector<std::string> &includeDirs, std::string *out,
                    std::string *error)
{
    Resources res;
    res.includeDirs = includeDirs;
    std::string names;
    try {
        for (const std::string &path : rcPaths) {
            ReadRcFile(path, &res);
            names += (names.empty() ? "" : ", ") + BaseName(path);
        }
    } catch (const RcError &e) {
        *error =
            e.file + (e.line > 0 ? ":" + std::to_string(e.line) : std::string()) + ": " + e.what();
        return false;
    }
    *out = Render(res, names);
    return true;
}
