# Tests of the core helpers that need a wx application (one per test program).
# Clipboard tests share the desktop's one clipboard, so they never run in parallel.
tq_glob_tests(tq_core_wx_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests_wx
  LIBS tq_core platform_wx_testing)
tq_glob_tests(tq_core_clipboard_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests_clipboard
  LIBS tq_core platform_wx_testing RESOURCE_LOCK clipboard)

tq_add_benchmark(tq_core_text_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/sjis_text_bench.cpp
  LIBS tq_core)
tq_add_benchmark(tq_core_record_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/analysis_record_bench.cpp
  LIBS tq_core)
