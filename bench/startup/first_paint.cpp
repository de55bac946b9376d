// first-paint: starts a program on the current X display and reports, in
// milliseconds, the time from its start to the first paint of its first
// window. A window counts as painted when most of its pixels differ from the
// root background (the bench runs Xvfb with a black root, "-br"): Qt windows
// carry no background of their own, so until the program's backing store is
// flushed the window shows the black root through.
//
//     first-paint [--timeout-ms N] -- program [arguments...]
//
// Prints the milliseconds on stdout, ends the program (SIGTERM) and exits 0;
// exits 1 when the program ends or the timeout passes before a paint.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Ignores errors for windows that vanish between the map and the read.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// True when more than half of the sampled pixels are not the black root.
bool Painted(Display* dpy, Window w)
{
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable || attrs.width < 8 || attrs.height < 8)
        return false;
    XImage* image = XGetImage(dpy, w, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    long samples = 0;
    long coloured = 0;
    for (int y = 0; y < attrs.height; y += 3) {
        for (int x = 0; x < attrs.width; x += 3) {
            ++samples;
            if ((XGetPixel(image, x, y) & 0xFFFFFFul) != 0)
                ++coloured;
        }
    }
    XDestroyImage(image);
    return coloured * 2 > samples;
}

void Stop(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    double timeoutMs = 20000.0;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "--") != 0) {
        if (std::strcmp(argv[first], "--timeout-ms") == 0 && first + 1 < argc) {
            timeoutMs = std::atof(argv[first + 1]);
            first += 2;
        } else {
            std::fprintf(stderr, "usage: first-paint [--timeout-ms N] -- program [arguments...]\n");
            return 2;
        }
    }
    ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: first-paint [--timeout-ms N] -- program [arguments...]\n");
        return 2;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "first-paint: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(dpy);
    // Top-level windows are children of the root (no window manager runs).
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first-paint: fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[first], argv + first);
        std::perror("first-paint: exec");
        _exit(127);
    }

    std::vector<Window> mapped;
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == root)
                mapped.push_back(ev.xmap.window);
        }
        for (Window w : mapped) {
            if (Painted(dpy, w)) {
                const double elapsed = NowMs() - start;
                std::printf("%.2f\n", elapsed);
                std::fflush(stdout);
                Stop(child);
                XCloseDisplay(dpy);
                return 0;
            }
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "first-paint: %s ended before painting a window\n", argv[first]);
            return 1;
        }
        if (NowMs() - start > timeoutMs) {
            std::fprintf(stderr, "first-paint: no painted window within %.0f ms\n", timeoutMs);
            Stop(child);
            return 1;
        }
        // Before the first map, sleep on the connection; afterwards poll the
        // pixels every quarter millisecond.
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        if (mapped.empty())
            poll(&pfd, 1, 5);
        else
            usleep(250);
    }
}
