# Sentence segmentation: the flex scanners (English, Japanese, line markers), the
# abbreviation lists shipped as data, and the segmentation benchmark.
# Included by textscan/CMakeLists.txt after the textscan library is defined.

# Abbreviation lists go to the data folder of the English engine side of the
# installation (the build tree is laid out like one).
set(TEXTSCAN_DATA_DIR ${CMAKE_BINARY_DIR}/ej/data)
foreach(table non_end_abbrev.tbl gen_abbrev.tbl)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/${table} ${TEXTSCAN_DATA_DIR}/${table} COPYONLY)
endforeach()

# The scanners are flex rule files, generated at build time into the textscan library.
set(TEXTSCAN_SCANNERS line_marker english japanese)
foreach(scanner IN LISTS TEXTSCAN_SCANNERS)
  flex_target(${scanner}_scanner ${CMAKE_CURRENT_SOURCE_DIR}/${scanner}.l
    ${CMAKE_CURRENT_BINARY_DIR}/${scanner}_lex.cpp)
  target_sources(textscan PRIVATE ${FLEX_${scanner}_scanner_OUTPUTS})
  tq_generated_sources(${FLEX_${scanner}_scanner_OUTPUTS})
endforeach()

# Segmentation throughput against ICU's sentence break iterator; ICU is a dependency
# of this benchmark only.
if(TQ_BUILD_BENCHMARKS)
  find_package(ICU COMPONENTS uc i18n)
  if(ICU_FOUND)
    tq_add_benchmark(textscan_segmentation_bench
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/segmentation_bench.cpp
      LIBS textscan ICU::uc ICU::i18n)
    if(TARGET textscan_segmentation_bench)
      target_compile_definitions(textscan_segmentation_bench PRIVATE
        TQ_BENCH_DATA_DIR="${TEXTSCAN_DATA_DIR}")
    endif()
  endif()
endif()
