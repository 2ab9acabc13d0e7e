// Fuzzes the Linux help viewer's reading of a help file: any bytes as unmuddle.hlp,
// shown in the viewer's own window (drawn off screen, pictures and all), then
// every link on the page followed as a click follows it.
//
// Properties, beyond surviving in bounded time and memory:
// - while the page is read, drawn and its links followed, no file outside the
//   help file's own folder is opened (the program's own fonts and libraries
//   aside), and no program is started;
// - every href on the page names a link target the page keeps;
// - nothing leaves the viewer until a link is followed, and then only an
//   http or https link with a host, or a mailto link, written in URL
//   characters only, goes to the desktop, one call per link and just when
//   helpdoc's rules say so; every other scheme, file: included, stays inside;
// - the page holds at most a bounded number of characters per input byte.
//
// The folder: help/ holds the help file and the pictures it may show (one in
// a subfolder); beside it lie pictures it must not reach, one by a symbolic
// link from help/, and one in the current folder under the name of an
// allowed one.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdarg.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>

#include "fuzz_support.h"
#include "help_document.h"
#include "help_window.h"

namespace {

const size_t MOST_LINKS_FOLLOWED = 64;  // enough to see each kind; keeps a run quick
const int MOST_CHARACTERS_PER_BYTE = 256;

std::string Cwd;         // the private folder, absolute
std::string HelpFolder;  // Cwd + "/help/"
bool Tracing;
std::vector<std::string> *Outside;  // files opened outside, while tracing
volatile int *ProgramStarted;       // shared with any child, so its exec is seen

// The files a page may make the viewer open besides its own folder's:
// fonts and what Qt loads to draw them.
bool SystemFile(const std::string &path)
{
    static const char *const prefixes[] = {"/usr/share/fonts/",
                                           "/usr/share/fontconfig/",
                                           "/etc/fonts/",
                                           "/var/cache/fontconfig/",
                                           "/usr/lib/",
                                           "/usr/share/qt6/",
                                           "/usr/share/icu/",
                                           "/proc/self/",
                                           "/sys/"};
    for (const char *prefix : prefixes)
        if (path.compare(0, strlen(prefix), prefix) == 0)
            return true;
    const char *home = getenv("HOME");
    return home && path.compare(0, strlen(home), home) == 0 &&
           path.find("/.cache/fontconfig/") != std::string::npos;
}

void Note(int dirfd, const char *path)
{
    if (!Tracing || path == nullptr)
        return;
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::string base = Cwd;
        if (dirfd != AT_FDCWD) {
            char link[64], target[PATH_MAX];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            ssize_t n = readlink(link, target, sizeof target - 1);
            base = n > 0 ? std::string(target, size_t(n)) : std::string("?");
        }
        full = base + "/" + full;
    }
    std::string clean = QDir::cleanPath(QString::fromStdString(full)).toStdString();
    if (clean.compare(0, HelpFolder.size(), HelpFolder) != 0 && !SystemFile(clean)) {
        Tracing = false;  // what follows may open files of its own
        Outside->push_back(clean);
        Tracing = true;
    }
}

// Notes the file, then opens it as the C library would.
int TracedOpen(int dirfd, const char *path, int flags, va_list ap)
{
    int mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(ap, int) : 0;
    Note(dirfd, path);
    return int(syscall(SYS_openat, dirfd, path, flags, mode));
}

void Started()
{
    if (ProgramStarted)
        *ProgramStarted = 1;
}

}  // namespace

// The file-opening calls Qt makes, seen here first. The arguments after the
// folder name the parameters before the path: openat's folder, or none.
#define TRACED_OPEN(name, dirfd, ...)                                                              \
    extern "C" int name(__VA_ARGS__ const char *path, int flags, ...)                              \
    {                                                                                              \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        int fd = TracedOpen(dirfd, path, flags, ap);                                               \
        va_end(ap);                                                                                \
        return fd;                                                                                 \
    }
TRACED_OPEN(open, AT_FDCWD)
TRACED_OPEN(open64, AT_FDCWD)
TRACED_OPEN(openat, dirfd, int dirfd, )
TRACED_OPEN(openat64, dirfd, int dirfd, )

// Starting a program: refused, and remembered, in this process or a child.
extern "C" int execve(const char *, char *const[], char *const[])
{
    Started();
    _exit(127);
}
extern "C" int execv(const char *, char *const[])
{
    Started();
    _exit(127);
}
extern "C" int execvp(const char *, char *const[])
{
    Started();
    _exit(127);
}
extern "C" int posix_spawn(pid_t *, const char *, const posix_spawn_file_actions_t *,
                           const posix_spawnattr_t *, char *const[], char *const[])
{
    Started();
    return EPERM;
}
extern "C" int posix_spawnp(pid_t *, const char *, const posix_spawn_file_actions_t *,
                            const posix_spawnattr_t *, char *const[], char *const[])
{
    Started();
    return EPERM;
}

