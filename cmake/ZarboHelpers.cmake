# zarbo_library(NAME SOURCES... DEPS ...): one library target for one source folder.
#
# A target sees only its own folder and the folders of what it links, so an
# include against the layers ("engine/..." including "frontend/...") fails to
# compile. Each library gets an include root of its own under the build
# folder that holds a single link, its folder's path in the tree pointing at
# the folder; linking a library passes its root on.
function(zarbo_library name)
  cmake_parse_arguments(ZL "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ZL_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ZL_DEPS})
endfunction()

# zarbo_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with CTest.
function(zarbo_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  # Tests may reach anything, their shared fixtures and support included.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} testsupport GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ZT_LABELS}")
endfunction()
