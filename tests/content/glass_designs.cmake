# The magnifying glasses' designs: one look per glass, the same in the store
# and on the level's glass.
zarbo_test(content_glass_designs_tests SOURCES glass_designs_test.cpp DEPS content LABELS content)
