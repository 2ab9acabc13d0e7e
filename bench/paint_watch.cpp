// Starts a window program on the X display and watches it from outside: the
// time from starting the process to the first paint of its window, its peak
// resident memory, and optionally its CPU time and wake-ups while left idle.
// Prints one JSON object on stdout. The program is not changed or preloaded.
//
// First paint: the watcher asks the X server (DAMAGE extension) to report
// drawing into every top-level window. At each report for a mapped window
// with the given title it reads the window back; the first time the window
// holds more than one colour, it has painted. Run the server with a black
// root (Xvfb -br), so that a window not yet drawn reads back as one colour.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <dirent.h>

#include <string>
#include <vector>

// The watcher connects to X, agrees on DAMAGE and selects window creation on the root, all before
// it forks the program, so no early window is missed. Its main loop then turns each creation into
// a damage object, and each damage report into a title check and a read-back, until one succeeds,
// the child ends, time runs out or the display is lost. A paint leads on to the settling time and
// the optional idle measurement. The child is then ended and reaped, which yields its peak memory,
// and the JSON line is printed only if a paint was seen.
#define TOOL "bench_paint_watch"
#define DAMAGE_QUERY_VERSION 0  // DAMAGE minor opcodes
#define DAMAGE_CREATE 1
#define DAMAGE_SUBTRACT 3
#define DAMAGE_NOTIFY 0  // event offset from the extension's first event
#define DAMAGE_REPORT_NON_EMPTY 3
#define NAME_SIZE 256  // longest window title compared
#define POLL_MS 20     // how long one wait for X events may last

// Not const, because xcb stores the number it gives the extension in the second field on first
// use.
static xcb_extension_t DamageExtension = {"DAMAGE", 0};

// These request structs are laid out as the DAMAGE protocol puts them on the wire, so the field
// order and sizes must not change. xcb fills in the opcodes and the length itself when it sends
// one, so callers leave those at zero.
struct DamageVersionRequest {
    uint8_t majorOpcode, minorOpcode;
    uint16_t length;
    uint32_t clientMajor, clientMinor;
};
struct DamageCreateRequest {
    uint8_t majorOpcode, minorOpcode;
    uint16_t length;
    uint32_t damage, drawable;
    uint8_t level, pad[3];
};
struct DamageSubtractRequest {
    uint8_t majorOpcode, minorOpcode;
    uint16_t length;
    uint32_t damage, repair, parts;
};
// The leading fields of the 32-byte event that the X server sends. The main loop casts a generic
// event to this, so the offsets must match the protocol.
struct DamageNotifyEvent {
    uint8_t responseType, level;
    uint16_t sequence;
    uint32_t drawable, damage;
};

struct Watched {
    xcb_window_t window;
    uint32_t damage;
};

struct Options {
    std::string title;
    std::string cwd;
    int settleMs = 500;
    double idleSeconds = 0;
    double timeoutSeconds = 20;
    // Pointers into argv, not copies, closed by a null pointer as execvp needs.
    std::vector<char *> command;
};

// Monotonic rather than wall-clock time, so that a clock adjustment during a run cannot distort
// the differences taken from it.
static double Now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Splits the time into whole seconds and nanoseconds: 1.25 becomes 1 s and 250000000 ns. When a
// signal cuts the sleep short, nanosleep writes the rest into t and the loop sleeps on for just
// that.
static void SleepSeconds(double seconds)
{
    struct timespec t;
    t.tv_sec = (time_t)seconds;
    t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Sends a hand-built request through xcb and returns its sequence number. A void request has no
// reply, and its errors arrive in the event queue as type 0; the other kind must be collected with
// xcb_wait_for_reply, which also hands over its error.
static unsigned int SendExtensionRequest(xcb_connection_t *c, void *request, size_t size,
                                         uint8_t opcode, bool isVoid)
{
    xcb_protocol_request_t info = {1, &DamageExtension, opcode, isVoid ? (uint8_t)1 : (uint8_t)0};
    // xcb_send_request uses the two entries before the one it is given for itself, so the request
    // sits in the third and the first two are left as room.
    struct iovec parts[3];
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    return xcb_send_request(c, isVoid ? 0 : (int)XCB_REQUEST_CHECKED, parts + 2, &info);
}

// The extension serves a client only after it has agreed on a version.
static bool StartDamage(xcb_connection_t *c, uint8_t *firstEvent)
{
    // This data belongs to xcb's own cache and must not be freed, unlike the replies below.
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &DamageExtension);
    if (!ext || !ext->present)
        return false;
    *firstEvent = ext->first_event;
    DamageVersionRequest request = {};
    request.clientMajor = 1;
    request.clientMinor = 1;
    unsigned int sequence =
        SendExtensionRequest(c, &request, sizeof request, DAMAGE_QUERY_VERSION, false);
    xcb_generic_error_t *error = nullptr;
    void *reply = xcb_wait_for_reply(c, sequence, &error);
    bool ok = reply != nullptr;
    free(reply);
    free(error);
    return ok;
}

