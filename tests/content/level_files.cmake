# The level files: the reader's messages for damaged files, every embedded
# file reading, and the City's five levels built headless (every object the
# level code expects, the dogs within a tap's reach, the stickers).
zarbo_test(level_file_tests SOURCES level_file_test.cpp
  DEPS content headless services_platform nlohmann_json::nlohmann_json LABELS content)
