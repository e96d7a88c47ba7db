# The checksums of the zip and the setup in RELEASE_DIR, as sha256sum writes and checks them
# (SHA256SUMS), and the package managers' manifests of this version from their templates in
# packaging/: winget/ (the version, installer and default locale files) and scoop/lystrel.json.
#   cmake -DSOURCE_DIR= -DRELEASE_DIR= -DVERSION= -DZIP_NAME= -DSETUP_NAME= -DDOWNLOAD_URL=
#         -DHOMEPAGE= -DLICENSE= -P release_sums.cmake
file(SHA256 ${RELEASE_DIR}/${ZIP_NAME} ZIP_SHA256)
file(SHA256 ${RELEASE_DIR}/${SETUP_NAME} SETUP_SHA256)
file(WRITE ${RELEASE_DIR}/SHA256SUMS "${ZIP_SHA256}  ${ZIP_NAME}\n${SETUP_SHA256}  ${SETUP_NAME}\n")

# winget writes its hashes in capitals.
string(TOUPPER "${SETUP_SHA256}" SETUP_SHA256_UPPER)
set(ZIP_URL "${DOWNLOAD_URL}/${ZIP_NAME}")
set(SETUP_URL "${DOWNLOAD_URL}/${SETUP_NAME}")
foreach(name Lystrel.Lystrel Lystrel.Lystrel.installer Lystrel.Lystrel.locale.en-US)
  configure_file(${SOURCE_DIR}/packaging/winget/${name}.yaml.in ${RELEASE_DIR}/winget/${name}.yaml
                 @ONLY)
endforeach()
configure_file(${SOURCE_DIR}/packaging/scoop/lystrel.json.in ${RELEASE_DIR}/scoop/lystrel.json @ONLY)
