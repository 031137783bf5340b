# The program: the Qt front end, the X11 keystrokes and the POSIX services.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
file(GLOB GUI_SOURCES CONFIGURE_DEPENDS src/main.cpp src/platform/qt/*.cpp src/platform/x11/*.cpp)
add_executable(postclock ${GUI_SOURCES})
target_link_libraries(postclock PRIVATE postclock_posix Qt6::Widgets)

# Installation for the desktop: the program, its data folder, menu entry and icons.
include(${CMAKE_SOURCE_DIR}/data/Install.cmake)
