# `cmake --install`: the program folder as the build lays it out (the program, the roughness-kit
# modules beside it, Html and Documentation) under <prefix>/lib/seriograph, and a relative link
# <prefix>/bin/seriograph to the program. The program finds its modules, help pages, manual and
# samples beside its own file, which the link resolves to.
set(SG_INSTALL_PROGRAM_DIR lib/seriograph)
install(TARGETS seriograph RUNTIME DESTINATION ${SG_INSTALL_PROGRAM_DIR})
foreach(_module iso16610 iso13565 iso4287)
  if(TARGET ${_module})
    install(TARGETS ${_module} LIBRARY DESTINATION ${SG_INSTALL_PROGRAM_DIR})
  endif()
endforeach()
install(DIRECTORY ${SG_BIN_DIR}/Html ${SG_BIN_DIR}/Documentation DESTINATION ${SG_INSTALL_PROGRAM_DIR})
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  file(REMOVE \"\${_bin}/seriograph\")
  file(CREATE_LINK ../${SG_INSTALL_PROGRAM_DIR}/seriograph \"\${_bin}/seriograph\" SYMBOLIC)
  message(STATUS \"Installing: \${_bin}/seriograph -> ../${SG_INSTALL_PROGRAM_DIR}/seriograph\")
")
