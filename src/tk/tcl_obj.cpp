#include "tk/tcl_obj.h"

#include <utility>

#include "tk/tcl_text.h"

namespace valmoro {

TclObj::TclObj(Tcl_Obj* obj) : obj_(obj) {
  if (obj_ != nullptr) Tcl_IncrRefCount(obj_);
}

TclObj::TclObj(std::string_view text) : TclObj(new_tcl_string(text)) {}
TclObj::TclObj(const char* text) : TclObj(std::string_view(text)) {}
TclObj::TclObj(const std::string& text) : TclObj(std::string_view(text)) {}
TclObj::TclObj(int value) : TclObj(Tcl_NewIntObj(value)) {}

TclObj::TclObj(const TclObj& other) : TclObj(other.obj_) {}
TclObj::TclObj(TclObj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

TclObj& TclObj::operator=(TclObj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}

TclObj::~TclObj() {
  if (obj_ != nullptr) Tcl_DecrRefCount(obj_);
}

std::string TclObj::str() const { return obj_ == nullptr ? std::string() : tcl_string_of(obj_); }

TclObj tcl_list(std::initializer_list<TclObj> items) {
  TclObj list(Tcl_NewListObj(0, nullptr));
  for (const TclObj& item : items) Tcl_ListObjAppendElement(nullptr, list.get(), item.get());
  return list;
}

}  // namespace valmoro
