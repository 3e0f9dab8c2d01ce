# Compile less: the whole suite has to build and run on a two-core machine.
#
# Precompiled headers (TQ_PCH): the standard headers, GoogleTest/GoogleMock and the
# wxWidgets headers the windows include most are compiled once per kind of target and
# reused by every target of that kind. GCC takes a precompiled header only when the
# macros it was built with are defined the same way and -fPIC/-fPIE agree, so there is
# one donor per kind: library or program (PIC or PIE), with or without wx, with or
# without the test frameworks. A target's own extra definitions (TQ_INSTALL_ROOT and
# the like) do not matter, as the headers never look at them; a header GCC refuses is
# only parsed again (the build warns with -Winvalid-pch), never wrong.
#
# Test programs' own sources are compiled with -Og in RelWithDebInfo: they hold
# thousands of expanded test macros whose optimisation costs more than the tests gain
# from it; the code under test keeps the build type's flags.

# ccache declines to cache a compile that takes a precompiled header (unless its
# sloppiness allows it), so behind ccache the headers are compiled as they come: the
# cache saves more there, and the build without a cache (CI) takes them.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_tq_pch_default OFF)
else()
  set(_tq_pch_default ON)
endif()
option(TQ_PCH "Precompile the heavy shared headers" ${_tq_pch_default})
option(TQ_FAST_TEST_CODE "Compile the test programs' own sources with -Og in RelWithDebInfo" ON)

# LLVM's linker links the test programs, with their debug information, several times
# faster than the default one; without it the default links.
option(TQ_LLD "Link with lld when it is installed" ON)
if(TQ_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TQ_HAVE_LLD)
  if(TQ_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

set(_tq_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)
set(_tq_test_code_flags $<$<CONFIG:RelWithDebInfo>:-Og>)

# The donors, one per kind; each is an object library of one empty source that only
# carries the flags of its kind and builds the precompiled header.
function(_tq_pch_donor name pie)
  add_library(${name} OBJECT ${_tq_pch_dir}/empty.cpp)
  if(pie)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

function(_tq_make_pch_donors)
  if(NOT TQ_PCH OR TARGET tq_pch_lib)
    return()
  endif()
  set(std ${_tq_pch_dir}/std_headers.h)
  set(wx ${_tq_pch_dir}/wx_headers.h)
  set(tests ${_tq_pch_dir}/test_headers.h)
  _tq_pch_donor(tq_pch_lib FALSE)
  target_precompile_headers(tq_pch_lib PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${std}>)
  _tq_pch_donor(tq_pch_lib_wx FALSE wxWidgets::wxWidgets)
  target_precompile_headers(tq_pch_lib_wx PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${std}> $<$<COMPILE_LANGUAGE:CXX>:${wx}>)
  if(TQ_BUILD_TESTS)
    _tq_pch_donor(tq_pch_tests TRUE GTest::gmock GTest::gtest)
    target_precompile_headers(tq_pch_tests PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${tests}>)
    _tq_pch_donor(tq_pch_tests_wx TRUE GTest::gmock GTest::gtest wxWidgets::wxWidgets)
    target_precompile_headers(tq_pch_tests_wx PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${tests}> $<$<COMPILE_LANGUAGE:CXX>:${wx}>)
    if(TQ_FAST_TEST_CODE)
      target_compile_options(tq_pch_tests PRIVATE ${_tq_test_code_flags})
      target_compile_options(tq_pch_tests_wx PRIVATE ${_tq_test_code_flags})
    endif()
  endif()
endfunction()

# Every target defined in `dir` and below.
function(_tq_all_targets dir out)
  get_property(result DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tq_all_targets("${sub}" more)
    list(APPEND result ${more})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Whether `target` links wxWidgets and GoogleTest, directly or through its libraries.
function(_tq_link_kinds target wxOut gtestOut)
  set(seen "")
  set(queue "")
  get_target_property(type ${target} TYPE)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    list(APPEND queue ${links})
  endif()
  set(wx FALSE)
  set(gtest FALSE)
  while(queue)
    list(POP_FRONT queue link)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${link}")
    if(link MATCHES "^wxWidgets::")
      set(wx TRUE)
    elseif(link MATCHES "^GTest::")
      set(gtest TRUE)
    endif()
    if(TARGET "${link}")
      get_target_property(more "${link}" INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(${wxOut} ${wx} PARENT_SCOPE)
  set(${gtestOut} ${gtest} PARENT_SCOPE)
endfunction()

# Gives every library and test program of the tree the precompiled headers of its kind.
# Programs other than tests (a few sources each) and libraries with hidden visibility
# (small plug-ins whose flags differ) compile as they are.
function(tq_speed_up_targets)
  _tq_make_pch_donors()
  _tq_all_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^tq_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    _tq_link_kinds(${target} wx gtest)
    set(test FALSE)
    if(type STREQUAL "EXECUTABLE")
      if(NOT gtest)
        continue()
      endif()
      set(test TRUE)
      if(TQ_FAST_TEST_CODE)
        target_compile_options(${target} PRIVATE ${_tq_test_code_flags})
      endif()
    endif()
    if(NOT TQ_PCH)
      continue()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    if(visibility OR own OR reused OR disabled)
      continue()
    endif()
    if(test)
      set(donor tq_pch_tests)
    else()
      set(donor tq_pch_lib)
    endif()
    if(wx)
      string(APPEND donor _wx)
    endif()
    if(TARGET ${donor})
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
    endif()
  endforeach()
endfunction()
