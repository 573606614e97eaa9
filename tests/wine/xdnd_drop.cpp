// Drops a file on an X window the way a file manager does, through the XDND protocol: the
// window's own drop handling (wine's, for a window that accepts files) turns it into the
// drop message. Built natively with Xlib for the wine cases.
//   xdnd_drop WINDOW PATH     WINDOW as xdotool gives it; exits 0 once the drop is finished
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

Display* display;
Window source, target;
Atom aEnter, aPosition, aStatus, aDrop, aFinished, aSelection, aCopy, aUriList;
std::string uriList;

// file:// with every byte outside the unreserved set and '/' escaped.
std::string FileUri(const char* path) {
    std::string uri = "file://";
    for (const char* p = path; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            strchr("-._~/", c)) {
            uri += (char)c;
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "\r\n";
}

void Send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)source;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &e);
    XFlush(display);
}

// The receiver asks for the file list whenever it likes, also before the drop.
void AnswerRequest(const XSelectionRequestEvent& r) {
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    if (r.selection == aSelection && r.target == aUriList && r.property != None) {
        XChangeProperty(display, r.requestor, r.property, aUriList, 8, PropModeReplace,
                        (const unsigned char*)uriList.data(), (int)uriList.size());
        reply.xselection.property = r.property;
    }
    XSendEvent(display, r.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Waits for the client message of that type to the source, answering requests meanwhile.
bool Await(Atom type, XClientMessageEvent* out, int seconds) {
    time_t end = time(nullptr) + seconds;
    while (time(nullptr) < end) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == SelectionRequest) AnswerRequest(e.xselectionrequest);
            if (e.type == ClientMessage && e.xclient.message_type == type) {
                *out = e.xclient;
                return true;
            }
        }
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: xdnd_drop WINDOW PATH\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    target = (Window)strtoul(argv[1], nullptr, 0);
    uriList = FileUri(argv[2]);
    aEnter = XInternAtom(display, "XdndEnter", False);
    aPosition = XInternAtom(display, "XdndPosition", False);
    aStatus = XInternAtom(display, "XdndStatus", False);
    aDrop = XInternAtom(display, "XdndDrop", False);
    aFinished = XInternAtom(display, "XdndFinished", False);
    aSelection = XInternAtom(display, "XdndSelection", False);
    aCopy = XInternAtom(display, "XdndActionCopy", False);
    aUriList = XInternAtom(display, "text/uri-list", False);
    Window root = DefaultRootWindow(display);
    source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, aSelection, source, CurrentTime);

    // The middle of the window, in the root's coordinates.
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, target, &a)) {
        fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    int x, y;
    Window child;
    XTranslateCoordinates(display, target, root, a.width / 2, a.height / 2, &x, &y, &child);

    Send(aEnter, 5L << 24, (long)aUriList, 0, 0);
    Send(aPosition, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)aCopy);
    XClientMessageEvent status;
    if (!Await(aStatus, &status, 60)) {
        fprintf(stderr, "the window did not answer the drag\n");
        return 1;
    }
    if (!(status.data.l[1] & 1)) {
        fprintf(stderr, "the window refuses the drop\n");
        return 1;
    }
    Send(aDrop, 0, CurrentTime, 0, 0);
    XClientMessageEvent finished;
    if (!Await(aFinished, &finished, 60)) {
        fprintf(stderr, "the drop was not finished\n");
        return 1;
    }
    printf("dropped %s\n", argv[2]);
    XCloseDisplay(display);
    return 0;
}
