// Settings: defaults, the settings file, the command line, and refusals.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Settings.h"

using namespace engine;

namespace {
// A fresh set for each use, so no test sees another's values. The final true on the key marks it
// as secret, which is what keeps its value out of describe.
Settings sample() {
    Settings s;
    s.define("time.server", SettingKind::HostPort, "pool.example.org", "time server");
    s.define("window.size", SettingKind::Size, "1280x720", "window");
    s.define("window.fullscreen", SettingKind::Bool, "false", "fullscreen");
    s.define("save.key", SettingKind::Key8, "Abcdefgh", "file key", true);
    s.define("store.page_url", SettingKind::Url, "https://example.org/app", "store page");
    return s;
}
}  // namespace

TEST(Settings, CommandLineWinsOverFileWinsOverDefault) {
    Settings s = sample();
    const std::string file = "# a comment\n\nwindow.size = 800x600\ntime.server=127.0.0.1:12300\n";

    // The call returns an optional error, so an empty result means the value was accepted.
    EXPECT_FALSE(s.setFromAssignment("time.server=localhost:9", SettingSource::CommandLine));
    // The file is loaded after the command line value was set, so precedence has to come from the
    // source and not from the order of calls. The text also covers a comment, a blank line, and an
    // equals sign with and without spaces.
    EXPECT_TRUE(s.loadText(file, "settings.conf").empty());
    EXPECT_EQ(s.size("window.size").width, 800);
    EXPECT_EQ(s.source("window.size"), SettingSource::File);
    EXPECT_EQ(s.hostPort("time.server", 123).port, 9);
    EXPECT_EQ(s.source("time.server"), SettingSource::CommandLine);
    EXPECT_EQ(s.hostPort("window.fullscreen", 0).host, "false");  // not a host-port, read as text
    EXPECT_EQ(s.source("save.key"), SettingSource::Default);
}

TEST(Settings, RefusesUnknownNamesAndMalformedValues) {
    struct Case {
        const char* assignment;
        const char* messagePart;
    };
    // Each case breaks one rule: 0x10 has a width of zero, port 99999 is above 65535, and the key
    // has five characters where eight are needed.
    for (const Case& c : {Case{"no.such=1", "no.such"}, Case{"window.size=big", "window.size"},
                          Case{"window.size=0x10", "window.size"}, Case{"window.fullscreen=maybe", "fullscreen"},
                          Case{"time.server=host:99999", "time.server"}, Case{"save.key=short", "save.key"},
                          Case{"store.page_url=ftp://x", "store.page_url"}, Case{"missing-equals", "NAME=VALUE"}}) {
        SCOPED_TRACE(c.assignment);
        Settings s = sample();
        const auto error = s.setFromAssignment(c.assignment, SettingSource::CommandLine);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.messagePart), std::string::npos) << *error;
    }
    Settings s = sample();
    EXPECT_EQ(s.size("window.size").height, 720);  // nothing half-taken
    // A refused secret is never echoed back.
    const auto error = s.setFromAssignment("save.key=Zyxwvut", SettingSource::CommandLine);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->find("Zyxwvut"), std::string::npos) << *error;
}

TEST(Settings, DescribeListsEverySettingAndMasksSecrets) {
    Settings s = sample();
    // Eight characters this time, so it is accepted and describe has both a default and a set
    // value to hide.
    ASSERT_FALSE(s.setFromAssignment("save.key=Zyxwvuts", SettingSource::CommandLine));
    const std::string text = s.describe();
    EXPECT_EQ(text.find("Zyxwvuts"), std::string::npos);
    EXPECT_EQ(text.find("Abcdefgh"), std::string::npos);
    EXPECT_NE(text.find("save.key"), std::string::npos);
    EXPECT_NE(text.find("command line"), std::string::npos);
    EXPECT_NE(text.find("window.size = 1280x720"), std::string::npos);
    // Masking applies to describe; text still hands over the real value to code that needs it.
    EXPECT_EQ(s.text("save.key"), "Zyxwvuts");
}

TEST(Layers, NamedLayersAndTheDefaultMask) {
    Layers layers;
    EXPECT_EQ(layers.nameToLayer("UI"), 5);
    EXPECT_EQ(layers.nameToLayer("Ignore Raycast"), 2);
    // An unknown name gives -1, which must not be used as a shift count when building a mask.
    EXPECT_EQ(layers.nameToLayer("nothing"), -1);
    // A mask holds one bit per layer number. Bit 2 is "Ignore Raycast", which the default mask
    // leaves out.
    EXPECT_EQ(Layers::DefaultRaycastLayers & (1u << 2), 0u);
    EXPECT_NE(Layers::DefaultRaycastLayers & (1u << 11), 0u);
}
