// unmuddle-mkdict: builds the per-length dictionary files (3dct.idx ...) from
// plain-text word lists, and prints a dictionary back as text (--dump).
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/file.h>
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "lookup/dictionary.h"
#include "search/line_reader.h"
#include "search/list_line.h"
#include "search/mapped_files.h"
#include "search/word_index.h"
#include "search/word_list.h"
#include "tools/ending_signals.h"

namespace {

const char TOOL[] = "unmuddle-mkdict";
const int MAX_LENGTH = DICT_RECORD_SIZE - 1;  // a record keeps one byte for the NUL

void PrintHelp()
{
    printf("Usage: %s [--lengths MIN-MAX] [--exclude FILE]... -o OUTDIR LIST...\n"
           "       %s --index INDEX LIST\n"
           "       %s --dump FILE\n"
           "\n"
           "Builds the Un-Muddle dictionaries from word lists: one file per word\n"
           "length, 3dct.idx to 6dct.idx by default, written into OUTDIR.\n"
           "\n"
           "Each LIST is a text file with one word a line (\"-\" reads standard\n"
           "input; CRLF line ends and a UTF-8 byte-order mark are fine); a word may\n"
           "be followed by tabs or spaces and a count, which is passed over.\n"
           "Words are upper-cased, duplicates are dropped and each file is sorted\n"
           "alphabetically. Words holding anything but the letters a-z or A-Z,\n"
           "words of other lengths, and lines of over %d bytes are skipped; the\n"
           "counts are reported on standard error. A length that gets no word is\n"
           "warned of. OUTDIR is checked before any list is read; one that does\n"
           "not exist is made, as mkdir makes it (its parent must exist), once the\n"
           "lists are read. The files are written into OUTDIR/.unmuddle-mkdict and\n"
           "put in place of the old ones only once all of them are complete; a\n"
           "failure or a signal (INT, TERM, HUP, QUIT) puts the old ones back, and\n"
           "so does the next run after one killed outright. When not one word would\n"
           "be written, nothing is, and the files in OUTDIR are left as they were.\n"
           "A named pipe with no writer holds no word.\n"
           "\n"
           "The words of an --exclude FILE, one a line in the same way, are left\n"
           "out: whole words only, upper and lower case alike.\n"
           "\n"
           "Options:\n"
           "  -o, --output OUTDIR    folder to write the dictionaries into (made if\n"
           "                         missing)\n"
           "  -l, --lengths MIN-MAX  word lengths to build, 1 to %d (default 3-6);\n"
           "                         a single number builds one length\n"
           "  -x, --exclude FILE     leave out the words of FILE (\"-\" reads standard\n"
           "                         input); may be given more than once\n"
           "  -i, --index INDEX      make INDEX, the compiled form of one LIST of any\n"
           "                         word lengths, for unmuddle-solve: --list takes it\n"
           "                         as it takes LIST, and a search on a list NAME.txt\n"
           "                         (named or found) uses NAME.index beside it while\n"
           "                         it is still that file's index; a list of no\n"
           "                         word is refused, the old INDEX kept\n"
           "  -d, --dump FILE        print the words of a dictionary file, one a line;\n"
           "                         bytes other than printable ASCII show as \\xNN\n"
           "  -h, --help             show this help\n"
           "  -V, --version          show the version\n"
           "\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, no\n"
           "word would be written, or a dumped file is damaged, 2 for a usage error.\n",
           TOOL, TOOL, TOOL, LINE_CAP, MAX_LENGTH);
}

// Runs work; out of memory, says so with what it was doing and gives
// status 1. What the work had made is freed as it unwinds, and nothing is
// in place of the old files yet: memory runs out while the words are read
// and sorted, before any file is written.
template <class Work> int UnlessOutOfMemory(const std::string &doing, Work work)
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "%s: out of memory %s\n", TOOL, doing.c_str());
        return 1;
    }
}

int UsageError(const char *message, const char *arg)
{
    fprintf(stderr, "%s: %s%s\n", TOOL, message, arg ? arg : "");
    fprintf(stderr, "Try '%s --help' for more information.\n", TOOL);
    return 2;
}

// Accepts "N" or "MIN-MAX" with 1 <= MIN <= MAX <= MAX_LENGTH.
bool ParseLengths(const char *text, int *min, int *max)
{
    char *end;
    errno = 0;
    long lo = strtol(text, &end, 10);
    long hi = lo;
    if (end == text || errno != 0)
        return false;
    if (*end == '-') {
        const char *rest = end + 1;
        hi = strtol(rest, &end, 10);
        if (end == rest || errno != 0)
            return false;
    }
    if (*end != '\0' || lo < 1 || hi > MAX_LENGTH || lo > hi)
        return false;
    *min = (int)lo;
    *max = (int)hi;
    return true;
}

