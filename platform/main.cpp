// The program's entry on Linux: main() calls WinMain as the Windows start-up
// code would, with this module's instance, no previous instance, the command
// line after the program name, and SW_SHOWNORMAL, and exits with its result.
// With no display to show the window on, it says so in one line and exits 1,
// where Qt would abort.
#include "window_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <string>

namespace {

bool XServerAnswers()
{
    const char *display = getenv("DISPLAY");
    if (!display || !*display)
        return false;
    xcb_connection_t *c = xcb_connect(display, nullptr);
    bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

bool WaylandCompositorAnswers()
{
    if (getenv("WAYLAND_SOCKET"))
        return true;   // a socket handed over already connected
    const char *name = getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        name = "wayland-0";
    std::string path = name;
    if (name[0] != '/') {
        const char *runtime = getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return false;
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Whether one of the window systems Qt would try answers: those named in
// QT_QPA_PLATFORM, else Wayland or X. Platforms with no server to reach
// (offscreen and the like) always do.
bool DisplayUsable()
{
    const char *platforms = getenv("QT_QPA_PLATFORM");
    if (!platforms || !*platforms)
        return WaylandCompositorAnswers() || XServerAnswers();
    std::string list = platforms;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(start, end - start);
        name = name.substr(0, name.find(':'));   // "wayland:option" carries options
        if (name.rfind("wayland", 0) == 0) {
            if (WaylandCompositorAnswers())
                return true;
        } else if (name == "xcb") {
            if (XServerAnswers())
                return true;
        } else if (!name.empty()) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    SetProgramArguments(argc, argv);
    if (!DisplayUsable()) {
        fprintf(stderr, "unmuddle: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        bool quote = argv[i][0] == '\0' || strpbrk(argv[i], " \t") != nullptr;
        if (quote)
            cmdLine += '"';
        cmdLine += argv[i];
        if (quote)
            cmdLine += '"';
    }
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, &cmdLine[0], SW_SHOWNORMAL);
    PlatformShutdown();
    return result;
}
