# SGML reader: the declaration and instance scanners and the declaration parser (flex
# and Bison rule files generated at build time into the textscan library; the instance
# parser is written by hand), the tag converter's scanner, and the HTML DTD with its
# catalogue shipped as data.
# Included by textscan/CMakeLists.txt after the textscan library is defined.

flex_target(sgml_declaration_scanner ${CMAKE_CURRENT_SOURCE_DIR}/sgml_declaration.l
  ${CMAKE_CURRENT_BINARY_DIR}/sgml_declaration_lex.cpp)
bison_target(sgml_declaration_parser ${CMAKE_CURRENT_SOURCE_DIR}/sgml_declaration.y
  ${CMAKE_CURRENT_BINARY_DIR}/sgml_declaration_parse.cpp
  COMPILE_FLAGS "-Wall -Werror")
flex_target(sgml_instance_scanner ${CMAKE_CURRENT_SOURCE_DIR}/sgml_instance.l
  ${CMAKE_CURRENT_BINARY_DIR}/sgml_instance_lex.cpp
  COMPILE_FLAGS "-Cf")
flex_target(tag_converter_scanner ${CMAKE_CURRENT_SOURCE_DIR}/tag_converter.l
  ${CMAKE_CURRENT_BINARY_DIR}/tag_converter_lex.cpp)
set(TEXTSCAN_SGML_GENERATED
  ${FLEX_tag_converter_scanner_OUTPUTS}
  ${FLEX_sgml_declaration_scanner_OUTPUTS}
  ${BISON_sgml_declaration_parser_OUTPUTS}
  ${FLEX_sgml_instance_scanner_OUTPUTS})

target_sources(textscan PRIVATE ${TEXTSCAN_SGML_GENERATED})
tq_generated_sources(${TEXTSCAN_SGML_GENERATED})

# The HTML DTD, its catalogue and tag lists go to dtd/ of the build tree (laid out like an
# installation), where the importer and the client library look for them.
set(TEXTSCAN_DTD_DIR ${CMAKE_BINARY_DIR}/dtd)
foreach(file html.dtd html.cat html_translate.lst html_ignore.lst)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/${file} ${TEXTSCAN_DTD_DIR}/${file} COPYONLY)
endforeach()

tq_add_benchmark(textscan_sgml_reader_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/sgml_reader_bench.cpp
  LIBS textscan)
if(TARGET textscan_sgml_reader_bench)
  target_compile_definitions(textscan_sgml_reader_bench PRIVATE TQ_SGML_DTD_DIR="${TEXTSCAN_DTD_DIR}")
endif()

# A page read as a whole process, for the comparison with a reference SGML parser
# (bench/sgml_vs_onsgmls.sh).
if(TQ_BUILD_BENCHMARKS)
  add_executable(textscan_sgml_read_page ${CMAKE_CURRENT_SOURCE_DIR}/bench/sgml_read_page.cpp)
  target_link_libraries(textscan_sgml_read_page PRIVATE textscan)
  set_target_properties(textscan_sgml_read_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  tq_benchmark_part(textscan_sgml_read_page)
endif()
