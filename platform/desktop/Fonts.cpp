/*
 * Turns UTF-8 strings into laid-out lines and glyph textures. A request for a family, weight and
 * size goes through FontLibrary, which settles on a file with FontLocator, remembers that choice,
 * and keeps the opened FontFace until endFrame() lets it go. A face renders each glyph once into a
 * coverage bitmap in memory; measuring and layout work from those, and upload() copies them to the
 * face's atlas when they are to be drawn. The atlas can therefore be emptied or enlarged at any
 * time and filled again from the kept bitmaps.
 */
#include "platform/desktop/Fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace desktop {

// ---- UTF-8 ---------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view s) {
    // There are never more code points than bytes, so this one reservation is enough.
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the value. For
        // E2 82 AC, cp starts at 2 with extra 2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte with no lead, or a byte from 0xF8 up, cannot start a character.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are refused too.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes. C0 AF would give 0x2F, below the
        // 0x80 that a two-byte form must reach, so it is refused.
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so valid text after a broken sequence survives: E2 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// ---- fontconfig ------------------------------------------------------------------

FontLocator::FontLocator() { config_ = FcInitLoadConfigAndFonts(); }

FontLocator::~FontLocator() {
    // config_ is null when fontconfig could not load its configuration; find() then answers with
    // an empty path.
    if (config_) FcConfigDestroy(config_);
}

