# The interface pipeline: build the frontend with Vite, add the CJK font, pack frontend/dist
# into one blob and link it into the executable with .incbin. Sets EMBEDDED_ASSETS_SOURCES
# for the executables.
#
# npm ci is the bootstrap script's job, never the build's: the build only checks that it ran.
# The same file doubles as the check script (cmake -P) so the message lives with the build.

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT IS_DIRECTORY "${FRONTEND_DIR}/node_modules")
    message(FATAL_ERROR "frontend/node_modules is missing: run `make bootstrap` first.")
  endif()
  if(NOT NPM_EXECUTABLE)
    message(FATAL_ERROR "npm was not found: run `make bootstrap` first.")
  endif()
  return()
endif()

set(TARNWICK_CJK_COLLECTION "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  CACHE FILEPATH "OpenType collection holding Noto Sans CJK SC Regular (Debian fonts-noto-cjk)")
set(TARNWICK_CJK_FACE_INDEX 2 CACHE STRING "Index of the Simplified Chinese face in the collection")

# Debian's interpreter: its fontTools (python3-fonttools) subsets the PDF font.
set(TARNWICK_FONT_PYTHON "/usr/bin/python3" CACHE FILEPATH "Python 3 with fontTools (Debian python3-fonttools)")
execute_process(COMMAND ${TARNWICK_FONT_PYTHON} -c "import fontTools.subset"
  RESULT_VARIABLE FONTTOOLS_MISSING OUTPUT_QUIET ERROR_QUIET)
if(FONTTOOLS_MISSING)
  message(FATAL_ERROR "fontTools was not found by ${TARNWICK_FONT_PYTHON}: run `make bootstrap` first.")
endif()

find_program(NPM_EXECUTABLE npm)
find_program(FLOCK_EXECUTABLE flock)

set(FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)
set(FRONTEND_DIST ${FRONTEND_DIR}/dist)
set(INTERFACE_FACE ${CMAKE_BINARY_DIR}/interface/NotoSansCJKsc-Regular-face.otf)
set(INTERFACE_FONT ${CMAKE_BINARY_DIR}/interface/NotoSansCJKsc-Regular.otf)
set(INTERFACE_STAMP ${CMAKE_BINARY_DIR}/interface/frontend-build.stamp)
set(INTERFACE_PACK ${CMAKE_BINARY_DIR}/interface.pack)
set(INTERFACE_ASM ${CMAKE_BINARY_DIR}/interface/interface_pack.S)

file(GLOB_RECURSE FRONTEND_INPUTS CONFIGURE_DEPENDS
  ${FRONTEND_DIR}/src/*
  ${FRONTEND_DIR}/public/*)
list(APPEND FRONTEND_INPUTS
  ${FRONTEND_DIR}/index.html
  ${FRONTEND_DIR}/package.json
  ${FRONTEND_DIR}/package-lock.json
  ${FRONTEND_DIR}/tsconfig.json
  ${FRONTEND_DIR}/vite.config.ts)

# Every build folder writes the same frontend/dist; the lock keeps two builds from packing
# a folder that the other is rewriting.
if(FLOCK_EXECUTABLE)
  set(FRONTEND_LOCK ${FLOCK_EXECUTABLE} ${FRONTEND_DIR}/node_modules/.tarnwick-dist.lock)
else()
  set(FRONTEND_LOCK)
endif()

add_custom_command(OUTPUT ${INTERFACE_FACE}
  COMMAND extract_ttc_face ${TARNWICK_CJK_COLLECTION} ${TARNWICK_CJK_FACE_INDEX}
    ${INTERFACE_FACE} NotoSansCJKsc-Regular
  DEPENDS extract_ttc_face ${TARNWICK_CJK_COLLECTION}
  COMMENT "Extracting Noto Sans CJK SC"
  VERBATIM)

# The PDF font is the face without what the PDF library never uses: glyphs reached only by
# vertical, width, locale or alternate forms, and the vertical tables. Every character stays
# except the conjoining Hangul jamo (text is composed before printing): their 268 chained
# rules made the library test each glyph of a document against all of them. Without
# subroutines the library's subset of a document carries only its own glyphs, not stubs for
# every subroutine of the face: PDFs less than half the size, and less work per export.
add_custom_command(OUTPUT ${INTERFACE_FONT}
  COMMAND ${TARNWICK_FONT_PYTHON} -m fontTools.subset ${INTERFACE_FACE}
    --unicodes=0-10FF,1200-A95F,A980-D7AF,D800-10FFFF
    --layout-features=ccmp,calt,liga,kern,mark,mkmk
    --drop-tables+=VORG,vhea,vmtx,BASE
    --name-IDs=* --name-languages=* --notdef-outline --desubroutinize
    --output-file=${INTERFACE_FONT}
  DEPENDS ${INTERFACE_FACE}
  COMMENT "Subsetting the PDF font"
  VERBATIM)

# Vite empties dist on every build, so the font is copied in by the same locked step.
add_custom_command(OUTPUT ${INTERFACE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DFRONTEND_DIR=${FRONTEND_DIR} -DNPM_EXECUTABLE=${NPM_EXECUTABLE}
    -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${FRONTEND_LOCK} sh -c "\"$0\" run build && cp \"$1\" dist/assets/"
    ${NPM_EXECUTABLE} ${INTERFACE_FONT}
  COMMAND ${CMAKE_COMMAND} -E touch ${INTERFACE_STAMP}
  DEPENDS ${FRONTEND_INPUTS} ${INTERFACE_FONT}
  WORKING_DIRECTORY ${FRONTEND_DIR}
  COMMENT "Building the interface"
  VERBATIM)

add_custom_command(OUTPUT ${INTERFACE_PACK}
  COMMAND ${FRONTEND_LOCK} $<TARGET_FILE:pack_assets> ${FRONTEND_DIST} ${INTERFACE_PACK}
  DEPENDS pack_assets ${INTERFACE_STAMP}
  COMMENT "Packing the interface"
  VERBATIM)

# .incbin keeps the compiler out of the bytes: assembling a large pack takes no time.
file(CONFIGURE OUTPUT ${INTERFACE_ASM} CONTENT [=[
  .section .rodata.tarnwick_interface_pack,"a",@progbits
  .balign 16
  .globl tarnwick_interface_pack_start
  .hidden tarnwick_interface_pack_start
  .type tarnwick_interface_pack_start, @object
tarnwick_interface_pack_start:
  .incbin "@INTERFACE_PACK@"
  .globl tarnwick_interface_pack_end
  .hidden tarnwick_interface_pack_end
tarnwick_interface_pack_end:
  .size tarnwick_interface_pack_start, tarnwick_interface_pack_end - tarnwick_interface_pack_start
  .section .note.GNU-stack,"",@progbits
]=] @ONLY)

# The assembler's dependency file does not list .incbin inputs.
set_source_files_properties(${INTERFACE_ASM} PROPERTIES OBJECT_DEPENDS ${INTERFACE_PACK})
set(EMBEDDED_ASSETS_SOURCES ${INTERFACE_ASM})

# The pipeline is a target of its own so that it runs beside the host's compilation instead of
# after it. Ninja follows the file dependency above across targets; Makefiles need the
# target-level one, added once every executable that embeds the pack exists.
add_custom_target(tarnwick_interface DEPENDS ${INTERFACE_PACK})
if(NOT CMAKE_GENERATOR MATCHES "Ninja")
  function(tarnwick_depend_on_interface)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      if(sources AND INTERFACE_ASM IN_LIST sources)
        add_dependencies(${target} tarnwick_interface)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarnwick_depend_on_interface)
endif()
