#include "tk/tcl_text.h"

namespace valmoro {

namespace {

Tcl_Encoding utf8_encoding() {
  // Looked up once and kept for the process; Tcl frees encodings only at finalisation.
  static const Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
  return encoding;
}

}  // namespace

Tcl_Obj* new_tcl_string(std::string_view utf8) {
  Tcl_DString converted;
  Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<int>(utf8.size()), &converted);
  Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&converted), Tcl_DStringLength(&converted));
  Tcl_DStringFree(&converted);
  return obj;
}

std::string tcl_string_of(Tcl_Obj* obj) {
  int length = 0;
  const char* bytes = Tcl_GetStringFromObj(obj, &length);
  Tcl_DString converted;
  Tcl_UtfToExternalDString(utf8_encoding(), bytes, length, &converted);
  std::string text(Tcl_DStringValue(&converted), Tcl_DStringLength(&converted));
  Tcl_DStringFree(&converted);
  return text;
}

}  // namespace valmoro
