# The program's words in other languages: a gettext catalog a language, po/<language>.po, for the
# languages po/LINGUAS lists. Every build compiles each, checked, where the program built here
# looks for them: <build>/locale/<language>/LC_MESSAGES/lystrel.mo, or on Windows
# <build>/<language>/lystrel.mo beside lystrel.exe, with wxWidgets' own catalog beside it.
#   pot  the template po/lystrel.pot again from the sources
#   po   the template, then merged into every catalog (what a translator works on)
include(GNUInstallDirs)
find_package(Gettext REQUIRED)
find_program(XGETTEXT_EXECUTABLE NAMES xgettext REQUIRED)
find_program(MSGCMP_EXECUTABLE NAMES msgcmp REQUIRED)

set(PO_DIR ${PROJECT_SOURCE_DIR}/po)
file(STRINGS ${PO_DIR}/LINGUAS linguas REGEX "^[^#]")
string(REGEX MATCHALL "[^ \t]+" LYSTREL_LANGUAGES "${linguas}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PO_DIR}/LINGUAS)

set(catalogs)
foreach(lang ${LYSTREL_LANGUAGES})
  if(WIN32)
    set(dir ${PROJECT_BINARY_DIR}/${lang})
  else()
    set(dir ${PROJECT_BINARY_DIR}/locale/${lang}/LC_MESSAGES)
  endif()
  add_custom_command(
    OUTPUT ${dir}/lystrel.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o ${dir}/lystrel.mo ${PO_DIR}/${lang}.po
    DEPENDS ${PO_DIR}/${lang}.po
    COMMENT "Compiling the ${lang} catalog")
  list(APPEND catalogs ${dir}/lystrel.mo)
  if(NOT WIN32)
    install(FILES ${dir}/lystrel.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
  endif()
endforeach()

# On Windows, wxWidgets' own words (its dialogs' buttons, ...) come beside the program too, as
# scripts/build-windows-deps compiled them from wxWidgets' source: <language>/wxstd.mo.
if(WIN32)
  foreach(lang ${LYSTREL_LANGUAGES})
    set(found "")
    foreach(deps ${LYSTREL_WINDOWS_DEPS})
      if(EXISTS ${deps}/locale/${lang}/wxstd.mo)
        set(found ${deps}/locale/${lang}/wxstd.mo)
      endif()
    endforeach()
    if(found)
      add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/${lang}/wxstd.mo
        COMMAND ${CMAKE_COMMAND} -E copy ${found} ${PROJECT_BINARY_DIR}/${lang}/wxstd.mo
        DEPENDS ${found})
      list(APPEND catalogs ${PROJECT_BINARY_DIR}/${lang}/wxstd.mo)
    else()
      message(WARNING "No wxWidgets catalog for ${lang} among the Windows dependencies")
    endif()
  endforeach()
endif()

add_custom_target(catalogs ALL DEPENDS ${catalogs})
add_dependencies(lystrel catalogs)

# The template's making, less where it goes (-DOUTPUT=... and -P ${POT_SCRIPT} follow).
set(POT_COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DXGETTEXT=${XGETTEXT_EXECUTABLE}
                -DVERSION=${PROJECT_VERSION})
set(POT_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/pot.cmake)
add_custom_target(pot COMMAND ${POT_COMMAND} -DOUTPUT=${PO_DIR}/lystrel.pot -P ${POT_SCRIPT}
                  COMMENT "Making po/lystrel.pot from the sources" VERBATIM)
set(merges)
foreach(lang ${LYSTREL_LANGUAGES})
  list(APPEND merges COMMAND ${GETTEXT_MSGMERGE_EXECUTABLE} --quiet --update --backup=none
       --sort-by-file --add-location=file ${PO_DIR}/${lang}.po ${PO_DIR}/lystrel.pot)
endforeach()
add_custom_target(po ${merges} COMMENT "Merging po/lystrel.pot into every catalog" VERBATIM)
add_dependencies(po pot)
