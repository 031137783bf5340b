# Installs the program for the desktop, in one of two layouts.
#
# For one user (the default; cmake --install build --prefix ~/.local):
#   <prefix>/lib/postclock/postclock        the program; its data folder lies beside it
#   <prefix>/lib/postclock/Data/            the sample data, never over the user's own files
#   <prefix>/bin/postclock                  a symbolic link to the program
#   $XDG_CONFIG_HOME/autostart/postclock.desktop  with POSTCLOCK_AUTOSTART (default
#                                                 ~/.config/autostart); runs postclock --start
# The program finds its data through /proc/self/exe, which names the real file behind the link.
#
# For a system package (POSTCLOCK_SYSTEM_LAYOUT, prefix /usr; scripts/build-deb.sh):
#   <prefix>/bin/postclock
#   <prefix>/share/postclock/{help.htm,Url.ini}   the help page, the sample a data folder starts from
#   <prefix>/share/postclock/autostart/postclock.desktop   an entry a user may copy to start at login
#   <prefix>/share/metainfo/org.example.postclock.metainfo.xml
#   <prefix>/share/man/man1/postclock.1
# Nobody can write beside such a program, so each user's data folder is made under
# $XDG_DATA_HOME at the first start.
#
# Both: <prefix>/share/applications/postclock.desktop and
#       <prefix>/share/icons/hicolor/NxN/apps/postclock.png (16, 32, 48).

option(POSTCLOCK_SYSTEM_LAYOUT "Install as a system package does: /usr/bin, share/postclock, metainfo, man page" OFF)
set(POSTCLOCK_INSTALL_DIR lib/postclock)
option(POSTCLOCK_AUTOSTART "Start Postclock at login: install its menu entry in the XDG autostart folder too" OFF)

add_executable(postclock_render_icons ${CMAKE_SOURCE_DIR}/packaging/RenderIcons.cpp ${CMAKE_SOURCE_DIR}/src/desktop/qt/AppIcon.cpp)
target_include_directories(postclock_render_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(postclock_render_icons PRIVATE Qt6::Gui)

set(_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(_icons ${_icon_dir}/16x16.png ${_icon_dir}/32x32.png ${_icon_dir}/48x48.png)
add_custom_command(OUTPUT ${_icons}
  COMMAND postclock_render_icons ${_icon_dir}
  DEPENDS postclock_render_icons
  COMMENT "Drawing the icon for the desktop's icon theme"
  VERBATIM)
add_custom_target(postclock_icons ALL DEPENDS ${_icons})

foreach(size 16 32 48)
  install(FILES ${_icon_dir}/${size}x${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME postclock.png)
endforeach()

if(POSTCLOCK_SYSTEM_LAYOUT)
  install(TARGETS postclock RUNTIME DESTINATION bin)
  install(FILES ${CMAKE_SOURCE_DIR}/Data/help.htm ${CMAKE_SOURCE_DIR}/Data/Url.ini DESTINATION share/postclock)
  # The menu runs it from the PATH, where the package puts it.
  set(POSTCLOCK_EXEC postclock)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/postclock.desktop.in ${CMAKE_BINARY_DIR}/packaging/postclock.desktop @ONLY)
  # Offered, not put in /etc/xdg/autostart: that would start it at every user's login. A user
  # copies it into ~/.config/autostart; it starts the scheduler running.
  set(POSTCLOCK_EXEC "postclock --start")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/postclock.desktop.in ${CMAKE_BINARY_DIR}/packaging/autostart/postclock.desktop @ONLY)
  set(POSTCLOCK_EXEC postclock)
  string(TIMESTAMP POSTCLOCK_RELEASE_DATE "%Y-%m-%d" UTC)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/postclock.metainfo.xml
                 ${CMAKE_BINARY_DIR}/packaging/org.example.postclock.metainfo.xml @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/postclock.1 ${CMAKE_BINARY_DIR}/packaging/postclock.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/postclock.desktop DESTINATION share/applications)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/autostart/postclock.desktop DESTINATION share/postclock/autostart)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.postclock.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/postclock.1 DESTINATION share/man/man1)
  return()
endif()

install(TARGETS postclock RUNTIME DESTINATION ${POSTCLOCK_INSTALL_DIR})

install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_program \"\${CMAKE_INSTALL_PREFIX}/${POSTCLOCK_INSTALL_DIR}/postclock\")

  # The data folder: the help page is the program's own and is renewed; the settings and the
  # schedule are the user's once installed and are never replaced.
  file(GLOB _samples RELATIVE \"${CMAKE_SOURCE_DIR}/Data\" \"${CMAKE_SOURCE_DIR}/Data/*\")
  foreach(_f IN LISTS _samples)
    set(_to \"\${_root}/${POSTCLOCK_INSTALL_DIR}/Data/\${_f}\")
    if(_f STREQUAL \"help.htm\" OR NOT EXISTS \"\${_to}\")
      message(STATUS \"Installing: \${_to}\")
      file(COPY \"${CMAKE_SOURCE_DIR}/Data/\${_f}\" DESTINATION \"\${_root}/${POSTCLOCK_INSTALL_DIR}/Data\")
    else()
      message(STATUS \"Kept: \${_to}\")
    endif()
  endforeach()

  file(MAKE_DIRECTORY \"\${_root}/bin\")
  file(CREATE_LINK \"../${POSTCLOCK_INSTALL_DIR}/postclock\" \"\${_root}/bin/postclock\" SYMBOLIC)
  message(STATUS \"Installing: \${_root}/bin/postclock\")

  # Exec holds the program's full path, quoted and escaped as desktop files want it, so the
  # menu finds it whether or not <prefix>/bin is on the session's PATH.
  set(_exec \"\${_program}\")
  string(REPLACE \"\\\\\" \"\\\\\\\\\" _exec \"\${_exec}\")
  foreach(_c \"\\\"\" \"`\" \"$\")
    string(REPLACE \"\${_c}\" \"\\\\\\\\\${_c}\" _exec \"\${_exec}\")
  endforeach()
  string(REPLACE \"%\" \"%%\" _exec \"\${_exec}\")
  set(POSTCLOCK_EXEC \"\\\"\${_exec}\\\"\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/postclock.desktop.in\" \"\${_root}/share/applications/postclock.desktop\" @ONLY)
  message(STATUS \"Installing: \${_root}/share/applications/postclock.desktop\")

  # Starting at login is safe because a second start only brings the running copy forward.
  # The option decides each time: off takes away an entry that an earlier install put there.
  set(_autostart \"\$ENV{XDG_CONFIG_HOME}\")
  if(NOT IS_ABSOLUTE \"\${_autostart}\")
    set(_autostart \"\$ENV{HOME}/.config\")
  endif()
  set(_autostart \"\$ENV{DESTDIR}\${_autostart}/autostart/postclock.desktop\")
  set(_wanted \"${POSTCLOCK_AUTOSTART}\")
  if(_wanted)
    # Started paused, a start at login would send nothing until someone pressed Start.
    string(APPEND POSTCLOCK_EXEC \" --start\")
    configure_file(\"${CMAKE_SOURCE_DIR}/packaging/postclock.desktop.in\" \"\${_autostart}\" @ONLY)
    message(STATUS \"Installing: \${_autostart}\")
  elseif(EXISTS \"\${_autostart}\")
    file(REMOVE \"\${_autostart}\")
    message(STATUS \"Removing: \${_autostart} (POSTCLOCK_AUTOSTART is off)\")
  endif()
")
