# The engine-server client reaches its servers through the automation layer.
target_link_libraries(tq_core PUBLIC platform_automation)

# Engine tests start real servers, each fixture on a private session bus of its own.
tq_glob_tests(tq_core_engine_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests_engine LIBS tq_core test_support)
if(TARGET tq_core_engine_tests)
  add_dependencies(tq_core_engine_tests tqej6_srv tqje6_srv automation_test_server)
endif()

# Round trips of the engine client against a stand-in server of the build tree.
tq_add_benchmark(tq_core_engine_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/transrv_bench.cpp
  LIBS tq_core test_support)
if(TARGET tq_core_engine_bench)
  add_dependencies(tq_core_engine_bench tqej6_srv)
endif()
