# Small programs the host tests start as real child processes.
#   argv_probe           records the arguments, streams and session it was started with
#   document_save_racer  one window's save, for the race of two processes on one database
#   document_save_loop   a window that keeps saving while a backup is taken
#   team_keyring_probe   looks team passwords up in the desktop keyring

add_executable(argv_probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/host/helpers/argv_probe.cc)
add_executable(document_save_racer EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/tests/host/helpers/document_save_racer.cc)
target_link_libraries(document_save_racer PRIVATE tarnwick_core)
add_executable(document_save_loop EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/host/helpers/document_save_loop.cc)
target_link_libraries(document_save_loop PRIVATE tarnwick_core)
add_executable(team_keyring_probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/host/helpers/team_keyring_probe.cc)
target_link_libraries(team_keyring_probe PRIVATE tarnwick_core)
set_target_properties(argv_probe document_save_racer document_save_loop team_keyring_probe PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_helpers)

add_dependencies(host_tests argv_probe document_save_racer document_save_loop team_keyring_probe)
target_compile_definitions(host_tests PRIVATE
  TARNWICK_ARGV_PROBE="$<TARGET_FILE:argv_probe>"
  TARNWICK_DOCUMENT_SAVE_RACER="$<TARGET_FILE:document_save_racer>"
  TARNWICK_DOCUMENT_SAVE_LOOP="$<TARGET_FILE:document_save_loop>"
  TARNWICK_TEAM_KEYRING_PROBE="$<TARGET_FILE:team_keyring_probe>")
