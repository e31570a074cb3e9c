#include "tk/tk_thread_queue.h"

#include <exception>

#include "base/internal_error.h"
#include "tk/tcl_text.h"

namespace valmoro {

namespace {

// Tcl frees the event itself (with ckfree) once it has been served or deleted; the work
// belongs to us.
struct WorkEvent {
  Tcl_Event header;
  std::function<void()>* work;
  Tcl_Interp* interp;
};

// Nothing waits on posted work, so what it threw is reported as Tk reports a binding's error.
void report_background(Tcl_Interp* interp, const std::exception_ptr& caught) {
  if (Tcl_InterpDeleted(interp)) return;
  Tcl_SetObjResult(interp, new_tcl_string(internal_error_line(caught)));
  Tcl_BackgroundException(interp, TCL_ERROR);
}

// Served with the window events, as Tk's own are: `update idletasks` leaves it queued.
int serve(Tcl_Event* event, int flags) {
  if ((flags & TCL_WINDOW_EVENTS) == 0) return 0;
  auto* ours = reinterpret_cast<WorkEvent*>(event);
  std::function<void()>* work = ours->work;
  try {
    (*work)();
  } catch (...) {
    report_background(ours->interp, std::current_exception());
  }
  delete work;
  return 1;
}

int drop_ours(Tcl_Event* event, ClientData) {
  if (event->proc != serve) return 0;
  delete reinterpret_cast<WorkEvent*>(event)->work;
  return 1;
}

}  // namespace

TkThreadQueue::TkThreadQueue(Tcl_Interp* interp)
    : interp_(interp),
      tcl_thread_(Tcl_GetCurrentThread()),
      tk_thread_(std::this_thread::get_id()) {}

TkThreadQueue::~TkThreadQueue() { Tcl_DeleteEvents(drop_ours, nullptr); }

void TkThreadQueue::post(std::function<void()> work) {
  // The handover itself: Tcl's allocator and queue are made for calls from any thread.
  auto* event = reinterpret_cast<WorkEvent*>(Tcl_Alloc(sizeof(WorkEvent)));
  event->header.proc = serve;
  event->header.nextPtr = nullptr;
  event->work = new std::function<void()>(std::move(work));
  event->interp = interp_;
  Tcl_ThreadQueueEvent(tcl_thread_, &event->header, TCL_QUEUE_TAIL);
  Tcl_ThreadAlert(tcl_thread_);
}

}  // namespace valmoro
