# The Windows program: the Win32 front end over the Windows services, one self-contained
# executable that imports only DLLs that ship with Windows.
enable_language(RC)

# The icon is drawn by the project's own drawing code, which needs Qt on the build machine;
# scripts/build-windows.sh renders it first and passes it here.
set(POSTCLOCK_ICON "" CACHE FILEPATH "The program's icon as an .ico file (16, 32 and 48 pixels)")
if(NOT POSTCLOCK_ICON OR NOT EXISTS "${POSTCLOCK_ICON}")
  message(FATAL_ERROR "POSTCLOCK_ICON must name the program's .ico; scripts/build-windows.sh makes it")
endif()
configure_file(${CMAKE_SOURCE_DIR}/src/desktop/win32/Resources.rc.in ${CMAKE_BINARY_DIR}/generated/Resources.rc @ONLY)

file(GLOB WIN32_DESKTOP_SOURCES CONFIGURE_DEPENDS src/desktop/win32/*.cpp)
add_executable(postclock WIN32 ${WIN32_DESKTOP_SOURCES} ${CMAKE_BINARY_DIR}/generated/Resources.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/Resources.rc PROPERTIES OBJECT_DEPENDS "${POSTCLOCK_ICON}")
target_include_directories(postclock PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(postclock PRIVATE postclock_app postclock_cli postclock_win32 comctl32 shell32)
target_link_options(postclock PRIVATE -municode -static)

# The data folder beside the program, as on Linux.
add_custom_target(postclock_data
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/Data -DDEST=$<TARGET_FILE_DIR:postclock>
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake
  VERBATIM)
add_dependencies(postclock postclock_data)
