# Sentence segmentation: the generated scanners (English, Japanese, line markers), the
# abbreviation lists shipped as data, and the segmentation benchmark.
# Included by textscan/CMakeLists.txt after the textscan library is defined.

# Abbreviation lists go to the data folder of the English engine side of the
# installation (the build tree is laid out like one).
set(TEXTSCAN_DATA_DIR ${CMAKE_BINARY_DIR}/ej/data)
foreach(table non_end_abbrev.tbl gen_abbrev.tbl)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/${table} ${TEXTSCAN_DATA_DIR}/${table} COPYONLY)
endforeach()

# The scanners are re2c rule files (direct-coded automata), generated at build time into
# the textscan library; scan_defs.re holds what they share.
find_program(RE2C_EXECUTABLE re2c REQUIRED)
foreach(scanner line_marker english japanese)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${scanner}_re2c.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${RE2C_EXECUTABLE} --conditions -W -Werror --no-generation-date --no-version
            -I ${CMAKE_CURRENT_SOURCE_DIR} -o ${out} ${CMAKE_CURRENT_SOURCE_DIR}/${scanner}.re
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${scanner}.re ${CMAKE_CURRENT_SOURCE_DIR}/scan_defs.re
    COMMENT "re2c ${scanner}.re")
  target_sources(textscan PRIVATE ${out})
  # Generated automata define the same scanner macros in each file.
  set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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
