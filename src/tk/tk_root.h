#pragma once

#include <tcl.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "tk/tcl_obj.h"

namespace valmoro {

// A Tcl command or start-up step that failed; what() is Tcl's own message.
class TclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A C++ handler behind a Tcl command; it receives the command's arguments (without the
// command's own name) as text.
using CommandHandler = std::function<void(const std::vector<std::string>& args)>;

// The toolkit's root window "." and the one interpreter that owns it, with Tk and its themed
// widgets loaded. Every command goes in as a list of words (Tcl_EvalObjv), never as script
// text, so the words may hold any characters.
class TkRoot {
 public:
  // Throws TclError when Tcl or Tk cannot start (for instance, no display).
  TkRoot();
  ~TkRoot();
  TkRoot(const TkRoot&) = delete;
  TkRoot& operator=(const TkRoot&) = delete;

  Tcl_Interp* interp() const { return interp_; }

  // Runs one command at global level and gives back its result; throws TclError on error.
  TclObj call(std::initializer_list<TclObj> words);
  TclObj call(const std::vector<TclObj>& words);

  // The elements of a Tcl list value; throws TclError when it is not a list.
  std::vector<std::string> list(const TclObj& value);

  void set_var(const std::string& name, const TclObj& value);
  // The global variable's value; throws TclError when it does not exist.
  std::string get_var(const std::string& name);

  // Registers `handler` as the global command `name`, replacing any earlier one. An
  // exception from the handler is a bug: it becomes a Tcl error whose message is
  // "内部错误: " and its what() ("未知" for anything that is no std::exception).
  void create_command(const std::string& name, CommandHandler handler);
  void delete_command(const std::string& name);

  // Serves events until the root window has been destroyed.
  void main_loop();

 private:
  Tcl_Interp* interp_ = nullptr;
};

}  // namespace valmoro
