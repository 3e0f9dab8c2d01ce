# The settings' own build pieces: the mode-sharing library that tq loads from bin/.
add_subdirectory(${CMAKE_SOURCE_DIR}/platform/modeshare ${CMAKE_BINARY_DIR}/platform/modeshare)
