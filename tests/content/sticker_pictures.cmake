# The sticker book's pictures: which object of which level file each sticker
# is, the scene its picture is drawn from, the cut-out and the drawn stand-ins.
zarbo_test(content_sticker_pictures_tests SOURCES sticker_pictures_test.cpp DEPS content LABELS content)