// Puts a damage object on the window. The request is only queued here; it goes out with the next
// flush or round trip. If the window is already gone, the server's error comes back as an event
// and is dropped by the main loop.
static void WatchWindow(xcb_connection_t *c, xcb_window_t window, std::vector<Watched> *watched)
{
    DamageCreateRequest request = {};
    request.damage = xcb_generate_id(c);
    request.drawable = window;
    // At this level the server reports when the damage goes from empty to non-empty, then stays
    // silent until it is emptied again. One burst of drawing thus costs one report, but each
    // report must be answered with ClearDamage.
    request.level = DAMAGE_REPORT_NON_EMPTY;
    SendExtensionRequest(c, &request, sizeof request, DAMAGE_CREATE, true);
    watched->push_back({window, request.damage});
}

static void ClearDamage(xcb_connection_t *c, uint32_t damage)
{
    // The repair and parts regions stay zero, which is None in X and empties the whole damage.
    DamageSubtractRequest request = {};
    request.damage = damage;
    SendExtensionRequest(c, &request, sizeof request, DAMAGE_SUBTRACT, true);
}

static xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet, so the lookup works even
    // when no client has used the name before.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : (xcb_atom_t)XCB_ATOM_NONE;
    free(reply);
    return atom;
}

static std::string WindowName(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netName,
                              xcb_atom_t utf8)
{
    // The modern UTF-8 title first, then the classic one.
    const xcb_atom_t names[2][2] = {{netName, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (const auto &name : names) {
        // The length is asked for in 4-byte units: 256 / 4 = 64 units, so at most 256 bytes come
        // back. A property of another type comes back with no value, which the empty test below
        // treats as no title.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, name[0], name[1], 0, NAME_SIZE / 4), nullptr);
        if (!reply)
            continue;
        // The value has no terminating zero, so its length has to be passed along.
        std::string text((const char *)xcb_get_property_value(reply),
                         (size_t)xcb_get_property_value_length(reply));
        free(reply);
        if (!text.empty())
            return text;
    }
    return std::string();
}

// True when the mapped window reads back as more than one pixel value.
static bool HasPainted(xcb_connection_t *c, xcb_window_t window, int *width, int *height)
{
    // A window that is not viewable has no contents to read, and the server would refuse the image
    // request. Any null reply in this function, as when the window vanishes between two requests,
    // simply counts as not painted.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (!viewable)
        return false;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    *width = geometry->width;
    *height = geometry->height;
    free(geometry);
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          (uint16_t)*width, (uint16_t)*height, ~0u),
                            nullptr);
    if (!image)
        return false;
    const uint32_t *pixels = (const uint32_t *)xcb_get_image_data(image);
    size_t count = (size_t)xcb_get_image_data_length(image) / sizeof pixels[0];
    bool varied = false;
    // Compares with the first pixel and stops at the first difference. The mask drops the top
    // byte, which is not part of a 24-bit colour, so FF202020 and 00202020 count as the same. An
    // image of one pixel can never vary.
    for (size_t i = 1; i < count && !varied; i++)
        varied = (pixels[i] & 0xFFFFFFu) != (pixels[0] & 0xFFFFFFu);
    free(image);
    return varied;
}

