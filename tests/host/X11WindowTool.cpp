// Plays the part of a window manager for the standalone check: starts the app,
// waits for its top-level window, asks it to close with WM_DELETE_WINDOW and
// waits for the process to end.
//   corvane-x11-window TITLE SECONDS APP [ARGS...]
// Exit code: the app's, or 90 + a reason when the check itself failed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Gives an empty string when the window has no title or the text cannot be converted.
std::string windowTitle (Display* display, Window window)
{
    std::string title;
    XTextProperty property {};
    if (XGetWMName (display, window, &property) && property.value != nullptr)
    {
        char** list = nullptr;
        int count = 0;
        // JUCE stores the title as UTF8_STRING, which XFetchName does not read.
        if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && count > 0 && list != nullptr)
            title = list[0];
        // The converted list and the property's own bytes are separate Xlib allocations, each with
        // its own release call.
        if (list != nullptr)
            XFreeStringList (list);
        XFree (property.value);
    }
    return title;
}

// Searches the tree depth first, at any depth, because a window manager may put the app's window
// inside a frame of its own. The parent itself is not tested. Returns 0 when nothing matches; a
// first match stops the loops at every level.
Window findMapped (Display* display, Window parent, const std::string& title)
{
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    if (! XQueryTree (display, parent, &root, &parentOut, &children, &count))
        return 0;

    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // IsViewable means that the window and all its ancestors are mapped. A window with the
        // right title that is not yet viewable does not match, so the caller tries again later.
        XWindowAttributes attributes;
        if (windowTitle (display, children[i]) == title && XGetWindowAttributes (display, children[i], &attributes)
            && attributes.map_state == IsViewable)
            found = children[i];
        else
            found = findMapped (display, children[i], title);
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool supportsDeleteWindow (Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols (display, window, &protocols, &count))
    {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == deleteWindow;
        XFree (protocols);
    }
    return found;
}

int ignoreErrors (Display*, XErrorEvent*) { return 0; } // windows may vanish mid-search

// Prints the message, ends the app if it is still running, and hands back the code so that callers
// can return it directly. Pass 0 for child before the fork or once waitpid has collected the
// process, since its pid may then belong to another one.
int fail (pid_t child, int code, const char* message)
{
    std::fprintf (stderr, "%s\n", message);
    if (child > 0)
    {
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
    }
    return code;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: corvane-x11-window TITLE SECONDS APP [ARGS...]\n");
        return 92;
    }
    const std::string title = argv[1];
    const auto timeout = std::chrono::seconds (std::atoi (argv[2]));

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail (0, 93, "cannot open the X display");
    // Xlib's default handler ends the process on a protocol error. With this one, a request for a
    // window that has just gone simply fails.
    XSetErrorHandler (ignoreErrors);

    // A window manager creates these before any app starts; JUCE only looks
    // them up, and without them it advertises no close protocol.
    const Atom wmProtocols = XInternAtom (display, "WM_PROTOCOLS", False);
    const Atom wmDeleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XInternAtom (display, "WM_TAKE_FOCUS", False);
    XInternAtom (display, "_NET_WM_PING", False);
    XSync (display, False);

    const pid_t child = fork();
    if (child == 0)
    {
        // The path is used as given, without a PATH search, and argv already ends with the null
        // pointer execv needs. execv returns only on failure; _exit then leaves the parent's
        // copied stdio buffers and exit handlers alone. The parent sees that early exit and
        // reports 94.
        execv (argv[3], argv + 3);
        std::perror ("exec");
        _exit (127);
    }

    Window window = 0;
    const auto deadline = Clock::now() + timeout;
    while (window == 0 && Clock::now() < deadline)
    {
        int status = 0;
        // WNOHANG makes this a poll, so an app that exits early is noticed at the next round
        // instead of after the whole timeout.
        if (waitpid (child, &status, WNOHANG) == child)
            return fail (0, 94, "the app exited before showing its window");
        window = findMapped (display, DefaultRootWindow (display), title);
        if (window == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    if (window == 0)
        return fail (child, 95, "no mapped window with the expected title");
    std::printf ("window 0x%lx is mapped\n", (unsigned long) window);

    if (! supportsDeleteWindow (display, window, wmDeleteWindow))
        return fail (child, 96, "the window does not take WM_DELETE_WINDOW");

    // Let it settle as a user would before closing it.
    std::this_thread::sleep_for (std::chrono::seconds (1));

    // The close request has the form that window managers send: the message type is WM_PROTOCOLS,
    // and the first of the 32-bit items names the protocol. Xlib takes such items as longs,
    // whatever the size of a long.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) wmDeleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent (display, window, False, NoEventMask, &event);
    // The loop below makes no Xlib calls, so without this the event could stay in the output
    // buffer and the app would never receive it.
    XSync (display, False);

    const auto quitDeadline = Clock::now() + std::chrono::seconds (15);
    while (Clock::now() < quitDeadline)
    {
        int status = 0;
        if (waitpid (child, &status, WNOHANG) == child)
        {
            // An exit code exists only after a normal exit, so death by a signal gets its own
            // result, 97.
            if (WIFSIGNALED (status))
            {
                std::fprintf (stderr, "the app died from signal %d\n", WTERMSIG (status));
                return 97;
            }
            std::printf ("the app quit with exit code %d\n", WEXITSTATUS (status));
            return WEXITSTATUS (status);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    return fail (child, 98, "still running 15 s after its window was closed");
}
