// The include arrows of the source tree: the real tree keeps them, and the
// check does catch a wrong-way include or a circle when one is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "LayerCheck.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Puts each entry on its own line for a gtest failure message. An empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A small tree of its own for each case, removed afterwards.
struct Tree {
    zarbotest::TempFolder folder{"zarbo-layers"};
    // Initialised from folder, so it has to stay declared after it: members are built in
    // declaration order.
    const fs::path root = folder.path();
    void write(const std::string& file, const std::string& text) const {
        // An ofstream creates the file but not its folders, so the parent path is made first.
        fs::create_directories((root / file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // check() reads the tree.
        std::ofstream(root / file) << text;
    }
};

}  // namespace

TEST(IncludeLayers, TheSourceTreeHasNoWrongWayIncludeAndNoCircle) {
    const layers::Report r = layers::check(ZARBO_SOURCE_DIR);
    EXPECT_TRUE(r.wrongWay.empty()) << joined(r.wrongWay);
    EXPECT_TRUE(r.cycles.empty()) << joined(r.cycles);
    // A wrong or empty root would yield no includes, and so two empty lists that pass.
    EXPECT_GT(layers::includesOf(ZARBO_SOURCE_DIR).size(), 100u);  // it did read the tree
}

TEST(IncludeLayers, AWrongWayIncludeIsNamedWithItsFileAndLine) {
    const struct {
        const char* file;
        const char* include;
        const char* message;  // empty: allowed
    } cases[] = {
        {"engine/core/Bad.h", "frontend/FrontEndControl.h", "engine/core/Bad.h:2: engine may not include frontend"},
        {"level/Bad.cpp", "platform/desktop/Renderer.h", "level/Bad.cpp:2: level may not include platform/desktop"},
        {"frontend/Bad.cpp", "content/LevelScene.h", "frontend/Bad.cpp:2: frontend may not include content"},
        {"state/Bad.cpp", "level/Control.h", "state/Bad.cpp:2: state may not include level"},
        {"platform/services/Bad.cpp", "state/PlayerPrefs.h",
         "platform/services/Bad.cpp:2: platform/services may not include state"},
        {"level/Good.cpp", "engine/core/Engine.h", ""},
        {"content/Good.cpp", "level/Control.h", ""},
        {"frontend/Good.cpp", "platform/net/SntpClient.h", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Tree t;
        // The include under test stands on the second line, hence the ":2:" in every expected
        // message. The angle-bracket include after it must add no entry.
        t.write(c.file, std::string("// a file\n#include \"") + c.include + "\"\n#include <vector>\n");
        const layers::Report r = layers::check(t.root);
        if (*c.message) {
            // Stops the test here if the list is empty, since the next line reads its first entry.
            ASSERT_EQ(r.wrongWay.size(), 1u) << joined(r.wrongWay);
            EXPECT_EQ(r.wrongWay[0], c.message);
        } else {
            EXPECT_TRUE(r.wrongWay.empty()) << joined(r.wrongWay);
        }
    }
}

TEST(IncludeLayers, GameFoldersThatIncludeEachOtherInACircleAreReported) {
    Tree t;
    t.write("economy/Store.h", "#include \"frontend/Energy.h\"\n");
    t.write("frontend/Energy.h", "#include \"services/Ads.h\"\n");
    t.write("services/Ads.h", "#include \"economy/Store.h\"\n");
    // Nothing in the circle includes level, so no path leads back to it and it must not show up in
    // the result.
    t.write("level/Control.h", "#include \"economy/Store.h\"\n");  // into the circle, not part of it
    const layers::Report r = layers::check(t.root);
    ASSERT_EQ(r.cycles.size(), 1u) << joined(r.cycles);
    // Three includes make one circle, listed once and not again from each of its folders. It
    // starts at economy, which is repeated at the end to close it.
    EXPECT_EQ(r.cycles[0], "economy -> frontend -> services -> economy");
    EXPECT_TRUE(r.wrongWay.empty());
}
