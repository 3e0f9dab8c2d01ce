# Bilingual files and the clipboard exchange: the clipboard tests run in one wx
# application on the desktop clipboard, which every such test program shares.
tq_glob_tests(tq_document_clipboard_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests_clipboard
              LIBS tq_document platform_wx_testing RESOURCE_LOCK clipboard)
tq_add_benchmark(tq_document_files_bench
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/bilingual_file_bench.cpp
                 LIBS tq_document platform_testing)
# The reader as a whole process, for bench/run.sh's .JDR row.
if(TARGET tq_document_files_bench)
  add_executable(tq_document_read_jdr ${CMAKE_CURRENT_SOURCE_DIR}/bench/read_jdr.cpp)
  target_link_libraries(tq_document_read_jdr PRIVATE tq_document platform_testing)
  set_target_properties(tq_document_read_jdr PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  tq_benchmark_part(tq_document_read_jdr)
endif()
