// unmuddle-icongen: the build step that turns the icon's text grid into
// unmuddle.ico for the resources and PNGs for the desktop.
#include "icon_grid.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Checks the whole command line before it opens a file, then parses the grid once and derives each
// output from it. The icon bytes come straight from the grid, while the PNGs share one 32x32
// image, so enlarged copies are scaled from that and not from each other. Exit status 2 means a
// bad command line, 1 an unreadable or malformed grid or a failed write. Writing stops at the
// first failure, and files already written stay in place.
static const char TOOL_NAME[] = "unmuddle-icongen";
static const int MAX_PNG_SIZE = 1024;  // larger is surely a typo

static void PrintUsage(FILE *to)
{
    std::fprintf(to,
                 "Usage: %s GRIDFILE -o OUTBASE [--size N]...\n"
                 "Reads the 32x32 icon drawn as text in GRIDFILE and writes OUTBASE.ico\n"
                 "(16 colours with a mask), OUTBASE.png (32x32 RGBA) and, for each\n"
                 "--size N, OUTBASE-N.png scaled up pixel for pixel.\n"
                 "  -o OUTBASE  where to write, without the extension\n"
                 "  --size N    also write an N x N PNG (%d to %d)\n"
                 "  --help      show this text\n",
                 TOOL_NAME, ICON_SIZE, MAX_PNG_SIZE);
}

static int UsageError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", TOOL_NAME, message.c_str(), TOOL_NAME);
    return 2;
}

static bool SavePng(const QImage &image, const std::string &path)
{
    if (image.save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "%s: cannot write %s\n", TOOL_NAME, path.c_str());
    return false;
}

int main(int argc, char **argv)
{
    std::string gridPath, outBase;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "-o" || arg == "--size") {
            if (i + 1 >= argc)
                return UsageError("missing argument after " + arg);
            // Takes the next argument whatever it looks like, so "-o --help" sets the output base
            // to "--help".
            const char *value = argv[++i];
            if (arg == "-o") {
                outBase = value;
                continue;
            }
            char *end = nullptr;
            long n = std::strtol(value, &end, 10);
            // "64x" fails because parsing stops at the x. A number too big for long comes back as
            // LONG_MAX and fails the upper limit, so errno needs no check and the cast below
            // cannot truncate.
            if (*value == '\0' || *end != '\0' || n < ICON_SIZE || n > MAX_PNG_SIZE)
                return UsageError(std::string("bad --size '") + value + "' (" +
                                  std::to_string(ICON_SIZE) + " to " +
                                  std::to_string(MAX_PNG_SIZE) + ")");
            sizes.push_back(static_cast<int>(n));
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here: it is taken as a file name, not as standard input.
            return UsageError("unknown option " + arg);
        } else if (gridPath.empty()) {
            gridPath = arg;
        } else {
            return UsageError("more than one grid file given: " + arg);
        }
    }
    if (gridPath.empty())
        return UsageError("no grid file given");
    if (outBase.empty())
        return UsageError("no output given (-o OUTBASE)");

    std::ifstream in(gridPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open %s\n", TOOL_NAME, gridPath.c_str());
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IconGrid grid;
    std::string error;
    if (!ParseIconGrid(text, &grid, &error)) {
        std::fprintf(stderr, "%s: %s: %s\n", TOOL_NAME, gridPath.c_str(), error.c_str());
        return 1;
    }

    const std::vector<unsigned char> ico = MakeIco(grid);
    const std::string icoPath = outBase + ".ico";
    std::ofstream out(icoPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(ico.data()), static_cast<std::streamsize>(ico.size()));
    // Closing flushes the buffer, so a full disk may show only now. The stream keeps its failure
    // state, so the one test below covers opening, writing and closing.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", TOOL_NAME, icoPath.c_str());
        return 1;
    }

    const QImage image = MakeIconImage(grid);
    if (!SavePng(image, outBase + ".png"))
        return 1;
    // Fast transformation picks the nearest pixel and blends no colours or alpha: at 64 each pixel
    // becomes a 2x2 block, but at 48 the blocks are uneven.
    for (int n : sizes)
        if (!SavePng(image.scaled(n, n, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                     outBase + "-" + std::to_string(n) + ".png"))
            return 1;
    return 0;
}
