# The settings' own build pieces: the mode-sharing library that tq loads from bin/.
add_subdirectory(${CMAKE_SOURCE_DIR}/platform/modeshare ${CMAKE_BINARY_DIR}/platform/modeshare)

# The core tests load the library from the build tree's bin/.
function(tq_settings_test_dependencies)
  if(TARGET tq_core_tests)
    add_dependencies(tq_core_tests comvell)
  endif()
endfunction()
cmake_language(DEFER CALL tq_settings_test_dependencies)

