# The interface's icons, and the program that draws the style's contact
# sheets into content/style (`style_sheets [FOLDER]`). Both read and write
# PNG files through the desktop back end, so a build without it (the thread
# sanitizer's) leaves them out.
if(TARGET desktop)
  zarbo_test(content_icons_tests SOURCES icons_test.cpp DEPS content desktop LABELS content)
  target_compile_definitions(content_icons_tests PRIVATE ZARBO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_executable(style_sheets style_sheets.cpp)
  target_include_directories(style_sheets PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(style_sheets PRIVATE content desktop)
  target_compile_definitions(style_sheets PRIVATE ZARBO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
