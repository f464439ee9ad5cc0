// xdnd_drop X Y URI...: drops URIs at root position (X, Y) as a file manager
// would, through the X drag-and-drop protocol (XDND): it offers
// "text/uri-list" from a window of its own, finds the XDND-aware window
// under the point, sends the enter, position and drop messages, and answers
// the target's request for the data. The end-to-end checks drop files on the
// real window with it. Exits 0 when the target took the drop and finished,
// 1 when it refused it or did not answer within 10 s, 2 on wrong usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The atoms are interned once on the open display and then passed to every step of the exchange.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, leave, selection, copy, uriList, targets;
};

Atoms MakeAtoms(Display* display) {
    // With only_if_exists set to False, each name gets an atom even if no client has interned it
    // yet.
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return {atom("XdndAware"),    atom("XdndEnter"),     atom("XdndPosition"), atom("XdndStatus"),
            atom("XdndDrop"),     atom("XdndFinished"),  atom("XdndLeave"),    atom("XdndSelection"),
            atom("XdndActionCopy"), atom("text/uri-list"), atom("TARGETS")};
}

// A window counts as XDND-aware when it carries the XdndAware property, of any type. Only its
// first long is read, and the buffer is freed either way.
bool IsAware(Display* display, Window window, Atom aware) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool aware_ = XGetWindowProperty(display, window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                           &after, &data) == Success &&
                        type != None;
    if (data) XFree(data);
    return aware_;
}

// The outermost XDND-aware window under the root position (x, y).
Window TargetAt(Display* display, int x, int y, Atom aware) {
    // The walk goes down from the root. At each level XTranslateCoordinates gives the child under
    // the point, and the walk stops at the first aware child, which is the outermost one. A level
    // with no child, a failed call, or 16 levels without an aware window gives None.
    const Window root = DefaultRootWindow(display);
    Window window = root;
    for (int depth = 0; depth < 16; ++depth) {
        Window child = None;
        int cx = 0, cy = 0;
        if (!XTranslateCoordinates(display, root, window, x, y, &cx, &cy, &child) || child == None) return None;
        if (IsAware(display, child, aware)) return child;
        window = child;
    }
    return None;
}

// Every XDND message is a 32-bit ClientMessage carrying five longs. With an empty event mask,
// XSendEvent delivers it to the client that made the target window.
void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    // Flushing sends the message now, since the caller goes on to wait for replies.
    XFlush(display);
}

// Hands the URI list (or the list of targets) to whoever asks for the
// selection.
void Answer(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms, const std::string& uris) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // A request with property None has its reply written into the property named after the target.
    reply.xselection.property = request.property != None ? request.property : request.target;
    // The URI list is written as 8-bit data. A TARGETS request gets both offered atoms in 32-bit
    // format.
    if (request.target == atoms.uriList) {
        XChangeProperty(display, request.requestor, reply.xselection.property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
    } else if (request.target == atoms.targets) {
        const Atom offered[2] = {atoms.targets, atoms.uriList};
        XChangeProperty(display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
    } else {
        // Any other target gets property None in the notify, which tells the requestor its
        // conversion failed.
        reply.xselection.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// The next event, waiting until end; false when none came.
bool NextEvent(Display* display, Clock::time_point end, XEvent* event) {
    // XPending only looks at events already queued or readable. select() sleeps on the
    // connection's socket for the time left, and the loop then checks again. With 2.5 s left, for
    // example, the wait is {2, 500000}.
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        timeval wait{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &wait);
    }
    XNextEvent(display, event);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // At least X, Y and one URI are needed, so argc must be 4 or more.
    if (argc < 4) {
        std::fprintf(stderr, "usage: xdnd_drop X Y URI...\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    std::string uris;
    // Each URI is followed by CRLF, the line ending of a text/uri-list.
    for (int i = 3; i < argc; ++i) uris += std::string(argv[i]) + "\r\n";

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xdnd_drop: no X display\n");
        return 1;
    }
    const Atoms atoms = MakeAtoms(display);
    // The target is found before anything is sent. Nothing is offered if no aware window lies
    // under the point.
    const Window target = TargetAt(display, x, y, atoms.aware);
    if (target == None) {
        std::fprintf(stderr, "xdnd_drop: no window takes drops at %d,%d\n", x, y);
        return 1;
    }
    // A 1x1 unmapped window owns XdndSelection. The target asks it for the data with
    // SelectionRequest events.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    const long version = 5;
    // XdndEnter carries the source in l[0] and the version in the top byte of l[1]. Bit 0 of l[1]
    // is clear, so the types are the ones listed from l[2]: here only text/uri-list.
    Send(display, target, atoms.enter, static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0);
    // XdndPosition packs x into the high 16 bits of l[2] and y into the low 16, with the time in
    // l[3] and the copy action in l[4].
    Send(display, target, atoms.position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(atoms.copy));

    // A single 10-second deadline covers the whole exchange, from the first reply through the
    // finish.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    bool dropped = false;
    XEvent event;
    while (NextEvent(display, end, &event)) {
        // Selection requests are answered whenever they come, before or after the drop.
        if (event.type == SelectionRequest) {
            Answer(display, event.xselectionrequest, atoms, uris);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            // Bit 0 of l[1] says whether the target accepts. On a refusal, a leave message ends
            // the offer and the program exits 1.
            if (!(event.xclient.data.l[1] & 1)) {
                Send(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
                std::fprintf(stderr, "xdnd_drop: the window refused the drop\n");
                return 1;
            }
            Send(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            XCloseDisplay(display);
            return 0;
        }
    }
    // dropped tells which step the target never reached: answering the position, or finishing the
    // drop.
    std::fprintf(stderr, "xdnd_drop: the window did not %s within 10 s\n", dropped ? "finish the drop" : "answer");
    return 1;
}
