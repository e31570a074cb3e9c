#pragma once

#include <tcl.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace valmoro {

// One counted reference to a Tcl value. Words of a command are built from these, so outside
// text always travels as a value and is never parsed as script.
class TclObj {
 public:
  TclObj() = default;
  explicit TclObj(Tcl_Obj* obj);    // takes a reference of its own
  TclObj(std::string_view text);    // NOLINT: words are written as plain strings
  TclObj(const char* text);         // NOLINT
  TclObj(const std::string& text);  // NOLINT
  TclObj(int value);                // NOLINT

  TclObj(const TclObj& other);
  TclObj(TclObj&& other) noexcept;
  TclObj& operator=(TclObj other) noexcept;
  ~TclObj();

  Tcl_Obj* get() const { return obj_; }
  // The value as UTF-8 text.
  std::string str() const;

 private:
  Tcl_Obj* obj_ = nullptr;
};

// A Tcl list of the given words (for option values such as a font description).
TclObj tcl_list(std::initializer_list<TclObj> items);

}  // namespace valmoro
