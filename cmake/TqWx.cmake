# wxWidgets as one imported target, wxWidgets::wxWidgets: its include folders,
# definitions and libraries reach only the targets that link it (the window folders of
# cmake/TqLayers.cmake, through platform_wx), so that a wx header included below the
# windows does not compile.
find_package(wxWidgets REQUIRED COMPONENTS richtext html adv core base)
if(NOT TARGET wxWidgets::wxWidgets)
  add_library(wxWidgets::wxWidgets INTERFACE IMPORTED)
  set(_tq_wx_libraries ${wxWidgets_LIBRARIES})
  list(REMOVE_ITEM _tq_wx_libraries "")
  target_include_directories(wxWidgets::wxWidgets SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(wxWidgets::wxWidgets INTERFACE ${wxWidgets_DEFINITIONS})
  if(wxWidgets_DEFINITIONS_DEBUG)
    target_compile_definitions(wxWidgets::wxWidgets INTERFACE $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
  endif()
  foreach(flag IN LISTS wxWidgets_CXX_FLAGS)
    if(NOT " ${CMAKE_CXX_FLAGS} " MATCHES " ${flag} ")
      target_compile_options(wxWidgets::wxWidgets INTERFACE ${flag})
    endif()
  endforeach()
  target_link_libraries(wxWidgets::wxWidgets INTERFACE ${_tq_wx_libraries})
  unset(_tq_wx_libraries)
endif()

# Tests that compile a source including a wx header with the include folders and
# definitions of each compiled library of the tree: it compiles for platform_wx, and
# for every library of a folder that may not link wx the header is not found.
function(tq_add_wx_header_tests)
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  set(probe ${CMAKE_SOURCE_DIR}/cmake/tests/wx_header_probe.cpp)
  _tq_library_targets("${CMAKE_SOURCE_DIR}" libraries)
  foreach(target IN LISTS libraries)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "INTERFACE_LIBRARY" OR imported)
      continue()
    endif()
    _tq_target_layer(${target} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    _tq_layer_entry("${folder}" below mayLinkWx)
    if(mayLinkWx AND NOT target STREQUAL "platform_wx")
      continue()
    endif()
    set(flags ${CMAKE_BINARY_DIR}/tests/wx_header_probe/${target}.rsp)
    # Items that evaluate to nothing (a definition of another configuration) are left out.
    set(includes "$<FILTER:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,INCLUDE,.>")
    set(definitions "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,INCLUDE,.>")
    file(GENERATE OUTPUT ${flags} CONTENT
      "$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>>\n$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>>\n")
    add_test(NAME TqWxHeaders.${target}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only @${flags} ${probe})
    if(NOT mayLinkWx)
      set_tests_properties(TqWxHeaders.${target} PROPERTIES PASS_REGULAR_EXPRESSION "wx/defs.h: No such file")
    endif()
  endforeach()
endfunction()
