# Installation: the programs, the help containers and the default logo live together in
# <prefix>/lib/pagora, where each program finds the others and its data beside itself; <prefix>/bin
# holds links to the three programs. Desktop entries, MIME types and icons go to <prefix>/share.
include(GNUInstallDirs)
set(PAGORA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pagora)
set(PAGORA_INSTALL_SRC ${PROJECT_SOURCE_DIR}/editor/install)

install(TARGETS pagora pagorun pgx RUNTIME DESTINATION ${PAGORA_INSTALL_DIR})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/HELP.PGX ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/HILFE.PGX
        DESTINATION ${PAGORA_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/editor/Branding/qmark.gif DESTINATION ${PAGORA_INSTALL_DIR}/Branding)
# The browser reader, which the web outputs copy and pgx serve offers.
file(GLOB PAGORA_WEB_INSTALL CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/module.txt)
install(FILES ${PAGORA_WEB_INSTALL} DESTINATION ${PAGORA_INSTALL_DIR}/web)
foreach(program pagora pagorun pgx)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
         \"\${CMAKE_INSTALL_PREFIX}/${PAGORA_INSTALL_DIR}/${program}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"\${target}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> \${target}\")")
endforeach()

# The entries and the MIME package carry the names the association writer uses (desktop/).
include(${PROJECT_SOURCE_DIR}/desktop/desktop_namen.cmake)
install(FILES ${PAGORA_DESKTOP_INSTALL_DIR}/${PAGORA_EDITOR_DESKTOP}
              ${PAGORA_DESKTOP_INSTALL_DIR}/${PAGORA_VIEWER_DESKTOP}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PAGORA_DESKTOP_INSTALL_DIR}/pagora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PAGORA_INSTALL_SRC}/pagora.svg ${PAGORA_INSTALL_SRC}/pagorun.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PAGORA_INSTALL_SRC}/application-x-pagora-project.svg
              ${PAGORA_INSTALL_SRC}/application-x-pagora-container.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Installs into a temporary prefix, builds a start page there with the installed pgx (default logo,
# viewer copied in front) and opens the output and the help with the installed viewer.
add_test(NAME pagora_install
  COMMAND bash ${PAGORA_INSTALL_SRC}/install_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(pagora_install PROPERTIES LABELS editor TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