struct Tally {
    long read = 0;           // non-empty lines
    long nonAlphabetic = 0;  // skipped: a byte other than a letter
    long otherLength = 0;    // skipped: a length outside the range asked for
    long tooLong = 0;        // skipped: a line past LINE_CAP bytes
    long duplicates = 0;     // dropped: the same word again, after upper-casing
    long excluded = 0;       // left out: on an exclude list
};

// Sorts words and drops the duplicates, counting them.
void DropDuplicates(std::vector<std::string> *words, long *duplicates)
{
    std::sort(words->begin(), words->end());
    size_t before = words->size();
    words->erase(std::unique(words->begin(), words->end()), words->end());
    *duplicates += (long)(before - words->size());
}

// Reads one list into words[length]; false (with a message) if it can't be read.
bool ReadList(const char *name, int minLength, int maxLength, std::vector<std::string> *words,
              Tally *tally)
{
    bool isStdin = strcmp(name, "-") == 0;
    const char *shown = isStdin ? "standard input" : name;
    // Opened as the searches open a list: a named pipe with no writer holds no word.
    int fd = isStdin ? 0 : OpenWordListFile(name);
    if (fd < 0) {
        fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, name, strerror(errno));
        return false;
    }
    std::unique_ptr<LineReader> reader(new LineReader(fd));  // 64 KiB: not on the stack
    // Duplicates are dropped as the words come, too, so that a list that
    // repeats itself without end cannot take memory without end.
    size_t compactAt[MAX_LENGTH + 1];
    for (int length = 0; length <= MAX_LENGTH; length++)
        compactAt[length] = std::max(words[length].size() * 2, (size_t)1 << 20);
    std::string line;
    bool ok = true;
    for (LineResult got; ok && (got = reader->Next(&line)) != LINE_END;) {
        if (got == LINE_ENDLESS || got == LINE_FAILED) {
            if (got == LINE_ENDLESS)
                fprintf(stderr, "%s: cannot read %s: line %ld has no end within %d bytes\n", TOOL,
                        shown, reader->number, LINE_SKIP_CAP);
            else
                fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, shown, strerror(errno));
            ok = false;
            break;
        }
        if (got == LINE_TOO_LONG) {
            if (tally->tooLong++ == 0)
                fprintf(stderr, "%s: %s: line %ld is longer than %d bytes; skipped\n", TOOL, shown,
                        reader->number, LINE_CAP);
            tally->read++;
            continue;
        }
        if (line.empty())
            continue;
        tally->read++;
        // The searches' rule for a line, so that a list gives the same words
        // here as to unmuddle-solve; a count plays no part here.
        line.resize(ReadListLine((const unsigned char *)line.data(), line.size()).length);
        for (char &ch : line)
            ch = (char)(ch & ~0x20);
        int length = (int)std::min(line.size(), (size_t)MAX_LENGTH + 1);
        if (line.empty()) {
            tally->nonAlphabetic++;
        } else if (length < minLength || length > maxLength) {
            tally->otherLength++;
        } else {
            words[length].push_back(line);
            if (words[length].size() >= compactAt[length]) {
                DropDuplicates(&words[length], &tally->duplicates);
                compactAt[length] = std::max(words[length].size() * 2, compactAt[length]);
            }
        }
    }
    if (!isStdin)
        close(fd);
    return ok;
}

// The signal that came while files were being replaced, or 0. The handler
// only records it: the steps look at it between them, undo what they did,
// and then end the process by it.
volatile sig_atomic_t Caught = 0;

void OnSignal(int sig)
{
    if (Caught == 0)
        Caught = sig;
}

// Catches the signals that end a run, but not those it was started to ignore
// (nohup, say). Only once the lists are read: until then a signal has nothing
// to undo, and a pipe that never ends must still be stopped by one.
void CatchSignals()
{
    for (int sig : ENDING_SIGNALS) {
#ifdef _WIN32
        signal(sig, OnSignal);
#else
        struct sigaction action, before;
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        memset(&action, 0, sizeof action);
        action.sa_handler = OnSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
#endif
    }
}

