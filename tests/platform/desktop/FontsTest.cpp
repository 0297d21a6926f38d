// Fonts found through fontconfig, measured and laid out with SDL2_ttf, and
// the one log line when there is no font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "platform/desktop/Fonts.h"
#include "tests/support/TestSupport.h"

namespace {

using desktop::decodeUtf8;
using desktop::FontFace;
using desktop::FontLibrary;
using desktop::FontLocator;
using desktop::FontWeight;

TEST(Utf8, DecodesAndReplacesWhatIsMalformed) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // Each rejected byte gives a replacement character of its own and decoding goes on with the
    // byte after it. That is why the two-byte overlong form yields two of them and the three-byte
    // surrogate yields three.
    const Case cases[] = {
        {"Zarbo", U"Zarbo"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xF0\x9F\x90\xB6!", U"\U0001F436!"},
        {"a\xFFz", U"a\uFFFDz"},          // not a lead byte
        {"\xC3", U"\uFFFD"},               // cut short at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},     // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
}

// The bold must be a different file from the regular face, so a search that ignored the weight
// would fail here.
TEST(Fonts, FontconfigFindsTheDefaultFaceAndItsBold) {
    FontLocator locator;
    const std::string regular = locator.find("sans-serif", false, false);
    ASSERT_FALSE(regular.empty()) << "fonts-dejavu-core is part of the install line";
    EXPECT_TRUE(std::filesystem::exists(regular));
    const std::string bold = locator.find("sans-serif", true, false);
    EXPECT_TRUE(std::filesystem::exists(bold));
    EXPECT_NE(bold, regular);
}

// Opens the default sans-serif face anew for each test, at size 32. A fatal failure in SetUp keeps
// the test body from running, so the tests use face_ without a null check.
class FaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        face_ = FontFace::open(FontLocator().find("sans-serif", false, false), 32, false, false, error);
        ASSERT_NE(face_, nullptr) << error;
    }
    std::unique_ptr<FontFace> face_;
};

TEST_F(FaceTest, MeasuresWithTheRealGlyphs) {
    // Holds only for a proportional face: in a monospaced one both strings would be equally wide.
    EXPECT_GT(face_->measure(U"WWWW"), face_->measure(U"iiii") * 2);
    EXPECT_FLOAT_EQ(face_->measure(U""), 0);
    // A bitmap sits on the baseline: 'x' has no descender, 'g' has one.
    const desktop::Glyph& x = face_->glyph(U'x');
    const desktop::Glyph& g = face_->glyph(U'g');
    // top is measured upwards from the baseline, so top - height is the bottom edge of the bitmap:
    // 0 for a letter that stands on the line, negative for one that reaches below it.
    EXPECT_EQ(x.top - x.height, 0);
    EXPECT_LT(g.top - g.height, -3);
    // One alpha byte for each pixel, with no padding at the end of a row.
    EXPECT_EQ(x.alpha.size(), static_cast<std::size_t>(x.width * x.height));
    // A space has no bitmap but still moves the pen, so a zero width does not mean a missing
    // glyph.
    EXPECT_EQ(face_->glyph(U' ').width, 0);
    EXPECT_GT(face_->glyph(U' ').advance, 0);
    // A glyph the font lacks draws as its replacement mark.
    EXPECT_GT(face_->glyph(U'\U0001F436').advance, 0);
}

