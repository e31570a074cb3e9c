# The process runs elevated, and the loader resolves an exe's imports before any of its code
# runs. For a DLL that is not one of Windows' KnownDLLs it looks in the exe's own folder first,
# and Wine, which has no KnownDLLs, does so for every DLL its system DLLs import (its user32
# imports version.dll). So the exe imports at start only what the C runtime needs (kernel32,
# msvcrt) and advapi32 and ws2_32, which import nothing beyond those; every other DLL is
# delay-loaded: loaded at its first call, by then by full path from the system folder
# (src/startup/system_dlls_win.cpp). The import-table test (tests/startup) holds the list.
#
# Each delay-import library is made from MinGW's own import library: every function it
# exports, now bound late. A data export stays out, so a use of one would bring the DLL back
# into the import table, where the test finds it.
find_program(VALMORO_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
find_program(VALMORO_NM x86_64-w64-mingw32-nm REQUIRED)
set(_delay_dir "${CMAKE_BINARY_DIR}/delay_imports")
# dlltool names the library's symbols and members after the output's path as given, so it is
# given only the file's name, in its folder: the exe then holds no build path. Libraries made
# before, from the full path, lack the marker and are made again.
set(_delay_marker "${_delay_dir}/.named-in-folder")
if(NOT EXISTS "${_delay_marker}")
  file(REMOVE_RECURSE "${_delay_dir}")
endif()
file(MAKE_DIRECTORY "${_delay_dir}")
set(VALMORO_DELAY_IMPORTS)
foreach(_dll user32 gdi32 imm32 comdlg32 comctl32 shell32 ole32 oleaut32 netapi32 userenv)
  find_file(_import_lib_${_dll} "lib${_dll}.a" PATHS /usr/x86_64-w64-mingw32/lib
            NO_DEFAULT_PATH REQUIRED)
  set(_import_lib "${_import_lib_${_dll}}")
  set(_lib "${_delay_dir}/lib${_dll}_delay.a")
  if(NOT EXISTS "${_lib}" OR "${_import_lib}" IS_NEWER_THAN "${_lib}")
    execute_process(COMMAND "${VALMORO_NM}" -g "${_import_lib}" OUTPUT_VARIABLE _symbols
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "nm could not read ${_import_lib}")
    endif()
    string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z_][A-Za-z0-9_@]*" _functions "${_symbols}")
    string(TOUPPER "${_dll}" _upper)
    set(_def "LIBRARY ${_upper}.dll\nEXPORTS\n")
    foreach(_f IN LISTS _functions)
      string(REGEX REPLACE "^[0-9a-f]+ T " "" _f "${_f}")
      string(APPEND _def "${_f}\n")
    endforeach()
    file(WRITE "${_delay_dir}/${_dll}.def" "${_def}")
    execute_process(COMMAND "${VALMORO_DLLTOOL}" --input-def "${_dll}.def"
                            --output-delaylib "lib${_dll}_delay.a"
                    WORKING_DIRECTORY "${_delay_dir}"
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "dlltool could not make the delay-import library for ${_dll}")
    endif()
  endif()
  list(APPEND VALMORO_DELAY_IMPORTS "${_lib}")
endforeach()
file(TOUCH "${_delay_marker}")