namespace {
// The casts matter: tolower is undefined for negative values, which bytes above 0x7F become where
// char is signed.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// Fontconfig answers these names with a concrete family, so comparing names would wrongly report
// them as not installed.
bool genericFamily(std::string_view family) {
    for (std::string_view g : {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui", "cursive", "fantasy"})
        if (sameName(family, g)) return true;
    return false;
}
}  // namespace

std::string FontLocator::find(const std::string& family, bool bold, bool italic, bool* matched) const {
    if (matched) *matched = false;
    if (!config_) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before the match: the first applies the configuration's rules
    // and aliases, the second fills in whatever the pattern still leaves open.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        // `file` points into `match`, so the path is copied before the pattern is destroyed. A
        // font that does not state whether it is scalable is accepted.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
            (FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable))
            path = reinterpret_cast<const char*>(file);
        if (matched && !path.empty()) {
            *matched = family.empty() || genericFamily(family);
            FcChar8* name = nullptr;
            // A font may list several family names, for instance one per language, and any of them
            // counts as the family asked for.
            for (int i = 0; !*matched && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
                *matched = name && sameName(reinterpret_cast<const char*>(name), family);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// ---- A face --------------------------------------------------------------------

namespace {
// The atlas grows by doubling: 512, 1024, 2048, 4096.
constexpr int kFirstAtlasSize = 512;
constexpr int kLargestAtlasSize = 4096;
// A blank texel to the right of and below each glyph keeps linear filtering from picking up its
// neighbour.
constexpr int kGlyphPadding = 1;

bool ttfReady() {
    // Tried once per process: a failed start is remembered, and every later open fails as well.
    static const bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ready;
}
}  // namespace

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int pixelSize, bool syntheticBold,
                                         bool syntheticItalic, std::string& error) {
    if (!ttfReady()) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return nullptr;
    }
    // The same range as in FontLibrary::face, so the size in its key is the size really opened.
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    if (syntheticBold) style |= TTF_STYLE_BOLD;
    if (syntheticItalic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The constructor is private, so make_unique cannot be used. From here on the face owns `font`
    // and closes it in its destructor.
    std::unique_ptr<FontFace> f(new FontFace());
    f->font_ = font;
    f->path_ = path;
    f->pixelSize_ = pixelSize;
    f->ascent_ = static_cast<float>(TTF_FontAscent(font));
    // SDL_ttf gives the descent as a negative number below the baseline; -5 is stored as 5.
    f->descent_ = static_cast<float>(-TTF_FontDescent(font));
    f->lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
    return f;
}

FontFace::~FontFace() {
    // texture_ stays 0 until the first upload, so a face used only for measuring makes no GL call
    // here.
    if (texture_) glDeleteTextures(1, &texture_);
    // Once SDL_ttf has been shut down, its fonts must not be closed any more.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

const Glyph& FontFace::glyph(char32_t cp) {
    // The entry is made before it is filled, so a glyph that cannot be rendered is remembered as
    // blank and not tried again on each call.
    auto [it, fresh] = glyphs_.try_emplace(cp);
    Glyph& g = it->second;
    if (!fresh) return g;
    const auto ch = static_cast<Uint32>(cp);
    if (!TTF_GlyphIsProvided32(font_, ch)) {
        // Missing glyphs show as the font's own replacement mark.
        // (References into the map stay valid while it grows.)
        if (cp != 0xFFFD && cp != '?') g = glyph(TTF_GlyphIsProvided32(font_, 0xFFFD) ? 0xFFFD : '?');
        return g;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(font_, ch, &minX, &maxX, &minY, &maxY, &advance);
    g.advance = static_cast<float>(advance);
    // Glyphs without ink keep their advance but a width of 0, which upload() takes to mean there
    // is nothing to pack.
    if (cp == ' ' || cp == '\t' || maxX <= minX) return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, ch, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which alphaAt relies on. Rows
    // are stepped by pitch, since they may be longer than the visible width.
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        SDL_LockSurface(argb);
        // Keep only the inked part of the bitmap.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        const auto alphaAt = [&](int x, int y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            return static_cast<std::uint8_t>(row[x] >> 24);
        };
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // x1 is still -1 when no pixel had any alpha; the glyph then stays blank.
        if (x1 >= x0) {
            g.width = x1 - x0 + 1;
            g.height = y1 - y0 + 1;
            // The bitmap's left edge sits at the pen plus the glyph's negative
            // overhang; its top row is the ascent line.
            g.left = std::min(0, minX) + x0;
            // With an ascent of 20 and 6 empty rows above the ink, top is 14 pixels above the
            // baseline.
            g.top = TTF_FontAscent(font_) - y0;
            g.alpha.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.alpha[static_cast<std::size_t>(y * g.width + x)] = alphaAt(x0 + x, y0 + y);
        }
        SDL_UnlockSurface(argb);
        // `argb` may be `s` itself, which is freed below; only a converted copy is freed here.
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return g;
}

float FontFace::kerning(char32_t left, char32_t right) {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

// Adds up the advances and the kerning of each neighbouring pair: advances of 12 and 12 with a
// kerning of -1 give 23. Glyphs seen for the first time are rendered on the way, so new text costs
// more to measure than text already seen.
float FontFace::measure(std::u32string_view text) {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) w += kerning(text[i - 1], text[i]);
        w += glyph(text[i]).advance;
    }
    return w;
}

// Fills the atlas in shelves, left to right, each as tall as its tallest glyph. With 500 of 512
// texels used, a glyph 14 wide needs 15 and opens a new shelf below. False means there is no room
// at this size. The texture must already exist, and it is left bound.
bool FontFace::pack(Glyph& g) {
    const int w = g.width + kGlyphPadding, h = g.height + kGlyphPadding;
    if (w > atlasSize_ || h > atlasSize_) return false;
    if (shelfX_ + w > atlasSize_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > atlasSize_) return false;
    g.atlasX = shelfX_;
    g.atlasY = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The bitmap's rows follow each other without gaps. With GL's default alignment of 4, a glyph
    // 7 wide would be read as 8 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.atlasX, g.atlasY, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, g.alpha.data());
    g.inAtlas = true;
    return true;
}

// Empties the atlas at the given size. The texture name stays the same, but every glyph loses its
// place, so texture coordinates worked out before a rebuild no longer hold after it.
void FontFace::rebuildAtlas(int size) {
    if (!texture_) glGenTextures(1, &texture_);
    atlasSize_ = size;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Without data the texture's contents would be undefined, and the padding between glyphs has
    // to be transparent.
    std::vector<std::uint8_t> empty(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    // The default minifying filter expects mipmaps; as there are none, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as white with the glyph's coverage as alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    for (auto& [cp, g] : glyphs_) g.inAtlas = false;
}

GLuint FontFace::upload(char32_t cp) {
    // The glyph belongs to this face's own map, so dropping the const is valid; pack() has to
    // write its place.
    Glyph& g = const_cast<Glyph&>(glyph(cp));
    if (!texture_) rebuildAtlas(kFirstAtlasSize);
    if (g.inAtlas || g.width == 0) return texture_;
    while (!pack(g)) {
        if (atlasSize_ >= kLargestAtlasSize) {
            // Full at the largest size: start afresh with what is asked now.
            rebuildAtlas(atlasSize_);
            // A glyph that does not fit even in an empty atlas leaves with inAtlas false. The
            // others dropped by the rebuild come back at their own next upload.
            if (!pack(g)) return texture_;
            break;
        }
        // Grow, and put back every glyph that was in.
        std::vector<Glyph*> was;
        // Collected before the rebuild, which clears every inAtlas flag.
        for (auto& [c, other] : glyphs_)
            if (other.inAtlas) was.push_back(&other);
        rebuildAtlas(atlasSize_ * 2);
        for (Glyph* other : was) pack(*other);
    }
    return texture_;
}

// ---- Layout --------------------------------------------------------------------

std::vector<TextLine> layoutLines(FontFace& face, std::u32string_view text, float wrapWidth) {
    std::vector<TextLine> out;
    std::size_t pos = 0;
    // `<=` lets empty text yield one empty line, and "a\n" yield "a" and an empty line after it.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find(U'\n', pos), text.size());
        std::u32string_view paragraph = text.substr(pos, end - pos);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        // A paragraph that fits keeps its spaces as written; one that is wrapped loses its leading
        // spaces, and runs of spaces between words become one.
        if (wrapWidth <= 0 || face.measure(paragraph) <= wrapWidth) {
            out.push_back({std::u32string(paragraph), face.measure(paragraph)});
        } else {
            std::u32string line;
            std::size_t w = 0;
            bool any = false;
            const auto emit = [&](std::u32string l) {
                const float width = face.measure(l);
                out.push_back({std::move(l), width});
                any = true;
            };
            // Words are added while the joined line still fits. At 10 pixels a character without
            // kerning and a wrap width of 50, "abcdefg hi" becomes "abcde" and "fg hi".
            while (w < paragraph.size()) {
                if (paragraph[w] == U' ') {
                    ++w;
                    continue;
                }
                const std::size_t we = std::min(paragraph.find(U' ', w), paragraph.size());
                const std::u32string_view word = paragraph.substr(w, we - w);
                w = we;
                const std::u32string joined = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
                if (face.measure(joined) <= wrapWidth) {
                    line = joined;
                    continue;
                }
                if (!line.empty()) emit(std::move(line));
                // A moved-from string has an unspecified value, so it is cleared before it is used
                // again.
                line.clear();
                if (face.measure(word) <= wrapWidth) {
                    line = std::u32string(word);
                    continue;
                }
                // A word longer than a line is broken where it has to be.
                std::u32string piece;
                for (char32_t c : word) {
                    std::u32string longer = piece + c;
                    // A piece takes its first character even if that alone is too wide, so no
                    // empty lines are emitted and every character is placed.
                    if (!piece.empty() && face.measure(longer) > wrapWidth) {
                        emit(std::move(piece));
                        piece = std::u32string(1, c);
                    } else {
                        piece = std::move(longer);
                    }
                }
                // The rest of a broken word opens the next line, where the following words can
                // still join it.
                line = std::move(piece);
            }
            // A paragraph of nothing but spaces, too wide for the line, still takes up one empty
            // line.
            if (!line.empty() || !any) emit(std::move(line));
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return out;
}

// ---- The library -----------------------------------------------------------------

namespace {
constexpr std::size_t kKeptFaces = 24;
constexpr std::uint64_t kUnusedFrames = 120;

// A setting that passes none of these tests is treated as a family name.
bool looksLikePath(const std::string& s) {
    return s.find('/') != std::string::npos || s.ends_with(".ttf") || s.ends_with(".otf") || s.ends_with(".ttc");
}
}  // namespace

FontLibrary::FontLibrary(engine::Log& log, const std::string& setting) : log_(log) {
    if (!setting.empty() && looksLikePath(setting)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(setting, ec)) {
            // defaultFamily_ stays empty on this path and in the fallback below; fileFor() reads
            // that as having a single file, with no family to search for bold or italic.
            defaultFile_ = setting;
        } else {
            const std::string fallback = locator_.find("sans-serif", false, false);
            log_.warning("Fonts: no font file at \"" + setting + "\" (setting ui.font); " +
                         (fallback.empty() ? std::string("no other font was found, texts are not drawn")
                                           : "using " + fallback + " instead"));
            defaultFile_ = fallback;
            // Set even when a fallback was found, so the general warning below does not follow
            // this one.
            saidMissing_ = true;
        }
    } else {
        defaultFamily_ = setting.empty() ? "sans-serif" : setting;
        defaultFile_ = locator_.find(defaultFamily_, false, false);
    }
    if (defaultFile_.empty() && !saidMissing_) {
        log_.warning("Fonts: fontconfig found no TrueType font; texts are not drawn (install fonts-dejavu-core or "
                     "set ui.font to a font file)");
        saidMissing_ = true;
    }
}

// Faces with an atlas delete their textures here, so the GL context must still be current.
FontLibrary::~FontLibrary() { faces_.clear(); }

// The first request for a family and weight decides its file, and later ones get the same answer.
// The references stay valid because std::map does not move its entries.
const FontLibrary::FileChoice& FontLibrary::fileFor(const std::string& family, FontWeight weight) {
    auto key = std::make_pair(family, weight);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    const bool bold = weight == FontWeight::Bold || weight == FontWeight::BoldItalic;
    const bool italic = weight == FontWeight::Italic || weight == FontWeight::BoldItalic;
    FileChoice choice;
    bool installed = true;
    const std::string regular = family.empty() ? defaultFile_ : locator_.find(family, false, false, &installed);
    if (!family.empty() && !installed) {
        // Fontconfig would hand over a look-alike; the game's own default
        // face keeps the screens consistent.
        if (std::find(missingFamilies_.begin(), missingFamilies_.end(), family) == missingFamilies_.end()) {
            missingFamilies_.push_back(family);
            log_.warning("Fonts: the font family \"" + family + "\" is not installed; its texts use the default face");
        }
        // The second call has an empty family and so cannot come back to this branch. Keeping the
        // result under the missing name spares a new fontconfig search each time.
        choice = fileFor("", weight);
        return files_.emplace(std::move(key), std::move(choice)).first->second;
    }
    if (family.empty() && defaultFamily_.empty()) {
        // A font file from the setting: its own styles are made by the renderer.
        choice.path = defaultFile_;
        choice.syntheticBold = bold;
        choice.syntheticItalic = italic;
    } else {
        const std::string& fam = family.empty() ? defaultFamily_ : family;
        // Fontconfig returns its nearest match when a style is lacking, so asking for bold in a
        // family with only a regular file gives that same file. The equal paths below are the sign
        // that the style has to be made synthetically.
        choice.path = (bold || italic) ? locator_.find(fam, bold, italic) : regular;
        if (choice.path.empty()) choice.path = regular.empty() ? defaultFile_ : regular;
        // The family has no such style: make it from the regular face.
        if ((bold || italic) && choice.path == regular) {
            choice.syntheticBold = bold;
            choice.syntheticItalic = italic;
        }
    }
    return files_.emplace(std::move(key), std::move(choice)).first->second;
}

FontFace* FontLibrary::face(const std::string& family, FontWeight weight, int pixelSize) {
    if (defaultFile_.empty()) return nullptr;
    const FileChoice& file = fileFor(family, weight);
    if (file.path.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The key holds the resolved file, not the family, so names that lead to the same file and
    // styles share one face and one atlas.
    const auto key = std::make_tuple(file.path, file.syntheticBold, file.syntheticItalic, pixelSize);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        // Failures are kept by path alone: after one failed open, no further size or style of that
        // file is tried.
        if (std::find(failed_.begin(), failed_.end(), file.path) != failed_.end()) return nullptr;
        std::string error;
        auto f = FontFace::open(file.path, pixelSize, file.syntheticBold, file.syntheticItalic, error);
        if (!f) {
            failed_.push_back(file.path);
            log_.warning("Fonts: cannot open " + file.path + " (" + error + "); its texts are not drawn");
            return nullptr;
        }
        it = faces_.emplace(key, Open{std::move(f), frame_}).first;
    }
    it->second.lastUsed = frame_;
    // The library keeps ownership. The pointer may dangle after a later endFrame(), so it should
    // be asked for again each frame.
    return it->second.face.get();
}

void FontLibrary::endFrame() {
    ++frame_;
    // Up to 24 faces stay open however long they go unused.
    if (faces_.size() <= kKeptFaces) return;
    for (auto it = faces_.begin(); it != faces_.end() && faces_.size() > kKeptFaces;)
        if (frame_ - it->second.lastUsed > kUnusedFrames)
            it = faces_.erase(it);
        else
            ++it;
}

}  // namespace desktop