TEST_F(FaceTest, LaysOutLinesWithinTheWidth) {
    // The limit is measured from the text itself, so the test does not depend on the font's exact
    // sizes. "lost dogs" fits exactly, which also shows that a line as wide as the limit is not
    // broken.
    const float width = face_->measure(U"lost dogs");
    const auto lines = desktop::layoutLines(*face_, U"find the lost dogs\nand stickers", width);
    // Three breaks make four lines: one after "the" for lack of room, one at the new line, and one
    // between "and" and "stickers", which are too wide together. The space at a break belongs to
    // neither line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, U"find the");
    EXPECT_EQ(lines[1].text, U"lost dogs");
    EXPECT_EQ(lines[2].text, U"and");
    EXPECT_EQ(lines[3].text, U"stickers");
    for (const auto& l : lines) EXPECT_LE(l.width, width);

    // Without a width only new lines break; a word longer than the width is cut.
    EXPECT_EQ(desktop::layoutLines(*face_, U"find the lost dogs", 0).size(), 1u);
    // The limit is the width of "Zarb", so the first piece ends after exactly those four letters
    // and the rest follows in further pieces.
    const auto cut = desktop::layoutLines(*face_, U"Zarboooooooo", face_->measure(U"Zarb"));
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[0].text, U"Zarb");
    // Empty lines stay.
    EXPECT_EQ(desktop::layoutLines(*face_, U"a\n\nb", 100).size(), 3u);
}

TEST(FontLibrary, AMissingFontFileIsOneLineAndFontconfigTakesOver) {
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    FontLibrary fonts(log, "/nonexistent/zarbo.ttf");
    // The line is written by the constructor, before a face is asked for. The three requests below
    // must not add another.
    ASSERT_EQ(sink->entries().size(), 1u);
    EXPECT_NE(sink->entries()[0].line.find("no font file at \"/nonexistent/zarbo.ttf\""), std::string::npos);
    EXPECT_TRUE(fonts.hasFont());
    for (int i = 0; i < 3; ++i) EXPECT_NE(fonts.face("", FontWeight::Bold, 20), nullptr);
    EXPECT_EQ(sink->entries().size(), 1u);
}

TEST(FontLibrary, AFamilyOrAFileFromTheSetting) {
    engine::Log log;
    // The same font is named once by family and once by file path, and both settings must lead to
    // the same file.
    const std::string serif = FontLocator().find("DejaVu Serif", false, false);
    FontLibrary byFamily(log, "DejaVu Serif");
    EXPECT_EQ(byFamily.defaultFile(), serif);
    FontLibrary byFile(log, serif);
    ASSERT_NE(byFile.face("", FontWeight::Regular, 16), nullptr);
    EXPECT_EQ(byFile.face("", FontWeight::Regular, 16)->path(), serif);
    // Each size opens once and stays while it is used.
    FontLibrary fonts(log, "");
    desktop::FontFace* a = fonts.face("", FontWeight::Regular, 18);
    EXPECT_EQ(fonts.face("", FontWeight::Regular, 18), a);
    EXPECT_NE(fonts.face("", FontWeight::Regular, 19), a);
    // Three requests in two sizes: the second one for 18 reuses the open face, so only 18 and 19
    // count.
    EXPECT_EQ(fonts.openFaces(), 2u);
}

