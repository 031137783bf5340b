# Puts the sample data folder next to the program unless a data folder is already there.
# Usage: cmake -DSOURCE=<sample Data folder> -DDEST=<folder of the program> -P CopyData.cmake
if(NOT DEFINED SOURCE OR NOT DEFINED DEST)
  message(FATAL_ERROR "CopyData.cmake needs SOURCE and DEST")
endif()
# A data folder that is there is the user's: never overwritten, never topped up.
if(EXISTS "${DEST}/Data" OR IS_SYMLINK "${DEST}/Data")
  return()
endif()
file(COPY "${SOURCE}/" DESTINATION "${DEST}/Data")
message(STATUS "Sample data folder copied to ${DEST}/Data")
