#pragma once
// Text for the interface: TrueType fonts found through fontconfig (or named
// by a setting), opened with SDL2_ttf at the pixel sizes the canvases ask for,
// with glyph bitmaps packed into one GL texture per face, and the layout of
// lines (word wrap with the real glyph widths).
//
// Faces and their layout work without a GL context; only `FontFace::upload`
// and the destruction of a face that has uploaded glyphs need one.

#include <epoxy/gl.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Types.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace desktop {

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Font files known to fontconfig.
class FontLocator {
public:
    FontLocator();
    ~FontLocator();
    FontLocator(const FontLocator&) = delete;
    FontLocator& operator=(const FontLocator&) = delete;

    // The file of the best match for a family ("sans-serif", "DejaVu Serif")
    // and style; empty when fontconfig knows no scalable font at all. The
    // best match may be of another family when the one asked for is not
    // installed: `matched` (when given) says whether it is that family (a
    // generic name such as "sans-serif" always matches).
    std::string find(const std::string& family, bool bold, bool italic, bool* matched = nullptr) const;

private:
    FcConfig* config_ = nullptr;
};

struct Glyph {
    float advance = 0;
    // The bitmap's place from the pen on the baseline: left and up, pixels.
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;  // width × height, top row first
    // Its place in the face's atlas texture (once uploaded).
    bool inAtlas = false;
    int atlasX = 0, atlasY = 0;
};

// One font file at one pixel size.
class FontFace {
public:
    // Null (and `error` set) when the file cannot be opened.
    static std::unique_ptr<FontFace> open(const std::string& path, int pixelSize, bool syntheticBold,
                                          bool syntheticItalic, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    const std::string& path() const { return path_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // below the baseline, positive
    float lineHeight() const { return lineHeight_; }

    const Glyph& glyph(char32_t codePoint);
    float kerning(char32_t left, char32_t right);
    // Width of a run of text on one line.
    float measure(std::u32string_view text);

    // The atlas texture holding the glyph (uploads it first when needed);
    // needs the GL context. The glyph's atlas place is in texels of a
    // texture `atlasSize()` pixels wide and high.
    GLuint upload(char32_t codePoint);
    int atlasSize() const { return atlasSize_; }

private:
    FontFace() = default;
    bool pack(Glyph& g);
    void rebuildAtlas(int size);

    TTF_Font* font_ = nullptr;
    std::string path_;
    int pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    GLuint texture_ = 0;
    int atlasSize_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

// Lines of text laid out with a face.
struct TextLine {
    std::u32string text;
    float width = 0;
};
// Breaks at new lines, and at spaces to keep lines within `wrapWidth`
// pixels when it is above 0 (a word longer than a line is broken too).
std::vector<TextLine> layoutLines(FontFace& face, std::u32string_view text, float wrapWidth);

enum class FontWeight { Regular, Bold, Italic, BoldItalic };

// The faces the game's texts use. The default font comes from the `ui.font`
// setting (a file, or a family for fontconfig) and else from fontconfig's
// "sans-serif"; a text may name another family (the headings' display face).
// A family that is not installed draws in the default face, and the log says
// so once per family. Without any font, texts are not drawn, and the log says
// so once.
class FontLibrary {
public:
    FontLibrary(engine::Log& log, const std::string& fontSetting);
    ~FontLibrary();

    // Null when no font can be had.
    FontFace* face(const std::string& family, FontWeight weight, int pixelSize);
    bool hasFont() const { return !defaultFile_.empty(); }
    const std::string& defaultFile() const { return defaultFile_; }

    // Once a frame: lets go of faces not used for a while.
    void endFrame();
    std::size_t openFaces() const { return faces_.size(); }

private:
    struct FileChoice {
        std::string path;
        bool syntheticBold = false;
        bool syntheticItalic = false;
    };
    const FileChoice& fileFor(const std::string& family, FontWeight weight);

    engine::Log& log_;
    FontLocator locator_;
    std::string defaultFile_;
    std::string defaultFamily_;  // set when the setting named a family
    std::map<std::pair<std::string, FontWeight>, FileChoice> files_;
    struct Open {
        std::unique_ptr<FontFace> face;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, bool, bool, int>, Open> faces_;
    std::vector<std::string> failed_;  // files that did not open, said once each
    std::vector<std::string> missingFamilies_;  // said once each
    std::uint64_t frame_ = 0;
    bool saidMissing_ = false;
};

}  // namespace desktop
