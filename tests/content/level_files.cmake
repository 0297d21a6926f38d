# The level files: the reader's messages for damaged files, every embedded
# file reading, and the City's five levels built headless (every object the
# level code expects, the dogs within a tap's reach, the stickers).
zarbo_test(level_file_tests SOURCES level_file_test.cpp
  DEPS content headless services_platform nlohmann_json::nlohmann_json LABELS content)
# The dogs that hide behind the City's scenery, drawn from the view where
# each shows itself, in a real window on a virtual X display.
if(TARGET desktop AND TARGET desktoptestsupport)
  add_executable(level_sight_render_tests ${CMAKE_CURRENT_SOURCE_DIR}/level_sight_render_test.cpp)
  target_compile_definitions(level_sight_render_tests PRIVATE
    ZARBO_REFERENCE_DIR="${PROJECT_SOURCE_DIR}/tests/platform/desktop/references"
    ZARBO_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/out/sight")
  target_link_libraries(level_sight_render_tests PRIVATE content desktoptestsupport testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME level_sight_render
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/platform/desktop/with_xvfb.sh $<TARGET_FILE:level_sight_render_tests>)
  set_tests_properties(level_sight_render PROPERTIES LABELS "content;desktop" TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/desktop/lsan.supp:print_suppressions=0;LP_NUM_THREADS=2")
endif()
