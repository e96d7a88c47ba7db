# Installing on a Linux desktop: the program, its menu entry, icons in the sizes menus use, the
# AppStream description, and a Debian package of all of it (cpack -G DEB).
include(GNUInstallDirs)

set(LYSTREL_SCREENSHOT_URL
    "https://raw.githubusercontent.com/lystrel/lystrel/main/docs/screenshot.png"
    CACHE STRING "Where the published screenshot lives")

set(DESKTOP_FILE ${PROJECT_SOURCE_DIR}/resources/lystrel.desktop)
set(METAINFO_FILE ${PROJECT_BINARY_DIR}/${LYSTREL_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/lystrel.metainfo.xml.in ${METAINFO_FILE} @ONLY)

# The smaller icons are scaled from the one PNG at build time.
find_program(MAGICK_CONVERT NAMES convert REQUIRED)
set(ICON_SIZES 16 24 32 48 64 128)
set(ICON_FILES)
foreach(size ${ICON_SIZES})
  set(out ${PROJECT_BINARY_DIR}/icons/${size}x${size}/lystrel.png)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${MAGICK_CONVERT} ${PROJECT_SOURCE_DIR}/resources/lystrel.png -strip -filter Lanczos
            -resize ${size}x${size} PNG32:${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/lystrel.png
    COMMENT "Scaling the icon to ${size}x${size}")
  list(APPEND ICON_FILES ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

install(TARGETS lystrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${LYSTREL_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/resources/lystrel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lystrel)
set(CPACK_PACKAGE_VENDOR "Lystrel")
set(CPACK_PACKAGE_CONTACT "Lystrel developers <lystrel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TF2 player list viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the players of a TF2 server, read from the status output of the game's console, with
their Steam IDs in every form, profile links and custom columns.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LYSTREL_HOMEPAGE})
# Runtime dependencies come from the libraries the binary links, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when first needed, so the package's libraries alone do not name them: libcurl when the
# user goes online, ICU when a listing's names are compared (src/core/lookalike.cpp loads the
# version it was built with).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU_PACKAGE REQUIRED icu-uc)
string(REGEX MATCH "^[0-9]+" ICU_MAJOR "${ICU_PACKAGE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85), libicu${ICU_MAJOR}")
# wxWidgets' own words (its dialogs' buttons) in the user's language come in a package of their
# own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, wx${wxWidgets_VERSION_MAJOR}.${wxWidgets_VERSION_MINOR}-i18n")
include(CPack)
