# The Linux program: the Qt front end, the X11 keystrokes and the POSIX services.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
file(GLOB GUI_SOURCES CONFIGURE_DEPENDS src/desktop/qt/*.cpp src/platform/x11/*.cpp)
add_executable(postclock ${GUI_SOURCES})
# The session bus delivers its signals to slots by name.
set_target_properties(postclock PROPERTIES AUTOMOC ON)
target_include_directories(postclock PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(postclock PRIVATE postclock_app postclock_cli postclock_posix postclock_portal Qt6::Widgets Qt6::DBus)

# Keystrokes through libxdo, which ships no pkg-config file on Debian 12.
find_package(X11 REQUIRED)
find_path(XDO_INCLUDE_DIR xdo.h REQUIRED)
find_library(XDO_LIBRARY xdo REQUIRED)
target_include_directories(postclock PRIVATE ${XDO_INCLUDE_DIR})
target_link_libraries(postclock PRIVATE ${XDO_LIBRARY} X11::X11 X11::Xtst X11::Xss)

# Keys and the focus on wlroots compositors: the protocols' client code comes from their
# descriptions in the source tree, which Debian ships for neither.
enable_language(C)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
set(_protocols ${CMAKE_BINARY_DIR}/generated/wayland)
file(MAKE_DIRECTORY ${_protocols})
foreach(_protocol virtual-keyboard-unstable-v1 wlr-foreign-toplevel-management-unstable-v1)
  set(_xml ${CMAKE_SOURCE_DIR}/src/platform/wayland/protocols/${_protocol}.xml)
  add_custom_command(OUTPUT ${_protocols}/${_protocol}-client-protocol.h
                     COMMAND ${WAYLAND_SCANNER} client-header ${_xml} ${_protocols}/${_protocol}-client-protocol.h
                     DEPENDS ${_xml} VERBATIM)
  add_custom_command(OUTPUT ${_protocols}/${_protocol}-protocol.c
                     COMMAND ${WAYLAND_SCANNER} private-code ${_xml} ${_protocols}/${_protocol}-protocol.c
                     DEPENDS ${_xml} VERBATIM)
  target_sources(postclock PRIVATE ${_protocols}/${_protocol}-client-protocol.h ${_protocols}/${_protocol}-protocol.c)
  list(APPEND _protocol_headers ${_protocols}/${_protocol}-client-protocol.h)
endforeach()
# The style check reads the sources through the compile database without building them: what
# they include from the build (protocol headers, moc's output) is made first.
add_custom_target(postclock_generated_headers DEPENDS ${_protocol_headers})
add_dependencies(postclock_generated_headers postclock_autogen)
target_sources(postclock PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/wayland/WlrKeyboard.cpp)
target_include_directories(postclock PRIVATE ${_protocols})
target_link_libraries(postclock PRIVATE postclock_wayland PkgConfig::WAYLAND_CLIENT PkgConfig::XKBCOMMON)

# The sample data folder goes next to the program when no data folder is there; checked at
# every build of the program, so a removed folder comes back.
add_custom_target(postclock_data
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/Data -DDEST=$<TARGET_FILE_DIR:postclock>
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake
  VERBATIM)
add_dependencies(postclock postclock_data)

# Installation for the desktop: the program, its data folder, menu entry and icons.
include(${CMAKE_SOURCE_DIR}/packaging/Install.cmake)
