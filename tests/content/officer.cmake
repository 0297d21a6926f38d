# The officer: the figure, its poses and the voice.
zarbo_test(content_officer_tests SOURCES officer_test.cpp DEPS content headless LABELS content)
