# zarbo_library(NAME SOURCES... DEPS ...): one library target for one source folder.
function(zarbo_library name)
  cmake_parse_arguments(ZL "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ZL_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ZL_DEPS})
endfunction()

# zarbo_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with CTest.
function(zarbo_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ZT_LABELS}")
endfunction()
