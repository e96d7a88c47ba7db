# The Windows release, the windows-release target (not built by default), into <build>/release:
#   lystrel-<version>-windows-x64.zip   the portable program, in a folder Lystrel: lystrel.exe,
#                                       its catalogs, README.txt and the libraries' licences
#   lystrel-<version>-setup.exe         the same files in a per-user installer (NSIS)
#   SHA256SUMS                          both files' checksums
#   winget/, scoop/lystrel.json         the package managers' manifests of this version
# A release sets LYSTREL_DOWNLOAD_URL to where the files will be published, which the manifests
# name; LYSTREL_SIGN_CERT to sign the programs.
find_program(MAKENSIS_EXECUTABLE NAMES makensis REQUIRED)

set(LYSTREL_DOWNLOAD_URL "${LYSTREL_HOMEPAGE}/releases/download/v{version}" CACHE STRING
    "The address of the folder a release's files are published in; {version} stands for the version")
set(LYSTREL_LICENSE "Unknown" CACHE STRING
    "The program's licence as the package managers' manifests name it (an SPDX identifier)")
set(LYSTREL_SIGN_CERT "" CACHE FILEPATH
    "A PKCS#12 code-signing certificate; when set, osslsigncode signs the release's programs")
set(LYSTREL_SIGN_PASSWORD_FILE "" CACHE FILEPATH "A file holding the certificate's password")
set(LYSTREL_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamping server for the signatures")

set(RELEASE_DIR ${PROJECT_BINARY_DIR}/release)
# What the zip and the installer hold is laid out here first, in the folder Lystrel.
set(RELEASE_STAGE ${PROJECT_BINARY_DIR}/release-stage)
set(ZIP_NAME lystrel-${PROJECT_VERSION}-windows-x64.zip)
set(SETUP_NAME lystrel-${PROJECT_VERSION}-setup.exe)
set(SETUP_FILE ${RELEASE_DIR}/${SETUP_NAME})
set(FILES_NSH ${RELEASE_STAGE}/files.nsh)
set(UNFILES_NSH ${RELEASE_STAGE}/unfiles.nsh)
# The program's icon, as cmake/windows.cmake makes it for lystrel.exe.
set(ICO_FILE ${PROJECT_BINARY_DIR}/lystrel.ico)

# The licence texts scripts/build-windows-deps gathered.
set(LICENSE_DIR "")
foreach(deps ${LYSTREL_WINDOWS_DEPS})
  if(EXISTS ${deps}/licenses)
    set(LICENSE_DIR ${deps}/licenses)
  endif()
endforeach()
if(NOT LICENSE_DIR)
  message(WARNING "No licence texts among the Windows dependencies: windows-release will fail")
endif()

set(title "Lystrel ${PROJECT_VERSION} for Windows")
string(LENGTH "${title}" length)
string(REPEAT "=" ${length} README_RULE)
# Notepad before Windows 10 1809 shows a text with Windows line ends only.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${RELEASE_STAGE}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/lystrel.nsi.in ${RELEASE_STAGE}/lystrel.nsi
               @ONLY)

set(sign "")
if(LYSTREL_SIGN_CERT)
  find_program(OSSLSIGNCODE_EXECUTABLE NAMES osslsigncode REQUIRED)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/sign.sh.in ${RELEASE_STAGE}/sign.sh @ONLY)
  # For the staging script and for makensis alike.
  set(sign -DSIGN_SCRIPT=${RELEASE_STAGE}/sign.sh)
endif()

string(REPLACE ";" " " languages "${LYSTREL_LANGUAGES}")
string(REPLACE "{version}" "${PROJECT_VERSION}" download_url "${LYSTREL_DOWNLOAD_URL}")
add_custom_target(windows-release
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
          -DSTAGE=${RELEASE_STAGE} -DPROGRAM=$<TARGET_FILE:lystrel> "-DLANGUAGES=${languages}"
          -DLICENSE_DIR=${LICENSE_DIR} -DFILES_NSH=${FILES_NSH} -DUNFILES_NSH=${UNFILES_NSH}
          ${sign} -P ${PROJECT_SOURCE_DIR}/cmake/release_stage.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RELEASE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RELEASE_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${RELEASE_STAGE}
          ${CMAKE_COMMAND} -E tar cf ${RELEASE_DIR}/${ZIP_NAME} --format=zip Lystrel
  COMMAND ${MAKENSIS_EXECUTABLE} -V2 ${sign} ${RELEASE_STAGE}/lystrel.nsi
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRELEASE_DIR=${RELEASE_DIR}
          -DVERSION=${PROJECT_VERSION} -DZIP_NAME=${ZIP_NAME} -DSETUP_NAME=${SETUP_NAME}
          -DDOWNLOAD_URL=${download_url} -DHOMEPAGE=${LYSTREL_HOMEPAGE}
          "-DLICENSE=${LYSTREL_LICENSE}" -P ${PROJECT_SOURCE_DIR}/cmake/release_sums.cmake
  COMMENT "Making the Windows release in ${RELEASE_DIR}"
  VERBATIM)
add_dependencies(windows-release lystrel catalogs)
