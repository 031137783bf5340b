# The Linux program: the Qt front end, the X11 keystrokes and the POSIX services.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
file(GLOB GUI_SOURCES CONFIGURE_DEPENDS src/desktop/qt/*.cpp src/platform/x11/*.cpp)
add_executable(postclock ${GUI_SOURCES})
# The session bus delivers its signals to slots by name.
set_target_properties(postclock PROPERTIES AUTOMOC ON)
target_include_directories(postclock PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(postclock PRIVATE postclock_app postclock_cli postclock_posix Qt6::Widgets Qt6::DBus)

# Keystrokes through libxdo, which ships no pkg-config file on Debian 12.
find_package(X11 REQUIRED)
find_path(XDO_INCLUDE_DIR xdo.h REQUIRED)
find_library(XDO_LIBRARY xdo REQUIRED)
target_include_directories(postclock PRIVATE ${XDO_INCLUDE_DIR})
target_link_libraries(postclock PRIVATE ${XDO_LIBRARY} X11::X11 X11::Xtst X11::Xss)

# The sample data folder goes next to the program when no data folder is there; checked at
# every build of the program, so a removed folder comes back.
add_custom_target(postclock_data
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/Data -DDEST=$<TARGET_FILE_DIR:postclock>
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake
  VERBATIM)
add_dependencies(postclock postclock_data)

# Installation for the desktop: the program, its data folder, menu entry and icons.
include(${CMAKE_SOURCE_DIR}/packaging/Install.cmake)
