// WinExec: splits the command line into a program and its arguments
// (whitespace, double quotes; no shell), and starts the program detached, so
// that it outlives this one, without leaving a zombie. "winhelp.exe" is the
// layer's help viewer, unmuddle-help, in <prefix>/libexec/unmuddle. Exec
// failure is detected through a close-on-exec pipe. Leaves out the show
// command and 16-bit result codes other than ERROR_FILE_NOT_FOUND.
#include "window_record.h"
#include "platform_testing.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const UINT WINEXEC_STARTED = 33;  // any value above 31 means success
const char HELP_VIEWER[] = "/libexec/unmuddle/unmuddle-help";

void (*Observer)(int argc, char **argv);

std::vector<std::string> SplitCommandLine(const char *line)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (const char *p = line; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && !quoted) {
            if (inArg)
                args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(current);
    return args;
}

bool IsHelpViewer(const std::string &program)
{
    size_t slash = program.find_last_of("\\/");
    std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
    return strcasecmp(base.c_str(), "winhelp.exe") == 0 || strcasecmp(base.c_str(), "winhelp") == 0;
}

// <dir of the running program>/../libexec/unmuddle/unmuddle-help
std::string HelpViewerPath()
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::string();
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.find_last_of('/'));  // the program's folder
    size_t up = dir.find_last_of('/');
    dir.erase(up == std::string::npos ? 0 : up);  // and its parent
    return dir + HELP_VIEWER;
}

bool Executable(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path as execvp would find it, looked up before fork.
std::string FindProgram(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return Executable(program) ? program : std::string();
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (Executable(candidate))
            return candidate;
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
}

// Forks twice so the program is nobody's child here; true once it has exec'd.
bool StartDetached(const std::string &path, std::vector<char *> &argv)
{
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(path.c_str(), argv.data());
        int err = errno;
        ssize_t written = write(pipefd[1], &err, sizeof err);
        (void)written;
        _exit(127);
    }
    close(pipefd[1]);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    while ((got = read(pipefd[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(pipefd[0]);
    return got == 0;  // the pipe closed on exec with nothing written
}

}  // namespace

void PlatformSetWinExecObserver(void (*observer)(int argc, char **argv))
{
    Observer = observer;
}

UINT WINAPI WinExec(LPCSTR cmdLine, UINT)
{
    std::vector<std::string> args = SplitCommandLine(cmdLine ? cmdLine : "");
    if (args.empty())
        return ERROR_FILE_NOT_FOUND;
    if (IsHelpViewer(args[0]))
        args[0] = HelpViewerPath();
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (Observer) {
        Observer(int(args.size()), argv.data());
        return WINEXEC_STARTED;
    }
    std::string path = FindProgram(args[0]);
    if (path.empty() || !StartDetached(path, argv))
        return ERROR_FILE_NOT_FOUND;
    return WINEXEC_STARTED;
}
