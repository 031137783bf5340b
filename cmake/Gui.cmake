# The program: one desktop, chosen by POSTCLOCK_DESKTOP, each in its own file.
include(${CMAKE_CURRENT_LIST_DIR}/Desktop-${POSTCLOCK_DESKTOP}.cmake)
