#include "tk/tk_root.h"

#include <tk.h>

#include <exception>
#include <memory>

#include "base/internal_error.h"
#include "tk/tcl_runtime.h"
#include "tk/tcl_text.h"

namespace valmoro {

namespace {

std::string result_text(Tcl_Interp* interp) { return tcl_string_of(Tcl_GetObjResult(interp)); }

int run_handler(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto& handler = *static_cast<CommandHandler*>(data);
  try {
    std::vector<std::string> args;
    args.reserve(objc > 0 ? objc - 1 : 0);
    for (int i = 1; i < objc; ++i) args.push_back(tcl_string_of(objv[i]));
    Tcl_ResetResult(interp);
    handler(args);
    return TCL_OK;
  } catch (...) {
    // The callback's end: a bug becomes the command's error, which Tk shows.
    Tcl_SetObjResult(interp, new_tcl_string(internal_error_line(std::current_exception())));
  }
  return TCL_ERROR;
}

void free_handler(ClientData data) { delete static_cast<CommandHandler*>(data); }

}  // namespace

TkRoot::TkRoot() {
  prepare_tcl_runtime();
  interp_ = Tcl_CreateInterp();
  if (start_tcl_and_tk(interp_) != TCL_OK) {
    const std::string message = result_text(interp_);
    Tcl_DeleteInterp(interp_);
    throw TclError(message);
  }
  use_system_ui_fonts(interp_);
}

TkRoot::~TkRoot() { Tcl_DeleteInterp(interp_); }

TclObj TkRoot::call(std::initializer_list<TclObj> words) {
  return call(std::vector<TclObj>(words));
}

TclObj TkRoot::call(const std::vector<TclObj>& words) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const TclObj& word : words) objv.push_back(word.get());
  if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
      TCL_OK) {
    throw TclError(result_text(interp_));
  }
  return TclObj(Tcl_GetObjResult(interp_));
}

std::vector<std::string> TkRoot::list(const TclObj& value) {
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (Tcl_ListObjGetElements(interp_, value.get(), &count, &elements) != TCL_OK) {
    throw TclError(result_text(interp_));
  }
  std::vector<std::string> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) items.push_back(tcl_string_of(elements[i]));
  return items;
}

void TkRoot::set_var(const std::string& name, const TclObj& value) {
  if (Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, value.get(),
                    TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
    throw TclError(result_text(interp_));
  }
}

std::string TkRoot::get_var(const std::string& name) {
  Tcl_Obj* value =
      Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (value == nullptr) throw TclError(result_text(interp_));
  return tcl_string_of(value);
}

void TkRoot::create_command(const std::string& name, CommandHandler handler) {
  auto owned = std::make_unique<CommandHandler>(std::move(handler));
  Tcl_CreateObjCommand(interp_, name.c_str(), run_handler, owned.get(), free_handler);
  owned.release();  // Tcl frees it through free_handler when the command goes
}

void TkRoot::delete_command(const std::string& name) { Tcl_DeleteCommand(interp_, name.c_str()); }

void TkRoot::main_loop() { Tk_MainLoop(); }

}  // namespace valmoro
