// A second X client that drags files onto whatever window lies under a point, speaking XDND
// (version 5) the way a file manager does: it owns XdndSelection, sends XdndEnter,
// XdndPosition and XdndDrop, and serves the dropped files as text/uri-list.
//
//   xdnd_drag_source ROOT_X ROOT_Y PATH...
//
// Prints what the target answered, one line per step:
//   aware 0|1         the window under the point carries XdndAware
//   status 0|1        XdndStatus: whether the target accepts the drop (or "status none")
//   served TYPE       a SelectionRequest for TYPE was answered with the URI list
//   finished 0|1      XdndFinished arrived, with bit 0 of its flags (or "finished none")
// Without an aware window it sends the same messages to the top-level window under the point
// anyway, to show that nothing there reacts. Exit status 0 unless X itself failed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Atoms {
  Atom aware, enter, position, status, drop, finished, leave, selection, action_copy, uri_list,
      targets;
};

Atoms intern_atoms(Display* d) {
  auto a = [d](const char* name) { return XInternAtom(d, name, False); };
  return {a("XdndAware"),      a("XdndEnter"),     a("XdndPosition"), a("XdndStatus"),
          a("XdndDrop"),       a("XdndFinished"),  a("XdndLeave"),    a("XdndSelection"),
          a("XdndActionCopy"), a("text/uri-list"), a("TARGETS")};
}

// Percent-encodes a path into a file URI as GLib does: unreserved characters and the
// sub-delimiters allowed in a path stay, everything else (blanks, brackets, braces,
// non-ASCII bytes) becomes %XX.
std::string file_uri(const std::string& path) {
  static const std::string kKeep = "-._~!$&'()*+,;=:@/";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) && c < 0x80) {
      uri += static_cast<char>(c);
    } else if (kKeep.find(static_cast<char>(c)) != std::string::npos) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

bool has_property(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 1, False, AnyPropertyType, &type, &format, &items,
                         &after, &data) != Success) {
    return false;
  }
  if (data) XFree(data);
  return type != None;
}

// Walks down from the root along the point, as a drag source does: the first window that
// carries XdndAware is the target. Also gives the top-level window under the point.
void find_target(Display* d, const Atoms& atoms, int x, int y, Window& aware, Window& top) {
  const Window root = DefaultRootWindow(d);
  aware = None;
  top = None;
  Window current = root;
  for (;;) {
    Window child = None;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(d, root, current, x, y, &cx, &cy, &child) || child == None) break;
    if (current == root) top = child;
    current = child;
    if (has_property(d, current, atoms.aware)) {
      aware = current;
      break;
    }
  }
}

void send_message(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = d;
  ev.xclient.window = to;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  ev.xclient.data.l[4] = l4;
  XSendEvent(d, to, False, NoEventMask, &ev);
  XFlush(d);
}

// A server timestamp, taken from the PropertyNotify of a change to our own window.
Time server_time(Display* d, Window w) {
  const Atom stamp = XInternAtom(d, "VALMORO_TIMESTAMP", False);
  XChangeProperty(d, w, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent ev;
  XWindowEvent(d, w, PropertyChangeMask, &ev);
  return ev.xproperty.time;
}

struct Source {
  Display* d;
  Atoms atoms;
  Window window;
  std::string uri_list;
};

void answer_selection_request(Source& s, const XSelectionRequestEvent& req) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = req.display;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = req.target;
  reply.xselection.time = req.time;
  reply.xselection.property = None;
  const Atom property = req.property != None ? req.property : req.target;
  if (req.selection == s.atoms.selection && req.target == s.atoms.uri_list) {
    XChangeProperty(s.d, req.requestor, property, s.atoms.uri_list, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(s.uri_list.data()),
                    static_cast<int>(s.uri_list.size()));
    reply.xselection.property = property;
    char* name = XGetAtomName(s.d, req.target);
    std::printf("served %s\n", name);
    XFree(name);
  } else if (req.selection == s.atoms.selection && req.target == s.atoms.targets) {
    const Atom offered[] = {s.atoms.targets, s.atoms.uri_list};
    XChangeProperty(s.d, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
    reply.xselection.property = property;
  }
  XSendEvent(s.d, req.requestor, False, NoEventMask, &reply);
  XFlush(s.d);
}

// Serves selection requests until a client message of the given type arrives or the time is
// up; gives that message's flag bit (data.l[1] bit 0), or nothing on timeout. Only that bit
// counts: the other bits are reserved, and tkdnd 2.6 leaves them uninitialised.
std::optional<bool> wait_for(Source& s, Atom type, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    while (XPending(s.d)) {
      XEvent ev;
      XNextEvent(s.d, &ev);
      if (ev.type == SelectionRequest) {
        answer_selection_request(s, ev.xselectionrequest);
      } else if (ev.type == ClientMessage && ev.xclient.message_type == type) {
        return (ev.xclient.data.l[1] & 1) != 0;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd pfd{ConnectionNumber(s.d), POLLIN, 0};
    poll(&pfd, 1, static_cast<int>(left));
  }
}

void print_answer(const char* step, std::optional<bool> flag) {
  if (flag) {
    std::printf("%s %d\n", step, *flag ? 1 : 0);
  } else {
    std::printf("%s none\n", step);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ROOT_X ROOT_Y PATH...\n", argv[0]);
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open display\n");
    return 3;
  }
  Source s{d, intern_atoms(d), None, {}};
  for (int i = 3; i < argc; ++i) s.uri_list += file_uri(argv[i]) + "\r\n";

  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  s.window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, CWEventMask, &attrs);
  const Time time = server_time(d, s.window);
  XSetSelectionOwner(d, s.atoms.selection, s.window, time);
  if (XGetSelectionOwner(d, s.atoms.selection) != s.window) {
    std::fprintf(stderr, "cannot own XdndSelection\n");
    return 3;
  }

  Window aware = None, top = None;
  find_target(d, s.atoms, x, y, aware, top);
  std::printf("aware %d\n", aware != None ? 1 : 0);
  const Window target = aware != None ? aware : top;
  if (target == None) {
    std::fprintf(stderr, "no window at %d,%d\n", x, y);
    return 3;
  }

  const long version = 5;
  send_message(d, target, s.atoms.enter, static_cast<long>(s.window), version << 24,
               static_cast<long>(s.atoms.uri_list), None, None);
  send_message(d, target, s.atoms.position, static_cast<long>(s.window), 0,
               (static_cast<long>(x) << 16) | (y & 0xffff), static_cast<long>(time),
               static_cast<long>(s.atoms.action_copy));
  const std::chrono::milliseconds patience(aware != None ? 10000 : 1000);
  const std::optional<bool> status = wait_for(s, s.atoms.status, patience);
  print_answer("status", status);
  if (status.value_or(false) || aware == None) {
    send_message(d, target, s.atoms.drop, static_cast<long>(s.window), 0, static_cast<long>(time),
                 0, 0);
    print_answer("finished", wait_for(s, s.atoms.finished, patience));
  } else {
    // Refused: a user's release here ends the drag with a leave.
    send_message(d, target, s.atoms.leave, static_cast<long>(s.window), 0, 0, 0, 0);
    print_answer("finished", std::nullopt);
  }
  XDestroyWindow(d, s.window);
  XCloseDisplay(d);
  return 0;
}
