# The procedural art and sounds: City props, dogs, people, doors and the
# synthesised sounds, played headless through the frame loop.
zarbo_test(content_art_tests SOURCES art_test.cpp DEPS content headless LABELS content)