// Ends the process by the signal caught, with the status it gives uncaught.
void EndIfCaught()
{
    int sig = Caught;
    if (sig == 0)
        return;
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

#ifdef MKDICT_SEAMS
// Seams of the test build (mkdict_seams) only, so that the tool shipped has
// none: MKDICT_FAIL_RENAME=N makes the Nth rename fail, and MKDICT_PAUSE=FIFO
// waits, where a signal does the most harm, until a writer of FIFO has come
// and gone.
int RenamesTried = 0;

bool SeamFailsRename()
{
    const char *n = getenv("MKDICT_FAIL_RENAME");
    return n && ++RenamesTried == atoi(n);
}

void SeamPause()
{
    const char *fifo = getenv("MKDICT_PAUSE");
    int fd = fifo ? open(fifo, O_RDONLY) : -1;
    char byte;
    while (fd >= 0 && read(fd, &byte, 1) > 0) {
    }
    if (fd >= 0)
        close(fd);
}
#else
bool SeamFailsRename()
{
    return false;
}

void SeamPause() {}
#endif

// Puts a finished file in place of the old one in one step. Windows' rename()
// refuses to replace a file, so there it is MoveFileEx.
int ReplaceWith(const char *from, const char *to)
{
    if (SeamFailsRename()) {
        errno = EIO;
        return -1;
    }
#ifdef _WIN32
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
        return 0;
    DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return -1;
#else
    return rename(from, to);
#endif
}

int RenameFolder(const char *from, const char *to)
{
    if (SeamFailsRename()) {
        errno = EIO;
        return -1;
    }
    return rename(from, to);
}

int MakeFolder(const char *path)
{
#ifdef _WIN32
    return _mkdir(path);
#else
    return mkdir(path, 0700);  // only this tool looks inside
#endif
}

bool Exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string JoinPath(const std::string &dir, const std::string &name)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// Opens `path` for writing as a fresh file that stands for `target`; null
// (with a message) on failure. A file made this way is as readable as any
// new file.
FILE *OpenNew(const std::string &path, const std::string &outDir, const std::string &target)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
    if (fd < 0) {
        fprintf(stderr, "%s: cannot create a file in %s: %s\n", TOOL, outDir.c_str(),
                strerror(errno));
        return nullptr;
    }
    FILE *out = fdopen(fd, "wb");
    if (!out) {
        fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, target.c_str(), strerror(errno));
        close(fd);
    }
    return out;
}

// Opens a fresh temporary file beside `target` (in outDir, named after
// fileName) for writing, its name in *name; null (with a message) on failure.
FILE *OpenTemporary(const std::string &outDir, const std::string &fileName,
                    const std::string &target, std::string *name)
{
    std::string tmpl = JoinPath(outDir, "." + fileName + ".XXXXXX");
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) {
        fprintf(stderr, "%s: cannot create a file in %s: %s\n", TOOL, outDir.c_str(),
                strerror(errno));
        return nullptr;
    }
    *name = tmpl;

    // mkstemp makes the file private; an index is as readable as any new file.
    mode_t mask = umask(0);
    umask(mask);
    FILE *out = fdopen(fd, "wb");
#ifdef _WIN32
    (void)mask;  // files there carry no mode bits to widen
    if (!out) {
#else
    if (!out || fchmod(fd, 0666 & ~mask) != 0) {
#endif
        fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, target.c_str(), strerror(errno));
        if (out)
            fclose(out);
        else
            close(fd);
        unlink(name->c_str());
        return nullptr;
    }
    return out;
}

// Flushes a temporary file to the disk and closes it; false (with a message
// naming target) on failure.
bool CloseTemporary(FILE *out, bool ok, const std::string &target)
{
#ifdef _WIN32
    ok = ok && fflush(out) == 0 && _commit(fileno(out)) == 0;
#else
    ok = ok && fflush(out) == 0 && fsync(fileno(out)) == 0;
#endif
    int saved = errno;
    if (fclose(out) != 0 && ok) {
        saved = errno;
        ok = false;
    }
    if (!ok)
        fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, target.c_str(), strerror(saved));
    return ok;
}

// While a set is replaced, OUTDIR/.unmuddle-mkdict holds the new files
// (NdctN.idx.new), the old ones moved aside (NdctN.idx) and a mark for each
// length that had no file (NdctN.idx.none). Its rename to
// .unmuddle-mkdict.done is the one step at which the new set takes over;
// the old files are removed after it.
const char WORK_FOLDER[] = ".unmuddle-mkdict";
const char DONE_FOLDER[] = ".unmuddle-mkdict.done";

std::string DictionaryName(int length)
{
    char fileName[DICT_NAME_SIZE];
    DictionaryFileName((int16_t)length, fileName);
    return fileName;
}