// CPU time of the whole process, to the nanosecond.
static double ProcessCpuSeconds(pid_t pid)
{
    clockid_t clock;
    struct timespec t;
    // A failure gives -1, which no real CPU time can be, so callers can tell it from zero.
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Context switches of one thread (voluntary ones are its wake-ups from sleep).
static long ThreadSwitches(pid_t pid, const char *tid)
{
    char path[128];
    snprintf(path, sizeof path, "/proc/%d/task/%s/status", (int)pid, tid);
    FILE *file = fopen(path, "r");
    if (!file)
        return 0;
    char line[256];
    long total = 0, value;
    while (fgets(line, sizeof line, file)) {
        // The pattern has to match from the start of the line, so the first one does not also
        // catch the nonvoluntary line. Both counts are added: 40 voluntary and 2 nonvoluntary give
        // 42.
        if (sscanf(line, "voluntary_ctxt_switches: %ld", &value) == 1 ||
            sscanf(line, "nonvoluntary_ctxt_switches: %ld", &value) == 1)
            total += value;
    }
    fclose(file);
    return total;
}

// Switches of the main thread and of all threads together.
static void ProcessSwitches(pid_t pid, long *mainThread, long *allThreads)
{
    // On Linux the main thread's id equals the process id, so the pid also names its entry under
    // task.
    char mainTid[32];
    snprintf(mainTid, sizeof mainTid, "%d", (int)pid);
    *mainThread = ThreadSwitches(pid, mainTid);
    *allThreads = 0;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *dir = opendir(path);
    if (!dir)
        return;
    while (struct dirent *entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            *allThreads += ThreadSwitches(pid, entry->d_name);
    }
    closedir(dir);
}

// Returns 2 so that callers can pass it straight on as the exit status for a wrong command line.
static int Usage(const char *message)
{
    fprintf(stderr, TOOL ": %s\n", message);
    fprintf(stderr, "Usage: " TOOL " --title TITLE [--cwd DIR] [--settle MS] [--idle SECONDS]\n"
                    "       [--timeout SECONDS] -- PROGRAM [ARG...]\n");
    return 2;
}

// Returns -1 when the program should go on, otherwise the exit status to end with: 0 after --help,
// 2 after an error.
static int ParseOptions(int argc, char **argv, Options *options)
{
    int i = 1;
    for (; i < argc; i++) {
        std::string arg = argv[i];
        // An option given last has no value and falls through to the error branch instead of
        // reading past argv.
        bool hasValue = i + 1 < argc;
        if (arg == "--") {
            i++;
            break;
        } else if (arg == "--help") {
            printf("Usage: " TOOL " --title TITLE [--cwd DIR] [--settle MS] [--idle SECONDS]\n"
                   "       [--timeout SECONDS] -- PROGRAM [ARG...]\n"
                   "Starts PROGRAM on $DISPLAY, waits for the first paint of its window\n"
                   "titled TITLE, lets it settle for MS milliseconds (500), optionally\n"
                   "leaves it idle for SECONDS while counting its CPU time and wake-ups,\n"
                   "then ends it and prints one JSON line: first_paint_ms, the CPU time\n"
                   "it had used by then, peak_rss_kib, the window's size, and the idle\n"
                   "figures.\n");
            return 0;
        } else if (arg == "--title" && hasValue) {
            options->title = argv[++i];
        } else if (arg == "--cwd" && hasValue) {
            options->cwd = argv[++i];
        } else if (arg == "--settle" && hasValue) {
            options->settleMs = atoi(argv[++i]);
        } else if (arg == "--idle" && hasValue) {
            options->idleSeconds = atof(argv[++i]);
        } else if (arg == "--timeout" && hasValue) {
            options->timeoutSeconds = atof(argv[++i]);
        } else {
            return Usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    for (; i < argc; i++)
        options->command.push_back(argv[i]);
    // The closing null counts in the size, so a command line with no program gives size 1 and is
    // caught by the test for less than 2.
    options->command.push_back(nullptr);
    if (options->title.empty() || options->command.size() < 2)
        return Usage("a title and a program are needed");
    return -1;
}

int main(int argc, char **argv)
{
    Options options;
    int parsed = ParseOptions(argc, argv, &options);
    if (parsed >= 0)
        return parsed;

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        const char *display = getenv("DISPLAY");
        fprintf(stderr, TOOL ": cannot open the X display %s\n", display ? display : "(unset)");
        return 1;
    }
    // Keeps the watched program from inheriting this X connection across exec.
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; i++)
        xcb_screen_next(&screens);
    xcb_window_t root = screens.data->root;

    uint8_t firstEvent = 0;
    if (!StartDamage(c, &firstEvent)) {
        fprintf(stderr, TOOL ": the X server has no DAMAGE extension\n");
        return 1;
    }
    xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // The server handles a client's requests in order, so the reply to this harmless one proves
    // that the event mask set before it has been applied.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // in force from here

    // Taken before fork, so the measured time includes creating the process and loading the
    // program.
    double start = Now();
    pid_t child = fork();
    if (child < 0) {
        fprintf(stderr, TOOL ": cannot start a process: %s\n", strerror(errno));
        return 1;
    }
    if (child == 0) {
        // The program's own output would only get in the way of ours.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        // Returns only on failure. _exit then skips the parent's exit handlers and buffered
        // output, which the child holds copies of. The parent sees the raw wait status, so 127 is
        // printed as 32512, which is 127 * 256.
        execvp(options.command[0], options.command.data());
        _exit(127);
    }

    std::vector<Watched> watched;
    double painted = -1, paintCpu = -1;  // when it painted, and its CPU time by then
    int width = 0, height = 0;
    int status = 0;
    bool exited = false;
    while (painted < 0) {
        if (Now() - start > options.timeoutSeconds) {
            fprintf(stderr, TOOL ": no paint of a window titled '%s' within %.0f s\n",
                    options.title.c_str(), options.timeoutSeconds);
            break;
        }
        // WNOHANG makes this a check without waiting. On success it also reaps the child, so
        // exited must be set to keep the end of main from signalling or waiting for that pid
        // again.
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            fprintf(stderr, TOOL ": %s ended before it painted (status %d)\n", options.command[0],
                    status);
            break;
        }
        struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        // The result does not matter: whether an event came or the wait ran out, the loop goes on
        // to drain the queue and then checks the time limit and the child again.
        poll(&fd, 1, POLL_MS);
        // Drains the queue completely, because xcb may already have read events from the socket
        // while waiting for a reply, and poll would not wake for those.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            // The top bit only marks events that another client sent with SendEvent, so it is
            // masked off before the type is compared.
            uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                xcb_create_notify_event_t *create = (xcb_create_notify_event_t *)event;
                // Keeps to direct children of the root.
                if (create->parent == root)
                    WatchWindow(c, create->window, &watched);
            } else if (type == (uint8_t)(firstEvent + DAMAGE_NOTIFY) && painted < 0) {
                // The drawing was done when the report came; reading the
                // window back only tells whether it was a paint.
                double reported = Now();
                // Read before the round trips below, so that the time they take is not charged to
                // the program.
                double reportedCpu = ProcessCpuSeconds(child);
                DamageNotifyEvent *damage = (DamageNotifyEvent *)event;
                // Cleared before the read-back, not after: drawing that lands in between then
                // raises a new report, so a window that still reads as one colour gets another
                // look.
                ClearDamage(c, damage->damage);
                if (WindowName(c, damage->drawable, netName, utf8) == options.title &&
                    HasPainted(c, damage->drawable, &width, &height)) {
                    painted = reported;
                    paintCpu = reportedCpu;
                }
            }
            // Errors (type 0) come from windows that went away before we asked.
            free(event);
        }
        xcb_flush(c);  // the requests made for these events go out before we sleep
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, TOOL ": lost the X display\n");
            break;
        }
    }

    double idleCpu = -1, idleSeconds = 0;
    long mainBefore = 0, allBefore = 0, mainAfter = 0, allAfter = 0;
    if (painted >= 0) {
        // Lets start-up work that follows the first paint die down, so it does not count as idle
        // activity.
        SleepSeconds(options.settleMs / 1000.0);
        if (options.idleSeconds > 0) {
            double cpuBefore = ProcessCpuSeconds(child);
            ProcessSwitches(child, &mainBefore, &allBefore);
            double idleStart = Now();
            SleepSeconds(options.idleSeconds);
            double cpuAfter = ProcessCpuSeconds(child);
            ProcessSwitches(child, &mainAfter, &allAfter);
            // The measured span, not the requested one, is what the rates are divided by, since
            // the sleep can run over.
            idleSeconds = Now() - idleStart;
            if (cpuBefore >= 0 && cpuAfter >= 0)
                idleCpu = cpuAfter - cpuBefore;
        }
    }

    struct rusage usage = {};
    if (!exited) {
        // Also reached after a timeout or a lost display, so the program is not left running.
        // wait4 blocks until it has ended and fills usage for this child alone.
        kill(child, SIGTERM);
        wait4(child, &status, 0, &usage);
    }
    xcb_disconnect(c);
    if (painted < 0)
        return 1;

    // ru_maxrss is in KiB on Linux and covers the child's whole life, the settling and idle time
    // included.
    printf("{\"program\": \"%s\", \"first_paint_ms\": %.3f, \"cpu_ms_to_paint\": %.3f, "
           "\"peak_rss_kib\": %ld, \"width\": %d, \"height\": %d",
           options.command[0], (painted - start) * 1000.0, paintCpu * 1000.0, usage.ru_maxrss,
           width, height);
    if (options.idleSeconds > 0) {
        // The CPU share is of one core: 0.005 s used over 10 s prints as 5 ms and 0.05 percent.
        printf(", \"idle_seconds\": %.3f, \"idle_cpu_ms\": %.3f, \"idle_cpu_percent\": %.5f, "
               "\"main_thread_switches_per_s\": %.3f, \"all_threads_switches_per_s\": %.3f",
               idleSeconds, idleCpu * 1000.0, 100.0 * idleCpu / idleSeconds,
               (double)(mainAfter - mainBefore) / idleSeconds,
               (double)(allAfter - allBefore) / idleSeconds);
    }
    printf("}\n");
    return 0;
}
