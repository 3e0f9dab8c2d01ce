# Bilingual files and the clipboard exchange: the clipboard tests run in one wx
# application on the desktop clipboard, which every such test program shares.
tq_glob_tests(tq_document_clipboard_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests_clipboard
              LIBS tq_document platform_wx_testing RESOURCE_LOCK clipboard)
tq_add_benchmark(tq_document_files_bench
                 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/bilingual_file_bench.cpp
                 LIBS tq_document platform_testing)
