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
# from it, and with line tables only (-g1): full debug information of those macros is
# most of their object files; the code under test keeps the build type's flags.
#
# Unity builds (TQ_UNITY): each target's sources are compiled TQ_UNITY_BATCH at a time
# as one unit, so the headers they share are parsed and their templates instantiated
# once per batch instead of once per file. Names private to a file (anonymous
# namespaces, statics) must differ between the files of one target for this.

# ccache declines to cache a compile that takes a precompiled header (unless its
# sloppiness allows it), so behind ccache the headers are compiled as they come: the
# cache saves more there, and the build without a cache (CI) takes them.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_tq_pch_default OFF)
else()
  set(_tq_pch_default ON)
endif()
option(TQ_PCH "Precompile the heavy shared headers" ${_tq_pch_default})
option(TQ_FAST_TEST_CODE "Compile the test programs' own sources with -Og -g1 in RelWithDebInfo" ON)
option(TQ_UNITY "Compile each target's sources in batches (unity build)" ON)
set(TQ_UNITY_BATCH 12 CACHE STRING "Sources per unit of a unity build")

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

# Files compiled on their own in a unity build, by name (so they keep it when moved to
# another folder): each holds a file-private name that another file of its target also
# holds, includes headers whose macros (X11's) break the files after it, or is also a
# source of another target (the exports of a shared library, whose static core would
# otherwise define them a second time in the batch the linker takes from it).
set(_tq_unity_alone
  automation_program_test.cpp
  bus_name.cpp
  caller_notices_test.cpp
  clipboard_exchange.cpp
  clipboard_exchange_test.cpp
  crash_safety_test.cpp
  dic_name_dlg.cpp
  dic_reg_dlg_test.cpp
  dic_reg_form.cpp
  dictionary_commands.cpp
  dictionary_lookup_test.cpp
  document_importer_sgml.cpp
  document_importer_text.cpp
  edit_menus_test.cpp
  engine_bus_test.cpp
  find_replace_dlg.cpp
  help_test.cpp
  inflection_set.cpp
  launch_bench.cpp
  keyed_list_test.cpp
  layout_strategy2_input.cpp
  main_window_test.cpp
  message_display_test.cpp
  mode_page_ej.cpp
  mode_page_je.cpp
  new_dic_dlg.cpp
  plk_exports.cpp
  print_mail_test.cpp
  program_test.cpp
  progress_dialog.cpp
  public_headers_test.cpp
  ref_dic_dlg.cpp
  ref_dic_dlg_test.cpp
  reg_japanese_pages.cpp
  registration_entry.cpp
  registration_merge.cpp
  registry_test.cpp
  scanner_diff_test.cpp
  scanner_runtime_test.cpp
  script_batch_test.cpp
  script_file_commands.cpp
  script_job_test.cpp
  seg_english_test.cpp
  seg_japanese_test.cpp
  sentence_index_test.cpp
  settings_sheet_test.cpp
  setup_sheet.cpp
  sgml_instance_parser_test.cpp
  source_parser.cpp
  spell_page.cpp
  thesaurus_dialog.cpp
  toolbar_customize_dlg.cpp
  top_level_windows.cpp
  translation_change.cpp
  translation_locks.cpp
  user_dic_select_dlg.cpp
  user_dictionaries.cpp
  user_dictionary.cpp
  word_correspondence.cpp
  word_translator.cpp
  wx_clipboard.cpp
  workspace_messages.cpp
  x_screen_fixture.cpp
)

set(_tq_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)
set(_tq_test_code_flags $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:RelWithDebInfo>:-g1>)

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
    list(LENGTH sources count)
    if(TQ_UNITY AND count GREATER 1)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TQ_UNITY_BATCH})
      get_target_property(sourceDir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(GET source FILENAME name)
        if(name IN_LIST _tq_unity_alone)
          cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}")
          set_source_files_properties(${source} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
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