// Puts back the old files kept in the work folder, removes the new ones put
// in their places, and then the folder: outDir is left as the run that made
// the folder found it. Each step leaves things so that starting again from
// the top comes to the same end, so a stop in the middle is mended by the
// next call. False (with a message) when something could not be put back.
bool PutBackOldSet(const std::string &outDir)
{
    std::string work = JoinPath(outDir, WORK_FOLDER);
    bool ok = true;
    for (int length = 1; length <= MAX_LENGTH; length++) {
        std::string target = JoinPath(outDir, DictionaryName(length));
        std::string old = JoinPath(work, DictionaryName(length));
        std::string none = old + ".none";
        if (ReplaceWith(old.c_str(), target.c_str()) != 0 && errno != ENOENT) {
            fprintf(stderr, "%s: cannot put back %s: %s; the old file is kept as %s\n", TOOL,
                    target.c_str(), strerror(errno), old.c_str());
            ok = false;
            continue;
        }
        if (Exists(none)) {
            if (unlink(target.c_str()) != 0 && errno != ENOENT) {
                fprintf(stderr, "%s: cannot remove %s: %s\n", TOOL, target.c_str(),
                        strerror(errno));
                ok = false;
                continue;
            }
            unlink(none.c_str());
        }
        unlink((old + ".new").c_str());
    }
    if (ok && rmdir(work.c_str()) != 0 && errno != ENOENT) {
        fprintf(stderr, "%s: cannot remove %s: %s\n", TOOL, work.c_str(), strerror(errno));
        ok = false;
    }
    return ok;
}

// Removes the done folder and the old files in it; false (with a message)
// when it stays.
bool RemoveDoneFolder(const std::string &outDir)
{
    std::string done = JoinPath(outDir, DONE_FOLDER);
    for (int length = 1; length <= MAX_LENGTH; length++) {
        std::string old = JoinPath(done, DictionaryName(length));
        unlink(old.c_str());
        unlink((old + ".none").c_str());
    }
    if (rmdir(done.c_str()) != 0 && errno != ENOENT) {
        fprintf(stderr, "%s: cannot remove %s: %s\n", TOOL, done.c_str(), strerror(errno));
        return false;
    }
    return true;
}

// A run stopped outright (SIGKILL, a crash, a power cut) while it replaced
// the set leaves one of the two folders behind: the work folder before its
// new set took over, and then the old set is put back; the done folder
// after, and then the new set stays and the old files go.
bool MendUnfinishedRun(const std::string &outDir)
{
    if (Exists(JoinPath(outDir, WORK_FOLDER))) {
        if (!PutBackOldSet(outDir))
            return false;
        fprintf(stderr,
                "%s: %s held the files of a run that did not finish: the dictionaries it "
                "replaced are put back\n",
                TOOL, JoinPath(outDir, WORK_FOLDER).c_str());
    }
    return RemoveDoneFolder(outDir);
}

// 0 when files can be made in the folder at path, else why not (an errno).
int FolderTakesFiles(const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
#ifndef _WIN32
    if (access(path.c_str(), W_OK | X_OK) != 0)
        return errno;
#endif
    return 0;
}

