# Sentence segmentation: the flex scanners (English, Japanese, line markers), the
# abbreviation lists shipped as data, and the segmentation benchmark.
# Included by textscan/CMakeLists.txt after the textscan library is defined.

# Abbreviation lists go to the data folder of the English engine side of the
# installation (the build tree is laid out like one).
set(TEXTSCAN_DATA_DIR ${CMAKE_BINARY_DIR}/ej/data)
foreach(table non_end_abbrev.tbl gen_abbrev.tbl)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/${table} ${TEXTSCAN_DATA_DIR}/${table} COPYONLY)
endforeach()
