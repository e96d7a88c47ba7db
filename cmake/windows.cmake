# Windows resources of lystrel.exe: the icon (made from the PNG at build time), the manifest
# (common controls 6, per-monitor DPI awareness) and the version information.
enable_language(RC)

find_program(MAGICK_CONVERT NAMES convert REQUIRED)
set(ICO_FILE ${PROJECT_BINARY_DIR}/lystrel.ico)
add_custom_command(
  OUTPUT ${ICO_FILE}
  COMMAND ${MAGICK_CONVERT} ${PROJECT_SOURCE_DIR}/resources/lystrel.png -strip
          -define icon:auto-resize=256,128,64,48,32,24,16 ${ICO_FILE}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/lystrel.png
  COMMENT "Making the Windows icon")

set(MANIFEST_FILE ${PROJECT_BINARY_DIR}/lystrel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/lystrel.manifest ${MANIFEST_FILE} @ONLY)
set(RC_FILE ${PROJECT_BINARY_DIR}/lystrel.rc)
configure_file(${PROJECT_SOURCE_DIR}/resources/lystrel.rc.in ${RC_FILE} @ONLY)
set_source_files_properties(${RC_FILE} PROPERTIES OBJECT_DEPENDS "${ICO_FILE};${MANIFEST_FILE}")

target_sources(lystrel PRIVATE ${RC_FILE})
