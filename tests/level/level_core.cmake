# The camera components, the see-through list and the HUD in small scenes.
zarbo_test(level_core_tests SOURCES level_core_test.cpp DEPS level LABELS level)
