#define _POSIX_C_SOURCE 200809L
/* Starts a program and times its strip: from exec to the strip window mapped (a window named
   "Tinkertent" of the dock type) and to the first repaint of it, from the X server's own reports
   (one connection, open all along, which nothing polls). Prints "mapped M first F window W"
   (milliseconds; W in hex) and leaves the program running; its process id goes to PID_FILE, its
   output to OUTPUT_FILE.
   Usage: start-probe PID_FILE OUTPUT_FILE SECONDS PROGRAM [ARGS...]   (DISPLAY must be set; gives
   up after SECONDS, printing "never"). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timeval t;
    gettimeofday(&t, 0);
    return t.tv_sec + t.tv_usec / 1e6;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* Whether w is the strip: its name and its window type. */
static int isStrip(Display* d, Window w) {
    char* name = 0;
    int strip = 0;
    if (XFetchName(d, w, &name) && name && strcmp(name, "Tinkertent") == 0) {
        Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False),
             dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        Atom got;
        int format;
        unsigned long count, after;
        unsigned char* data = 0;
        if (XGetWindowProperty(d, w, type, 0, 8, False, XA_ATOM, &got, &format, &count, &after, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < count; ++i) strip |= ((Atom*)data)[i] == dock;
            XFree(data);
        }
    }
    if (name) XFree(name);
    return strip;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: start-probe PID_FILE OUTPUT_FILE SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(0);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fprintf(stderr, "no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors); /* a window may go before it is asked about */
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        close(ConnectionNumber(d));
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    FILE* pidFile = fopen(argv[1], "w");
    if (pidFile) {
        fprintf(pidFile, "%d\n", (int)child);
        fclose(pidFile);
    }

    const double limit = atof(argv[3]);
    Window strip = 0;
    double mapped = -1, first = -1;
    while (first < 0 && now() - start < limit) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify && !strip) {
                /* Its own map is reported to itself, wherever a window manager puts it; one mapped
                   before this reached the server is found mapped already. */
                Window w = e.xcreatewindow.window;
                XSelectInput(d, w, StructureNotifyMask);
                XWindowAttributes a;
                if (XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped && isStrip(d, w)) {
                    strip = w;
                    mapped = now() - start;
                    XDamageCreate(d, w, XDamageReportNonEmpty);
                }
            } else if (e.type == MapNotify && !strip && e.xmap.event == e.xmap.window && isStrip(d, e.xmap.window)) {
                strip = e.xmap.window;
                mapped = now() - start;
                XDamageCreate(d, strip, XDamageReportNonEmpty);
            } else if (e.type == damageEvent + XDamageNotify && strip) {
                first = now() - start;
            }
        }
        struct timespec ts = {0, 500000};
        nanosleep(&ts, 0);
    }
    if (first < 0) {
        printf("never\n");
        return 1;
    }
    printf("mapped %.0f first %.0f window 0x%lx\n", mapped * 1000, first * 1000, strip);
    return 0;
}
