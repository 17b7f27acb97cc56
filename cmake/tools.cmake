# Host tools that run during the build. They link only the few sources they need, so editing
# the rest of the host does not rebuild them and re-run the asset pipeline.

add_library(tarnwick_tool_support STATIC
  ${CMAKE_SOURCE_DIR}/tools/file_io.cc
  ${CMAKE_SOURCE_DIR}/host/framework/asset_pack.cc
  ${CMAKE_SOURCE_DIR}/host/support/errors.cc
  ${CMAKE_SOURCE_DIR}/host/support/real_text.cc
  ${CMAKE_SOURCE_DIR}/host/support/utf8.cc)
target_include_directories(tarnwick_tool_support PUBLIC ${CMAKE_SOURCE_DIR}/host
  ${CMAKE_SOURCE_DIR}/tools)

add_executable(extract_ttc_face ${CMAKE_SOURCE_DIR}/tools/extract_ttc_face.cc)
target_link_libraries(extract_ttc_face PRIVATE tarnwick_tool_support)

add_executable(pack_assets ${CMAKE_SOURCE_DIR}/tools/pack_assets.cc)
target_link_libraries(pack_assets PRIVATE tarnwick_tool_support)

# Release tool: signs update manifests with a private key read from a file (never built into
# anything else).
add_executable(sign_update_manifest ${CMAKE_SOURCE_DIR}/tools/sign_update_manifest.cc
  ${CMAKE_SOURCE_DIR}/tools/file_io.cc)
target_include_directories(sign_update_manifest PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(sign_update_manifest PRIVATE tarnwick_core)