// The folder that holds path: "dir/" for "dir/name" (the separator kept, so
// that "/" and "C:\" stay folders), "." for a bare name.
std::string ParentFolder(std::string path)
{
#ifdef _WIN32
    const char *separators = "/\\";
#else
    const char *separators = "/";
#endif
    while (path.size() > 1 && strchr(separators, path.back()))
        path.pop_back();
    size_t slash = path.find_last_of(separators);
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Whether files can be made in outDir, told before any list is read, so that
// neither a long read nor a pipe's words are spent on a run that must fail.
// An outDir that does not exist yet is made later, once the dictionaries
// are ready to be written (*make set), so that a run that fails on its lists
// leaves no folder; here its parent has to be one that takes it.
bool CheckOutputFolder(const std::string &outDir, bool *make)
{
    *make = false;
    int error = FolderTakesFiles(outDir);
    if (error == ENOENT) {
        error = FolderTakesFiles(ParentFolder(outDir));
        if (error == 0) {
            *make = true;
            return true;
        }
        fprintf(stderr, "%s: cannot make the folder %s: %s\n", TOOL, outDir.c_str(),
                strerror(error));
        return false;
    }
    if (error != 0)
        fprintf(stderr, "%s: cannot create a file in %s: %s\n", TOOL, outDir.c_str(),
                strerror(error));
    return error == 0;
}

// Makes the output folder that CheckOutputFolder found missing, as mkdir
// would; one made meanwhile by another is taken as it is. False (with a
// message) when there is none.
bool MakeOutputFolder(const std::string &outDir)
{
#ifdef _WIN32
    int made = _mkdir(outDir.c_str());
#else
    int made = mkdir(outDir.c_str(), 0777);
#endif
    if (made == 0) {
        fprintf(stderr, "%s: made the folder %s\n", TOOL, outDir.c_str());
        return true;
    }
    int error = errno == EEXIST ? FolderTakesFiles(outDir) : errno;
    if (error != 0) {
        fprintf(stderr, "%s: cannot make the folder %s: %s\n", TOOL, outDir.c_str(),
                strerror(error));
        return false;
    }
    return true;
}

// Keeps a second run from replacing the same folder's set at once, or from
// mending what the first is still doing: it waits. Held until the process
// ends; where the folder cannot be locked, runs go on as they would alone.
void LockFolder(const std::string &outDir)
{
#ifndef _WIN32
    int fd = open(outDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0 && flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
#else
    (void)outDir;
#endif
}

// Writes one dictionary into the work folder as NdctN.idx.new; false (with
// a message) on failure.
bool WriteNew(const std::string &outDir, int length, const std::vector<std::string> &words)
{
    std::string target = JoinPath(outDir, DictionaryName(length));
    std::string path = JoinPath(JoinPath(outDir, WORK_FOLDER), DictionaryName(length) + ".new");
    FILE *out = OpenNew(path, outDir, target);
    if (!out)
        return false;
    bool ok = WriteDictionaryStart(out, (int16_t)length, (int32_t)words.size());
    for (size_t i = 0; ok && i < words.size(); i++)
        ok = WriteDictionaryRecord(out, words[i].data(), words[i].size());
    return CloseTemporary(out, ok, target);
}

// Replaces the files of lengths min..max in outDir with the words given,
// so that a failure or a caught signal at any step finds the old set whole
// and puts it back: the new files are written into the work folder, the
// old ones moved into it, the new ones moved out into their places, and
// only then is the folder renamed done and the old files removed.
int ReplaceSet(const std::string &outDir, int minLength, int maxLength,
               const std::vector<std::string> *words)
{
    std::string work = JoinPath(outDir, WORK_FOLDER);
    CatchSignals();
    if (MakeFolder(work.c_str()) != 0) {
        fprintf(stderr, "%s: cannot create a file in %s: %s\n", TOOL, outDir.c_str(),
                strerror(errno));
        EndIfCaught();
        return 1;
    }
    bool ok = true;
    for (int length = minLength; ok && !Caught && length <= maxLength; length++)
        ok = WriteNew(outDir, length, words[length]);
    for (int length = minLength; ok && !Caught && length <= maxLength; length++) {
        std::string target = JoinPath(outDir, DictionaryName(length));
        std::string old = JoinPath(work, DictionaryName(length));
        if (ReplaceWith(target.c_str(), old.c_str()) == 0)
            continue;
        if (errno != ENOENT) {
            fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, target.c_str(), strerror(errno));
            ok = false;
            break;
        }
        // No file of this length yet: the mark says to remove the new one
        // should the old set be put back.
        int fd = open((old + ".none").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            fprintf(stderr, "%s: cannot create a file in %s: %s\n", TOOL, outDir.c_str(),
                    strerror(errno));
            ok = false;
        } else {
            close(fd);
        }
    }
    for (int length = minLength; ok && !Caught && length <= maxLength; length++) {
        std::string target = JoinPath(outDir, DictionaryName(length));
        std::string made = JoinPath(work, DictionaryName(length) + ".new");
        if (ReplaceWith(made.c_str(), target.c_str()) != 0) {
            fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, target.c_str(), strerror(errno));
            ok = false;
        } else if (length == minLength) {
            SeamPause();  // the old set and the new one each half in place
        }
    }
    std::string done = JoinPath(outDir, DONE_FOLDER);
    ok = ok && !Caught;
    if (ok && RenameFolder(work.c_str(), done.c_str()) != 0) {
        fprintf(stderr, "%s: cannot rename %s: %s\n", TOOL, work.c_str(), strerror(errno));
        ok = false;
    }
    if (!ok) {
        PutBackOldSet(outDir);
        EndIfCaught();
        return 1;
    }
    RemoveDoneFolder(outDir);  // the next run removes what stays
    EndIfCaught();             // the new set is whole: the signal still ends the run
    return 0;
}

