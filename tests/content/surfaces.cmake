# The scenery's surface pictures, the props' baked shade and texture
# coordinates, and the rigs' soft shading.
zarbo_test(content_surfaces_tests SOURCES surfaces_test.cpp DEPS content headless LABELS content)
