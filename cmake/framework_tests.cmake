# End-to-end tests of the desktop framework: a probe program runs the real GTK backend with
# a small in-memory interface, and a Node test drives it through WebKitWebDriver under Xvfb.
# Needs the Debian packages xvfb, x11-utils, xdotool, imagemagick and webkit2gtk-driver,
# and node.
add_executable(framework_probe tests/framework/framework_probe.cc)
target_link_libraries(framework_probe PRIVATE tarnwick_gtk)

find_program(NODE_EXECUTABLE node)
if(NODE_EXECUTABLE)
  add_test(NAME framework_e2e
    COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_SOURCE_DIR}/tests/framework/framework.test.mjs)
  set_tests_properties(framework_e2e PROPERTIES
    ENVIRONMENT "FRAMEWORK_PROBE=$<TARGET_FILE:framework_probe>"
    TIMEOUT 300)
endif()