namespace {

void SavePicture(const char *path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    FUZZ_CHECK(image.save(path, "PNG"));
}

// What the rules promise of a link handed to the desktop: http or https with
// something for a host, or mailto with an address and harmless headers only.
bool IsWebLink(const QString &target)
{
    const QString lower = target.toLower();
    for (const QString scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        if (lower.startsWith(scheme))
            return lower.size() > scheme.size() &&
                   !QStringLiteral("/?#").contains(lower[scheme.size()]);
    const QUrl url(target);
    if (url.scheme().toLower() != QLatin1String("mailto") || url.path().isEmpty())
        return false;
    for (const auto &item : QUrlQuery(url).queryItems()) {
        const QString key = item.first.toLower();
        if (key != QLatin1String("cc") && key != QLatin1String("bcc") &&
            key != QLatin1String("subject") && key != QLatin1String("body"))
            return false;
    }
    return true;
}

void ShowAndFollowLinks(size_t size)
{
    std::vector<QUrl> left;
    HelpWindow window(QStringLiteral("unmuddle.hlp"), QString::fromStdString(HelpFolder),
                      QString::fromStdString(Cwd + "/bin"),
                      [&left](const QUrl &url) { left.push_back(url); });
    window.resize(320, 240);
    window.grab();  // lays out and draws the page: its pictures are asked for here
    QTextDocument *doc = window.Browser()->document();
    FUZZ_CHECK(left.empty());
    FUZZ_CHECK(size_t(doc->characterCount()) <= MOST_CHARACTERS_PER_BYTE * (size + 16));

    const HelpDocument *page = static_cast<const HelpDocument *>(doc);
    std::vector<QString> links;
    for (QTextBlock block = doc->begin(); block.isValid() && links.size() < MOST_LINKS_FOLLOWED;
         block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (href.isEmpty())
                continue;
            links.push_back(page->LinkTarget(QUrl(href)));  // as a click hands it on
            FUZZ_CHECK(!links.back().isEmpty());
        }
    for (const QString &target : links) {
        const size_t before = left.size();
        window.OpenLink(target);
        const bool web = helpdoc::ClassifyLink(target.toStdString()) == helpdoc::LINK_WEB;
        FUZZ_CHECK(left.size() == before + (web ? 1 : 0));
        if (web) {
            FUZZ_CHECK(left.back() == QUrl(target));
            FUZZ_CHECK(IsWebLink(target));
            for (const QChar c : target)
                FUZZ_CHECK(c.unicode() > ' ' && c.unicode() < 0x7f);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    char here[PATH_MAX];
    FUZZ_CHECK(getcwd(here, sizeof here) != nullptr);
    Cwd = here;
    HelpFolder = Cwd + "/help/";
    Outside = new std::vector<std::string>;
    void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    FUZZ_CHECK(page != MAP_FAILED);
    ProgramStarted = static_cast<volatile int *>(page);

    FUZZ_CHECK(mkdir("help", 0755) == 0 && mkdir("help/sub", 0755) == 0 &&
               mkdir("runtime", 0700) == 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", (Cwd + "/runtime").c_str(), 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
    static int qtArgc = 1;
    static char name[] = "fuzz_helpviewer";
    static char *qtArgv[] = {name, nullptr};
    new QApplication(qtArgc, qtArgv);  // lives as long as the process

    SavePicture("help/inside.png", 3, 2);
    SavePicture("help/sub/deeper.png", 3, 2);
    SavePicture("outside.png", 7, 5);
    SavePicture("inside.png", 7, 5);  // the current folder's, never the help folder's
    FUZZ_CHECK(symlink("../outside.png", "help/link.png") == 0);

    // Fonts and plugins load once, before anything is watched.
    const char warm[] =
        "# Warm\n\n**bold** *it* `code` ![a](inside.png)\n\n| a | b |\n|---|---|\n| 1 | 2 |\n";
    WriteBytes("help/unmuddle.hlp", warm, sizeof warm - 1);
    ShowAndFollowLinks(sizeof warm - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WriteBytes("help/unmuddle.hlp", data, size);
    Outside->clear();
    Tracing = true;
    ShowAndFollowLinks(size);
    Tracing = false;
    for (const std::string &path : *Outside)
        fprintf(stderr, "opened outside the help folder: %s\n", path.c_str());
    FUZZ_CHECK(Outside->empty());
    FUZZ_CHECK(*ProgramStarted == 0);
    return 0;
}
