# tkdnd 2.9.5, one for both builds: scripts/unpack-tkdnd.sh unpacks its verified tarball into
# the build tree, and its native part for this windowing system (win/ OLE, unix/ XDND) becomes
# the static library valmoro_tkdnd, registered with Tcl as a static package. Its scripts are
# embedded (VALMORO_TKDND_SCRIPTS), beside our own package index.
set(VALMORO_TKDND_VERSION 2.9.5)
set(_tkdnd_work "${CMAKE_BINARY_DIR}/tkdnd")
execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/unpack-tkdnd.sh" "${_tkdnd_work}"
                RESULT_VARIABLE _tkdnd_rc)
if(NOT _tkdnd_rc EQUAL 0)
  message(FATAL_ERROR "Could not unpack tkdnd (scripts/unpack-tkdnd.sh)")
endif()
set(VALMORO_TKDND_SOURCE "${_tkdnd_work}/src")
file(GLOB VALMORO_TKDND_SCRIPTS "${VALMORO_TKDND_SOURCE}/library/*.tcl")
set(VALMORO_TKDND_LICENSE "${VALMORO_TKDND_SOURCE}/license.terms")

find_package(TCL REQUIRED)
if(WIN32)
  add_library(valmoro_tkdnd STATIC "${VALMORO_TKDND_SOURCE}/win/TkDND_OleDND.cpp")
  target_compile_definitions(valmoro_tkdnd PRIVATE UNICODE _UNICODE)
  # ole32 and shell32 come delay-loaded with Tk's own libraries (delay_imports.cmake).
  target_link_libraries(valmoro_tkdnd PUBLIC ${TK_LIBRARY} uuid)
else()
  find_package(X11 REQUIRED)
  add_library(valmoro_tkdnd STATIC
    "${VALMORO_TKDND_SOURCE}/unix/TkDND_XDND.c"
    "${VALMORO_TKDND_SOURCE}/unix/tkUnixSelect.c"
    "${VALMORO_TKDND_SOURCE}/unix/Cursors.c"
    "${VALMORO_TKDND_SOURCE}/generic/TkDND_Cursors.c")
  # Its XDND code reads one field of Tk's own window record (tkInt.h, in tk8.6-dev).
  find_path(VALMORO_TK_PRIVATE_INCLUDE tkInt.h PATHS /usr/include/tcl8.6/tk-private/generic
            REQUIRED)
  get_filename_component(_tk_private "${VALMORO_TK_PRIVATE_INCLUDE}" DIRECTORY)
  get_filename_component(_tcl_private "${_tk_private}/../tcl-private" ABSOLUTE)
  target_include_directories(valmoro_tkdnd SYSTEM PRIVATE "${VALMORO_TKDND_SOURCE}/generic"
    "${_tk_private}/generic" "${_tk_private}/unix" "${_tcl_private}/generic"
    "${_tcl_private}/unix")
  target_compile_definitions(valmoro_tkdnd PRIVATE HAVE_X11_EXTENSIONS_XKB_H)
  target_link_libraries(valmoro_tkdnd PUBLIC ${TK_LIBRARY} ${TCL_LIBRARY} X11::X11)
endif()
target_include_directories(valmoro_tkdnd SYSTEM PRIVATE ${TCL_INCLUDE_PATH} ${TK_INCLUDE_PATH})
target_compile_definitions(valmoro_tkdnd PRIVATE
  PACKAGE_NAME="tkdnd" PACKAGE_VERSION="${VALMORO_TKDND_VERSION}"
  TKDND_VERSION="${VALMORO_TKDND_VERSION}")
# Third-party code: built as its authors wrote it, without our warnings.
target_compile_options(valmoro_tkdnd PRIVATE -w)
