// Whether a window can be opened at all, asked before Qt is started: with no
// display Qt aborts with a message about reinstalling the application.
#include "display_check.h"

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
        return true;  // a socket handed over already connected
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

}  // namespace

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
        name = name.substr(0, name.find(':'));  // "wayland:option" carries options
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

void PrintNoDisplay(const char *program)
{
    fprintf(stderr, "%s: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY)\n",
            program);
}