// Fontconfig told to know only the fonts of `folders` while it lives.
class OnlyTheseFonts {
public:
    // Writes a configuration that lists just these folders and points FONTCONFIG_FILE at it. The
    // variable applies to the whole process, so a FontLibrary meant to see it is built while this
    // object lives.
    explicit OnlyTheseFonts(const std::vector<std::string>& folders) {
        std::ofstream out(conf_);
        out << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        for (const std::string& f : folders) out << "<dir>" << f << "</dir>\n";
        // The cache goes into the temporary folder too, so the run does not write to the machine's
        // own font cache.
        out << "<cachedir>" << folder_.path() << "</cachedir>\n</fontconfig>\n";
        // Closed before the variable is set, so that fontconfig reads a complete file and not one
        // still partly in the stream's buffer.
        out.close();
        // The old value is copied into a string because the pointer from getenv may no longer hold
        // it after setenv.
        if (const char* before = std::getenv("FONTCONFIG_FILE")) saved_ = before;
        setenv("FONTCONFIG_FILE", conf_.c_str(), 1);
    }
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    ~OnlyTheseFonts() {
        if (saved_)
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

private:
    // Declared before conf_, whose initialiser calls folder_.file(); members are initialised in
    // the order of their declaration.
    zarbotest::TempFolder folder_{"zarbo-fonts"};
    std::filesystem::path conf_ = folder_.file("fonts.conf");
    std::optional<std::string> saved_;
};

TEST(FontLibrary, NoFontAtAllIsOneLineAndNoText) {
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    {
        // An empty list leaves the configuration without a font folder. It is declared before the
        // library, so the library is destroyed first, while the setting still holds.
        const OnlyTheseFonts none({});
        FontLibrary fonts(log, "");
        EXPECT_FALSE(fonts.hasFont());
        EXPECT_EQ(fonts.face("", FontWeight::Regular, 20), nullptr);
        EXPECT_EQ(fonts.face("DejaVu Serif", FontWeight::Bold, 20), nullptr);
    }
    // One entry has to cover the constructor and both requests, the one for a named family
    // included.
    ASSERT_EQ(sink->entries().size(), 1u);
    EXPECT_NE(sink->entries()[0].line.find("found no TrueType font"), std::string::npos);
}

// Headings name the display face; the package that brings it is part of the
// install line.
TEST(FontLibrary, TheHeadingFaceIsItsOwnFamily) {
    bool installed = false;
    // Fontconfig answers with a substitute when a family is missing, so a path alone proves
    // nothing; the flag tells whether the family itself was found.
    const std::string file = FontLocator().find(engine::kHeadingFont, false, false, &installed);
    if (!installed) GTEST_SKIP() << "no " << engine::kHeadingFont << " font here (scripts/install-deps installs fonts-comfortaa)";
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    FontLibrary fonts(log, "");
    desktop::FontFace* regular = fonts.face(engine::kHeadingFont, FontWeight::Regular, 40);
    desktop::FontFace* bold = fonts.face(engine::kHeadingFont, FontWeight::Bold, 40);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->path(), file);
    EXPECT_NE(regular->path(), fonts.defaultFile());
    EXPECT_NE(bold->path(), regular->path()) << "the face has a bold of its own";
    EXPECT_EQ(fonts.face(engine::kBodyFont, FontWeight::Regular, 40)->path(), fonts.defaultFile());
    EXPECT_TRUE(sink->entries().empty());
}

// Without the display face a heading draws in the body face, and the log
// says so once, however many headings ask.
TEST(FontLibrary, AMissingHeadingFaceIsOneLineAndTheBodyFace) {
    // Looked up before the configuration is narrowed, because its folder is what the narrowed one
    // lists.
    const std::filesystem::path body = FontLocator().find("sans-serif", false, false);
    ASSERT_FALSE(body.empty()) << "fonts-dejavu-core is part of the install line";
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    {
        // Only the body face's folder is listed, so the heading family counts as missing even on a
        // machine that has it in another folder.
        const OnlyTheseFonts bodyOnly({body.parent_path().string()});
        FontLibrary fonts(log, "");
        ASSERT_TRUE(fonts.hasFont());
        for (int size : {20, 30, 40}) {
            desktop::FontFace* heading = fonts.face(engine::kHeadingFont, FontWeight::Regular, size);
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->path(), fonts.defaultFile());
            // The fallback keeps the weight: a bold heading gets the bold of the body face, not
            // its regular file.
            EXPECT_EQ(fonts.face(engine::kHeadingFont, FontWeight::Bold, size)->path(),
                      fonts.face("", FontWeight::Bold, size)->path());
        }
    }
    // Six requests were made, three sizes in two weights, and they share this one line.
    ASSERT_EQ(sink->entries().size(), 1u);
    EXPECT_NE(sink->entries()[0].line.find(std::string("\"") + engine::kHeadingFont + "\" is not installed"),
              std::string::npos)
        << sink->entries()[0].line;
}

}  // namespace
