# Makes the template of the program's catalogs, what xgettext finds marked for translation in
# the session and the windows:
#   cmake -DSOURCE_DIR=... -DOUTPUT=.../lystrel.pot -DXGETTEXT=... -DVERSION=... -P pot.cmake
# References name files only, so that an edit elsewhere in a file changes no catalog. An
# existing template that differs only in its creation date is left as it is, so that a run
# with nothing new changes no file.
file(GLOB sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/session/*.cpp ${SOURCE_DIR}/src/session/*.h
     ${SOURCE_DIR}/src/ui/*.cpp ${SOURCE_DIR}/src/ui/*.h)
list(SORT sources)
# The session's markers (src/session/tr.h) and wxWidgets' own.
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --add-location=file
          -k_ -kP_:1,2 -kN_ -kwxPLURAL:1,2 -kwxTRANSLATE -kwxGetTranslation
          -kwxGETTEXT_IN_CONTEXT:1c,2 --package-name=Lystrel --package-version=${VERSION}
          --copyright-holder=The\ Lystrel\ developers -o ${OUTPUT}.new ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "xgettext failed")
endif()

function(undated file out)
  file(READ ${file} text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\n]*\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
if(EXISTS ${OUTPUT})
  undated(${OUTPUT} was)
  undated(${OUTPUT}.new now)
  if(was STREQUAL now)
    file(REMOVE ${OUTPUT}.new)
    return()
  endif()
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
