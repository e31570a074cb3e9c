# The Windows build: static Tcl/Tk from scripts/build-tcltk-windows.sh, GoogleTest from
# Debian's sources, and test programs run under a confined Wine (scripts/wine-prefix.sh).

set(VALMORO_TCLTK_PREFIX "${CMAKE_SOURCE_DIR}/build/tcltk-win/prefix"
    CACHE PATH "Tcl/Tk cross-built for Windows")
# The stamp's last line names the fixed install prefix that Tcl/Tk is configured for (the
# script's install_prefix); a prefix without it was built for its own path, which would end up
# in the exe.
set(VALMORO_TCLTK_INSTALL_PREFIX /valmoro-tcltk)
set(_tcltk_stamp "${VALMORO_TCLTK_PREFIX}/.valmoro-complete")
set(_tcltk_layout "")
if(EXISTS "${_tcltk_stamp}")
  file(STRINGS "${_tcltk_stamp}" _tcltk_layout
       REGEX "^install-prefix ${VALMORO_TCLTK_INSTALL_PREFIX}$")
endif()
if(NOT _tcltk_layout)
  message(FATAL_ERROR "No current Tcl/Tk for Windows in ${VALMORO_TCLTK_PREFIX}; "
                      "run scripts/build-tcltk-windows.sh first")
endif()

# The same source gives the same exe from any folder and at any time: no build path enters
# the objects (__FILE__, debug info), and the PE header carries no link time.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/>")
add_link_options(-Wl,--no-insert-timestamp)

# Tk's own resources (cursors, its icon, the folder dialog) must be in every exe that links
# Tk statically; an object on the link line gets them there.
add_library(valmoro_tk_resources OBJECT "${CMAKE_SOURCE_DIR}/cmake/tk_resources.rc")
target_include_directories(valmoro_tk_resources PRIVATE "${VALMORO_TCLTK_PREFIX}/rc")

# Most system DLLs are imported late, by full path (delay_imports.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/delay_imports.cmake")
set(_tcltk_lib "${VALMORO_TCLTK_PREFIX}/lib")
add_library(valmoro_tcl_static INTERFACE)
target_compile_definitions(valmoro_tcl_static INTERFACE STATIC_BUILD)
target_link_libraries(valmoro_tcl_static INTERFACE
  "${_tcltk_lib}/libtcl86.a" "${_tcltk_lib}/libtclstub86.a"
  ${VALMORO_DELAY_IMPORTS} ws2_32 advapi32 kernel32)
add_library(valmoro_tk_static INTERFACE)
target_link_libraries(valmoro_tk_static INTERFACE
  $<TARGET_OBJECTS:valmoro_tk_resources>
  "${_tcltk_lib}/libtk86.a" "${_tcltk_lib}/libtkstub86.a" valmoro_tcl_static
  uuid)
# What find_package(TCL) reports is set beforehand, so it picks these instead of searching.
set(TCL_INCLUDE_PATH "${VALMORO_TCLTK_PREFIX}/include" CACHE PATH "" FORCE)
set(TK_INCLUDE_PATH "${VALMORO_TCLTK_PREFIX}/include" CACHE PATH "" FORCE)
set(TCL_LIBRARY valmoro_tcl_static CACHE STRING "" FORCE)
set(TK_LIBRARY valmoro_tk_static CACHE STRING "" FORCE)
# Tcl's and Tk's script libraries, which the program embeds (src/tk/CMakeLists.txt).
set(VALMORO_TCLTK_SCRIPT_ROOT "${_tcltk_lib}")

if(VALMORO_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

  # Every test program runs under Wine in a prefix without Z:, with T: as the tests' own
  # folder; the prefix and its servers are made here once, before any test is listed.
  set(VALMORO_WINE_ROOT "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh;run;${VALMORO_WINE_ROOT}")
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/wine-prefix.sh" ensure
                          "${VALMORO_WINE_ROOT}"
                  RESULT_VARIABLE _wine_rc)
  if(NOT _wine_rc EQUAL 0)
    message(FATAL_ERROR "Could not set up the confined Wine prefix")
  endif()
endif()

# The shipped program: a GUI exe (no console of its own) with its manifest and version.
function(valmoro_windows_program target)
  set(VALMORO_MANIFEST "${PROJECT_SOURCE_DIR}/src/startup/valmoro.exe.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/src/startup/valmoro_win.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/valmoro_win.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/valmoro_win.rc")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/valmoro_win.rc" TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${VALMORO_MANIFEST}")
endfunction()
