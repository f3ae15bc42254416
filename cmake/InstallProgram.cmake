# dio_install_windowed_program(TARGET NAME MANPAGE)
# Installs a windowed program as NAME on Linux (generic build names such as `settings` would
# clash with other software in /usr/bin), with its manual page; on Windows it keeps its
# build name, as the Windows packages and their users know it.
include(GNUInstallDirs)
function(dio_install_windowed_program target name manpage)
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  else()
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name}
      COMPONENT programs)
    install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  endif()
endfunction()
