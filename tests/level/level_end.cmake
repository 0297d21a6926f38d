# The level end, the pause panel and the level intro in small scenes of their
# own, stepped through the frame loop.
zarbo_test(level_end_tests SOURCES level_end_test.cpp DEPS level content headless LABELS level)