int Build(const std::string &outDir, int minLength, int maxLength,
          const std::vector<const char *> &lists, const std::vector<const char *> &excludes)
{
    bool makeFolder = false;
    if (!CheckOutputFolder(outDir, &makeFolder))
        return 1;
    // A folder still to be made holds nothing to mend; it is locked once made.
    if (!makeFolder) {
        LockFolder(outDir);
        if (!MendUnfinishedRun(outDir))
            return 1;
    }

    std::vector<std::string> words[MAX_LENGTH + 1];
    std::vector<std::string> excluded[MAX_LENGTH + 1];
    Tally tally, excludeTally;
    for (const char *list : excludes)
        if (!ReadList(list, minLength, maxLength, excluded, &excludeTally))
            return 1;
    for (const char *list : lists)
        if (!ReadList(list, minLength, maxLength, words, &tally))
            return 1;

    long written[MAX_LENGTH + 1] = {0};
    for (int length = minLength; length <= maxLength; length++) {
        std::vector<std::string> &w = words[length];
        DropDuplicates(&w, &tally.duplicates);
        std::vector<std::string> &x = excluded[length];
        std::sort(x.begin(), x.end());
        size_t before = w.size();
        w.erase(std::remove_if(w.begin(), w.end(),
                               [&](const std::string &word) {
                                   return std::binary_search(x.begin(), x.end(), word);
                               }),
                w.end());
        tally.excluded += (long)(before - w.size());
        written[length] = (long)w.size();
        if (w.size() > (size_t)INT32_MAX) {
            fprintf(stderr, "%s: too many %d-letter words for one dictionary\n", TOOL, length);
            return 1;
        }
    }

    // A set of empty files would replace good ones and leave the program
    // nothing to look words up in: refuse, and keep the old files.
    long total = 0;
    for (int length = minLength; length <= maxLength; length++)
        total += written[length];
    if (total == 0) {
        fprintf(stderr,
                "%s: no word of %d to %d letters in the %ld lines read: nothing "
                "written, and the files in %s are left as they were\n",
                TOOL, minLength, maxLength, tally.read, outDir.c_str());
        return 1;
    }
    for (int length = minLength; length <= maxLength; length++) {
        if (written[length] != 0)
            continue;
        char fileName[DICT_NAME_SIZE];
        DictionaryFileName((int16_t)length, fileName);
        fprintf(stderr, "%s: warning: no word of %d letters: %s will be empty\n", TOOL, length,
                fileName);
    }

    if (makeFolder) {
        if (!MakeOutputFolder(outDir))
            return 1;
        LockFolder(outDir);
        if (!MendUnfinishedRun(outDir))  // in case another run made it meanwhile
            return 1;
    }
    if (ReplaceSet(outDir, minLength, maxLength, words) != 0) {
        if (makeFolder)
            rmdir(outDir.c_str());  // left empty by the failure: gone as it came
        return 1;
    }

    fprintf(stderr, "%s: %ld words read\n", TOOL, tally.read);
    for (int length = minLength; length <= maxLength; length++) {
        char fileName[DICT_NAME_SIZE];
        DictionaryFileName((int16_t)length, fileName);
        fprintf(stderr, "%s: %s: %ld words written\n", TOOL, fileName, written[length]);
    }
    fprintf(stderr, "%s: skipped %ld non-alphabetic, %ld not of %d to %d letters, %ld duplicates",
            TOOL, tally.nonAlphabetic, tally.otherLength, minLength, maxLength, tally.duplicates);
    if (tally.tooLong != 0)
        fprintf(stderr, ", %ld longer than %d bytes", tally.tooLong, LINE_CAP);
    if (!excludes.empty())
        fprintf(stderr, ", %ld excluded", tally.excluded);
    fputc('\n', stderr);
    return 0;
}

// The identity of the file at path, or false (with errno set) when it
// cannot be opened; *known is whether the system gave one.
bool IdentityAt(const char *path, FileIdentity *identity, bool *known)
{
#ifdef _WIN32
    int fd = open(path, O_RDONLY | O_BINARY);
#else
    int fd = open(path, O_RDONLY | O_NONBLOCK);
#endif
    if (fd < 0)
        return false;
    *known = IdentityOf(fd, identity);
    close(fd);
    return true;
}

