# The Windows build: the Win32 runner, queries and force_delete on real Wine processes and
# files.
if(WIN32)
  # The child process of the runner tests; it lives beside the test program in T:\bin.
  add_executable(valmoro_win_probe ${PROJECT_SOURCE_DIR}/tests/fixtures/win_probe.cpp)
  target_link_libraries(valmoro_win_probe PRIVATE valmoro_base valmoro_warnings)
  add_custom_command(TARGET valmoro_win_probe POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:valmoro_win_probe> ${VALMORO_WINE_ROOT}/t/bin/)

  # The helper that holds files for the holder lookup's tests, beside them in T:\bin too.
  add_executable(valmoro_win_holder ${PROJECT_SOURCE_DIR}/tests/fixtures/win_holder.cpp)
  target_link_libraries(valmoro_win_holder PRIVATE valmoro_warnings)
  add_custom_command(TARGET valmoro_win_holder POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:valmoro_win_holder> ${VALMORO_WINE_ROOT}/t/bin/)
  # The helper with a window, for asking holders to close (closes on WM_CLOSE, or ignores it).
  add_executable(valmoro_win_window_holder
    ${PROJECT_SOURCE_DIR}/tests/fixtures/win_window_holder.cpp)
  target_link_libraries(valmoro_win_window_holder PRIVATE user32 valmoro_warnings)
  add_custom_command(TARGET valmoro_win_window_holder POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:valmoro_win_window_holder> ${VALMORO_WINE_ROOT}/t/bin/)
  add_library(valmoro_win_holding STATIC ${PROJECT_SOURCE_DIR}/tests/fixtures/win_holding.cpp)
  target_include_directories(valmoro_win_holding PUBLIC ${PROJECT_SOURCE_DIR}/tests/fixtures)
  target_link_libraries(valmoro_win_holding PUBLIC valmoro_base PRIVATE valmoro_warnings)

  # A folder of each test's own on the confined drive T:.
  add_library(valmoro_confined_folder STATIC confined_folder_win.cpp)
  target_include_directories(valmoro_confined_folder PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(valmoro_confined_folder PUBLIC valmoro_deletion PRIVATE valmoro_warnings)

  add_executable(valmoro_win_platform_test
    fake_tool_win_test.cpp
    file_queries_win_test.cpp
    force_delete_wine_test.cpp
    holder_close_wine_test.cpp
    holder_lookup_wine_test.cpp
    link_walk_win_test.cpp
    mixed_names_wine_test.cpp
    own_removal_win_test.cpp
    tool_runner_win_test.cpp)
  target_link_libraries(valmoro_win_platform_test
    PRIVATE valmoro_confined_folder hostile_support valmoro_win_holding GTest::gtest_main
    valmoro_warnings)
  add_dependencies(valmoro_win_platform_test valmoro_win_probe valmoro_confined_fake
    valmoro_win_holder valmoro_witness_dll valmoro_win_window_holder)

  # Links on T: for the query tests (Wine cannot create Windows links). Wine shows a Unix
  # symbolic link as a plain folder and rd /s walks into it: never put one that points out of
  # the test's drive into that drive.
  set(_links ${VALMORO_WINE_ROOT}/t/links)
  add_test(NAME wine_links_setup COMMAND sh -c
    "rm -rf '${_links}' && mkdir -p '${_links}/real_dir' && : > '${_links}/real_file' && ln -s missing '${_links}/dangling' && ln -s real_dir '${_links}/to_dir' && ln -s real_file '${_links}/to_file'")
  set_tests_properties(wine_links_setup PROPERTIES FIXTURES_SETUP wine_links)
  gtest_discover_tests(valmoro_win_platform_test TEST_FILTER "-HolderLookupWine.*"
    PROPERTIES FIXTURES_REQUIRED wine_links TIMEOUT 120)
  # The holder lookup goes through every process in the prefix, other tests' included, and
  # briefly holds copies of their handles (their pipes among them, which then stay open a
  # moment longer); alone, it sees only its own helpers and the prefix's services.
  gtest_discover_tests(valmoro_win_platform_test TEST_FILTER "HolderLookupWine.*"
    PROPERTIES FIXTURES_REQUIRED wine_links TIMEOUT 120 RUN_SERIAL TRUE)
endif()

if(WIN32)
  # The harness itself: no Windows program starts in a prefix that reaches beyond its root.
  add_test(NAME WinePrefix.RefusesAPrefixThatReachesOutside
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fixtures/wine_prefix_guard_test.sh
            ${CMAKE_BINARY_DIR}/wine-guard)
  set_tests_properties(WinePrefix.RefusesAPrefixThatReachesOutside PROPERTIES TIMEOUT 300)
endif()

if(WIN32)
  # The deletion at the next restart writes into the prefix's registry: a prefix of its own,
  # shared only with the program's own test of it (tests/window), never at the same time.
  set(VALMORO_RESTART_WINE_ROOT ${CMAKE_BINARY_DIR}/wine-restart)
  set(VALMORO_RESTART_WINE_ROOT ${VALMORO_RESTART_WINE_ROOT} PARENT_SCOPE)
  # What the system will do at its next start, for this test and the program's (its probe).
  add_library(valmoro_pending_renames STATIC pending_renames_win.cpp)
  target_include_directories(valmoro_pending_renames PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(valmoro_pending_renames PUBLIC valmoro_base PRIVATE valmoro_warnings)
  add_executable(pending_renames_probe pending_renames_probe_win.cpp)
  target_link_libraries(pending_renames_probe PRIVATE valmoro_pending_renames valmoro_warnings)
  add_executable(restart_deletion_wine_test restart_deletion_wine_test.cpp)
  target_link_libraries(restart_deletion_wine_test
    PRIVATE valmoro_confined_folder valmoro_pending_renames GTest::gtest_main valmoro_warnings)
  set(_prefix ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh)
  add_test(NAME RestartDeletionWine COMMAND sh -c
    "bash '${_prefix}' run '${VALMORO_RESTART_WINE_ROOT}' '$<TARGET_FILE:restart_deletion_wine_test>'; rc=$?; bash '${_prefix}' stop '${VALMORO_RESTART_WINE_ROOT}'; exit $rc")
  set_tests_properties(RestartDeletionWine PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine-restart-prefix)
endif()
