# One Debian package with everything a workstation runs: the plug-in, the host,
# CONVXPF, makeplant, addresssheet and the sounds. scripts/package configures a build of its own
# with the prefix /usr and runs cpack there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME enderecamento-caixas)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Endereçamento de Caixas <enderecamento-caixas@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "box addressing for a meat-processing plant's ERP")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The plug-in library that records each box a cold-store operator reads into its
chamber and address in the ERP database; enderecamento-caixas, the program that
loads it over the embedded ERP database as the ERP client does; the collector
converter CONVXPF; makeplant for demo databases; addresssheet for the printable
sheet of a plant's address labels; the sounds of the screens.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends: read off the binaries by dpkg-shlibdeps, so only what they load at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links: socat is the host's virtual scanner (scripted and demo
# sessions); Liberation Sans stands in for Arial in the printed reports; Qt's own
# texts in Portuguese and Spanish (buttons, print and file dialogs).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "socat, fonts-liberation, qt6-translations-l10n, libqt6sql6-psql")
set(CPACK_STRIP_FILES ON)
include(CPack)