// Makes the word index `outPath` of the text list `listPath`, with the
// list's identity, so that a search that finds the two side by side can
// tell whether the index is still the list's.
int BuildIndex(const char *outPath, const char *listPath)
{
    std::string target = outPath;
    size_t slash = target.find_last_of("/\\");
    std::string outDir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
    FileIdentity before, after;
    bool known = false, knownAfter = false;
    if (!IdentityAt(listPath, &before, &known)) {
        fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, listPath, strerror(errno));
        return 1;
    }
    for (int attempt = 0; attempt < 5; attempt++) {
        // A change within a timestamp's grain of the last one might keep the
        // identity, so the list is read only once that grain has passed
        // (at most that long, should a time lie in the future): any later
        // change then shows. Some file systems keep no change time, only
        // the modification's.
        int64_t last = std::max(before.changed, before.modified);
        int64_t wait = known ? last + IDENTITY_GRAIN_NS - FileClockNow() : 0;
        if (wait > 0) {
            wait = std::min<int64_t>(wait, IDENTITY_GRAIN_NS);
            struct timespec pause = {(time_t)(wait / 1000000000), (long)(wait % 1000000000)};
            while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
            }
            if (!IdentityAt(listPath, &after, &knownAfter)) {
                fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, listPath, strerror(errno));
                return 1;
            }
            if (knownAfter != known || !(after == before)) {
                before = after;  // changed meanwhile: its grain starts again
                known = knownAfter;
                continue;
            }
        }
        WordList list;
        std::string error;
        if (!LoadWordList(listPath, &list, &error)) {
            fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, listPath, error.c_str());
            return 1;
        }
        if (list.indexed) {
            fprintf(stderr, "%s: %s is a word index already, not a text list\n", TOOL, listPath);
            return 1;
        }
        if (!IdentityAt(listPath, &after, &knownAfter) || knownAfter != known ||
            !(after == before)) {
            before = after;  // changed while it was read
            known = knownAfter;
            continue;
        }
        std::string bytes = MakeWordIndex(list, known ? &before : nullptr);
        WordList made;
        IndexFromBytes(bytes, &made, &error);
        // An index of no word would leave the searches nothing to find: as
        // with -o, the old one is kept.
        if (made.index.listed == 0) {
            fprintf(stderr,
                    "%s: no word in the %ld lines read: nothing written, and %s is left as it "
                    "was\n",
                    TOOL, made.index.skipped, outPath);
            return 1;
        }
        CatchSignals();
        std::string temporary;
        FILE *out = OpenTemporary(outDir, fileName, target, &temporary);
        if (!out) {
            EndIfCaught();
            return 1;
        }
        bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        ok = CloseTemporary(out, ok, target);
        if (ok)
            SeamPause();  // the temporary is whole, the old index still in place
        ok = ok && !Caught;
        if (ok && ReplaceWith(temporary.c_str(), outPath) != 0) {
            fprintf(stderr, "%s: cannot write %s: %s\n", TOOL, outPath, strerror(errno));
            ok = false;
        }
        if (!ok) {
            unlink(temporary.c_str());
            EndIfCaught();
            return 1;
        }
        EndIfCaught();  // the new index is in place: the signal still ends the run
        fprintf(stderr, "%s: %s holds the %ld words of %s", TOOL, outPath, made.index.listed,
                listPath);
        if (made.index.skipped > 0)
            fprintf(stderr, " (%ld lines that are not words skipped)", made.index.skipped);
        fprintf(stderr, "\n");
        return 0;
    }
    fprintf(stderr, "%s: %s kept changing while it was read; try again\n", TOOL, listPath);
    return 1;
}

// The length a file name such as "5dct.idx" stands for, or 0 for any other name.
int16_t LengthFromName(const char *path)
{
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;
    int length = 0;
    const char *p = base;
    while (*p >= '0' && *p <= '9' && length < 1000)
        length = length * 10 + (*p++ - '0');
    return (p != base && strcmp(p, "dct.idx") == 0) ? (int16_t)length : 0;
}

