# Helpers shared by every subsystem folder.

# tq_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...])
# A GoogleTest executable whose cases are discovered when CTest runs (under the
# test command's Xvfb display and session bus, so GUI and D-Bus tests list too).
function(tq_add_gtest name)
  if(NOT TQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "ENVIRONMENT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # gtest_discover_tests keeps only the first item of a list-valued property: every
  # property here holds one value (the programs know the tree's folders when compiled).
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "NO_AT_BRIDGE=1")
  endif()
  set(props ENVIRONMENT "${T_ENVIRONMENT}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Programs that start wx share one Xvfb display: under a loaded machine, many GTK
  # start-ups and window round trips at once have made them fail spuriously, so they
  # take the display one at a time while the rest of the suite runs in parallel.
  # The display lock covers the clipboard too.
  if("platform_wx_testing" IN_LIST T_LIBS)
    set(T_RESOURCE_LOCK display)
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    # The tests that take turns on the display or clipboard are the longest chain of
    # the suite on few cores: they start first (CTest runs costly tests first) so that
    # one processor works through them while the others take the rest.
    list(APPEND props COST 100)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# tq_add_locale_tests(<name> [FILTER expr]): the window tests of the GoogleTest program
# <name> (those the gtest filter FILTER selects) registered once more under the locale of
# a Japanese desktop, each named <test>.ja_JP: GTK chooses its input method, and its own
# dialogs their texts, by the locale. LC_ALL sets every category of it at once (the
# discovered tests take one value per property, so one variable).
function(tq_add_locale_tests name)
  if(NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(L "" "FILTER" "" ${ARGN})
  set(filter)
  if(L_FILTER)
    set(filter TEST_FILTER "${L_FILTER}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_SUFFIX .ja_JP ${filter}
    TEST_LIST ${name}_ja_JP_TESTS
    PROPERTIES ENVIRONMENT "NO_AT_BRIDGE=1" ENVIRONMENT_MODIFICATION "LC_ALL=set:ja_JP.UTF-8"
    LABELS ja_JP RESOURCE_LOCK display COST 100)
endfunction()

# tq_add_benchmark(<name> SOURCES ... [LIBS ...]): Google Benchmark program in bench/.
# The tests need none of them, so the default build leaves them out; the target
# `benchmarks` (scripts/build.sh --all) builds them all, and each builds by its name.
function(tq_add_benchmark name)
  if(NOT TQ_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  tq_benchmark_part(${name})
endfunction()

# tq_benchmark_part(<target>): a program the benchmarks use, built with them only.
function(tq_benchmark_part name)
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()

# tq_generated_sources(<target> <files>...): quiet the warnings of flex/bison output,
# which is not our code.
function(tq_generated_sources)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-w" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tq_add_export_library(<target> SOURCES ... MAP <version script> [LIBS ...]
#                       [OUTPUT_DIRECTORY <dir>]): a shared library that exports only what
# its version script names and leaves no symbol undefined.
function(tq_add_export_library name)
  cmake_parse_arguments(E "" "MAP;OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${E_SOURCES})
  target_link_libraries(${name} PRIVATE ${E_LIBS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${E_MAP} -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${E_MAP})
  if(E_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${E_OUTPUT_DIRECTORY})
  endif()
endfunction()

# tq_glob_library(<target> [LIBS ...]): a static library of every .cpp of the calling
# folder (not its subfolders), so that parallel work on one folder never fights over a
# source list.
function(tq_glob_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    # A folder whose first sources have not arrived yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# tq_glob_tests(<name> [DIR dir] [LIBS ...] [RESOURCE_LOCK ...]): one test program of every
# *_test.cpp in DIR (default: tests/ of the calling folder).
function(tq_glob_tests name)
  cmake_parse_arguments(G "" "DIR" "LIBS;RESOURCE_LOCK;LABELS" ${ARGN})
  if(NOT G_DIR)
    set(G_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${G_DIR}/*_test.cpp ${G_DIR}/*_fixture.cpp)
  if(sources)
    tq_add_gtest(${name} SOURCES ${sources} LIBS ${G_LIBS} RESOURCE_LOCK ${G_RESOURCE_LOCK} LABELS ${G_LABELS})
  endif()
endfunction()
