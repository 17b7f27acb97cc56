# Benchmarks: programs that print figures (bench/run.sh runs them). Not part of the tests.
#   bare_window  the reference window: the same embedded interface in a bare WebKitGTK window
#   first_paint  time from starting a command to its window's first painted content

# Xlib comes with GTK's development packages; without it only the start-up timer is left out.
pkg_check_modules(BENCH_X11 IMPORTED_TARGET x11 xext)

# Links only the asset reader and the embedded pack, not the host, so it measures WebKit alone.
add_executable(bare_window EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bare_window.cc
  ${CMAKE_SOURCE_DIR}/host/framework/asset_tree.cc
  ${CMAKE_SOURCE_DIR}/host/support/percent_decoding.cc
  ${CMAKE_SOURCE_DIR}/host/framework/embedded_assets.cc
  ${CMAKE_SOURCE_DIR}/host/framework/host_binding_script.cc
  ${CMAKE_SOURCE_DIR}/host/support/json.cc
  ${EMBEDDED_ASSETS_SOURCES})
target_link_libraries(bare_window PRIVATE tarnwick_tool_support nlohmann_json::nlohmann_json
  PkgConfig::GTK3 PkgConfig::WEBKIT)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

add_custom_target(benchmarks DEPENDS bare_window tarnwick-box)

if(BENCH_X11_FOUND)
  add_executable(first_paint EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/first_paint.c)
  target_link_libraries(first_paint PRIVATE PkgConfig::BENCH_X11)
  set_target_properties(first_paint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks first_paint)
else()
  message(STATUS "libx11-dev/libxext-dev missing: the first_paint benchmark is left out")
endif()

# Product store: thumbnail and import of a 36-megapixel JPEG, listing 2,000 × 20 assets.
add_executable(product_store_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/product_store_bench.cc)
target_link_libraries(product_store_bench PRIVATE tarnwick_core)
set_target_properties(product_store_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks product_store_bench)
# The document store against the same SQL through the bare sqlite3 library.
add_executable(document_store_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/document_store_bench.cc)
target_link_libraries(document_store_bench PRIVATE tarnwick_core)
set_target_properties(document_store_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks document_store_bench)
# The customer list: ListCustomers over 5,000 customers, step by step.
add_executable(customer_store_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/customer_store_bench.cc)
target_link_libraries(customer_store_bench PRIVATE tarnwick_core)
set_target_properties(customer_store_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks customer_store_bench)
# Backup and verified restore of a large tenant against zip -1 and sha256sum (--small: quick).
add_executable(backup_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/backup_bench.cc)
target_link_libraries(backup_bench PRIVATE tarnwick_core)
set_target_properties(backup_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks backup_bench)
# The team stores on a throw-away PostgreSQL cluster (the team tests' harness) against bare
# libpq running the same SQL, with the SQLite stores beside them.
add_executable(team_store_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/team_store_bench.cc
  ${CMAKE_SOURCE_DIR}/tests/team/pg_test_cluster.cc)
target_include_directories(team_store_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(team_store_bench PRIVATE tarnwick_core)
set_target_properties(team_store_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks team_store_bench)
