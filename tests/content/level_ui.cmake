# The level interface, built headless on a small level of the test's own and
# pressed through the engine's input and event system.
zarbo_test(level_ui_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/level_ui_test.cpp
  DEPS content headless services_platform Threads::Threads LABELS content)
# The popup's dog as the renderer draws it, in a real window on a virtual X
# display (the same source, its render case only).
if(TARGET desktop)
  add_executable(level_ui_render_tests ${CMAKE_CURRENT_SOURCE_DIR}/level_ui_test.cpp)
  target_compile_definitions(level_ui_render_tests PRIVATE ZARBO_LEVEL_UI_RENDER
    ZARBO_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/out")
  target_link_libraries(level_ui_render_tests PRIVATE content headless services_platform desktop testsupport Threads::Threads
    GTest::gtest GTest::gtest_main)
  add_test(NAME level_ui_render
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/platform/desktop/with_xvfb.sh $<TARGET_FILE:level_ui_render_tests>)
  set_tests_properties(level_ui_render PROPERTIES LABELS "content;desktop" TIMEOUT 300
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/desktop/lsan.supp:print_suppressions=0")
endif()
