# The Debian package of each brand's build (`make package`), and the tests that check the
# desktop files, the package (lintian) and a real install, serve and removal.
# Needs the Debian packages dpkg-dev, desktop-file-utils, appstream-util, lintian and
# librsvg2-bin.

add_executable(desktop_files ${CMAKE_SOURCE_DIR}/tools/desktop_files.cc ${CMAKE_SOURCE_DIR}/tools/file_io.cc)
target_include_directories(desktop_files PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(desktop_files PRIVATE tarnwick_core)

# `target` writes packages/<name>_<version>_<arch>.deb for `executable`, built with `manifest`.
function(tarnwick_package target executable manifest)
  add_custom_target(${target}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-deb.sh $<TARGET_FILE:${executable}>
      $<TARGET_FILE:desktop_files> "${manifest}" ${TARNWICK_APP_VERSION} ${CMAKE_BINARY_DIR}/packages
    DEPENDS ${executable} desktop_files
    COMMENT "Building the Debian package of ${executable}"
    VERBATIM)
endfunction()
tarnwick_package(deb tarnwick-box "${TARNWICK_BRAND_MANIFEST}")
tarnwick_package(deb-acme tarnwick-box-acme "${TARNWICK_ACME_MANIFEST}")

add_test(NAME desktop_files_validate
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/validate_desktop_files.sh $<TARGET_FILE:desktop_files>
    ${TARNWICK_APP_VERSION} "${TARNWICK_BRAND_MANIFEST}" "${TARNWICK_ACME_MANIFEST}")
set_tests_properties(desktop_files_validate PROPERTIES TIMEOUT 60)

# One package for the two tests below; fast compression, as it is thrown away.
set(TEST_PACKAGES ${CMAKE_BINARY_DIR}/test-packages)
add_test(NAME deb_build
  COMMAND sh -c "rm -rf \"$1\" && \"$0\" \"$2\" \"$3\" \"$4\" \"$5\" \"$1\" gzip"
    ${CMAKE_SOURCE_DIR}/scripts/build-deb.sh ${TEST_PACKAGES} $<TARGET_FILE:tarnwick-box>
    $<TARGET_FILE:desktop_files> "${TARNWICK_BRAND_MANIFEST}" ${TARNWICK_APP_VERSION})
set_tests_properties(deb_build PROPERTIES FIXTURES_SETUP deb TIMEOUT 300)
add_test(NAME deb_lintian COMMAND ${CMAKE_SOURCE_DIR}/tests/package/lintian.sh ${TEST_PACKAGES})
set_tests_properties(deb_lintian PROPERTIES FIXTURES_REQUIRED deb TIMEOUT 300)
add_test(NAME deb_install COMMAND ${CMAKE_SOURCE_DIR}/tests/package/install_test.sh ${TEST_PACKAGES})
set_tests_properties(deb_install PROPERTIES FIXTURES_REQUIRED deb SKIP_RETURN_CODE 77 TIMEOUT 300
  RESOURCE_LOCK dpkg)