int Dump(const char *path)
{
    static DictionaryReader reader;  // holds a 64 KiB block: keep it off the stack
    errno = 0;
    if (!OpenDictionaryPath(path, LengthFromName(path), &reader)) {
        fprintf(stderr, "%s: cannot read %s: %s\n", TOOL, path,
                errno ? strerror(errno) : "not a regular file");
        return 1;
    }
    // The reader reads a damaged file as best it can, so that the program
    // goes on; a dump is asked about the file, so it says what is wrong. A
    // count past the end still gives the words there, then says so below.
    char damage[200];
    if (reader.damage != DICT_COUNT_PAST_END &&
        DescribeDictionaryDamage(&reader, damage, sizeof damage)) {
        CloseDictionary(&reader);
        fprintf(stderr, "%s: %s is damaged: %s\n", TOOL, path, damage);
        return 1;
    }
    int32_t count = reader.count;
    int32_t done = 0;
    char record[DICT_RECORD_SIZE];
    bool ok = true;
    while (ReadDictRecord(&reader, record)) {
        char line[DICT_RECORD_SIZE * 4 + 2];
        int n = 0;
        for (int i = 0; i < DICT_RECORD_SIZE && record[i] != '\0'; i++) {
            unsigned char c = (unsigned char)record[i];
            // Escapes keep a damaged record from reaching the terminal raw.
            if (c > 0x20 && c < 0x7F && c != '\\')
                line[n++] = (char)c;
            else
                n += snprintf(line + n, sizeof line - n, "\\x%02X", c);
        }
        line[n++] = '\n';
        if (fwrite(line, 1, n, stdout) != (size_t)n)
            ok = false;
        done++;
    }
    CloseDictionary(&reader);
    if (fflush(stdout) != 0 || ferror(stdout))
        ok = false;
    if (!ok) {
        fprintf(stderr, "%s: cannot write the words: %s\n", TOOL, strerror(errno));
        return 1;
    }
    if (done < count) {
        fprintf(stderr, "%s: %s ends after %ld of its %ld records\n", TOOL, path, (long)done,
                (long)count);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    GuardMappedFiles(TOOL);  // a list cut short while it is read ends with a message
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'}, {"lengths", required_argument, nullptr, 'l'},
        {"dump", required_argument, nullptr, 'd'},   {"exclude", required_argument, nullptr, 'x'},
        {"index", required_argument, nullptr, 'i'},  {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0},
    };
    const char *outDir = nullptr;
    const char *dumpFile = nullptr;
    const char *indexFile = nullptr;
    bool lengthsGiven = false;
    std::vector<const char *> excludes;
    int minLength = 3, maxLength = 6;

    opterr = 0;  // our own messages, named after the tool rather than argv[0]
    int opt;
    while ((opt = getopt_long(argc, argv, ":o:l:d:x:i:hV", longOptions, nullptr)) != -1) {
        switch (opt) {
        case 'o': outDir = optarg; break;
        case 'd': dumpFile = optarg; break;
        case 'x': excludes.push_back(optarg); break;
        case 'i': indexFile = optarg; break;
        case 'l':
            lengthsGiven = true;
            if (!ParseLengths(optarg, &minLength, &maxLength))
                return UsageError("lengths must be MIN-MAX from 1 to 8: ", optarg);
            break;
        case 'h': PrintHelp(); return 0;
        case 'V': printf("%s (Un-Muddle) %s\n", TOOL, UNMUDDLE_VERSION); return 0;
        case ':': return UsageError("missing argument for ", argv[optind - 1]);
        default:
            if (optopt) {
                char shortOption[3] = {'-', (char)optopt, '\0'};
                return UsageError("unknown option ", shortOption);
            }
            return UsageError("unknown option ", argv[optind - 1]);
        }
    }
    std::vector<const char *> lists(argv + optind, argv + argc);

    if (dumpFile) {
        if (outDir || !lists.empty() || !excludes.empty())
            return UsageError("--dump takes one file and nothing else", nullptr);
        return Dump(dumpFile);
    }
    if (indexFile) {
        if (outDir || lengthsGiven || !excludes.empty() || lists.size() != 1)
            return UsageError("--index takes one word list and nothing else", nullptr);
        if (!*indexFile || strcmp(lists[0], "-") == 0)
            return UsageError(*indexFile ? "--index reads its list from a file, not \"-\""
                                         : "the index file's name is empty",
                              nullptr);
        return UnlessOutOfMemory(std::string("compiling ") + lists[0] + " into " + indexFile,
                                 [&] { return BuildIndex(indexFile, lists[0]); });
    }
    if (!outDir)
        return UsageError("no output folder given (-o OUTDIR)", nullptr);
    // An empty name would put the files at the root: "" + "/" + name.
    if (!*outDir)
        return UsageError("the output folder's name is empty", nullptr);
    if (lists.empty())
        return UsageError("no word list given", nullptr);
    // A second reader of standard input would find it already used up.
    long fromStdin = 0;
    for (const char *name : lists)
        fromStdin += strcmp(name, "-") == 0;
    for (const char *name : excludes)
        fromStdin += strcmp(name, "-") == 0;
    if (fromStdin > 1)
        return UsageError("standard input (\"-\") can be read only once", nullptr);
    return UnlessOutOfMemory(std::string("making the dictionaries of ") + outDir,
                             [&] { return Build(outDir, minLength, maxLength, lists, excludes); });
}
