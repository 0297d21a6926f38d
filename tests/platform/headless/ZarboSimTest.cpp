// zarbo-sim run as a process, the way scenario scripts, benchmarks and bug
// reports run it: its output and its exit code.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

#ifndef ZARBO_SIM_PATH
#error "ZARBO_SIM_PATH must name the zarbo-sim executable"
#endif

namespace fs = std::filesystem;

namespace {

// Runs the zarbo-sim executable as a child process and checks its exit code, standard output and
// error output. run() points the program's data folder at the fixture's temporary folder, and
// write() puts scripts and settings files there, so several runs within one test share whatever
// the earlier ones left behind. GoogleTest builds a new fixture for each test, so nothing carries
// over from one test to the next. The tests look for parts of the text rather than whole output,
// apart from the script test, which needs its error output empty.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

using zarbotest::shellQuoted;

class ZarboSim : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of the statement, so the text is flushed and
        // the file closed before a process starts to read it. Writing the same name again replaces
        // the content.
        std::ofstream(p) << content;
        return p;
    }
    // Runs zarbo-sim with the data folder in the test's own folder.
    Outcome run(const std::string& args) {
        const fs::path errPath = dir / "stderr.txt";
        // args goes into the command line as it stands and the shell splits it into words, so a
        // caller must quote any path it puts there. Error output goes to a file to keep it apart
        // from r.output.
        const std::string cmd = shellQuoted(ZARBO_SIM_PATH) + " --data-dir " + shellQuoted(dir.string()) + " " + args +
                                " 2>" + shellQuoted(errPath.string());
        const zarbotest::CommandResult r = zarbotest::runCommand(cmd);
        return {r.status, r.output, zarbotest::readText(errPath)};
    }
    // Must stay above dir: members are initialised in the order they are declared, and dir takes
    // its value from temp_.
    zarbotest::TempFolder temp_{"zarbo-sim-test"};
    const fs::path dir = temp_.path();
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(ZarboSim, PlaysTheTestSceneWithAScriptAndPrintsItsLog) {
    const auto script = write("taps.txt",
                              "# tap the middle box, click the button twice, pause, quit\n"
                              "5 click 640 380\n"
                              "10 click 640 80\n"
                              "20 pause\n"
                              "25 resume\n"
                              "30 click 640 80\n"
                              "40 key escape\n"
                              "90 click 1 1\n");
    // The run may last 60 frames, but the escape key ends it at frame 40, and 40 x 0.02 s gives
    // the 0.800 s in the last expected line. The warning counts more events than there are script
    // lines left, as one line can stand for several events.
    const Outcome o = run("--scene Test --frames 60 --dt 0.02 --seed 3 --script " + shellQuoted(script.string()));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const char* lines[] = {
        "test scene started, screen 1280x720\n",
        "tapped Box 2\n",
        "clicked Spin button\nBox 3 spins\n",
        "application paused\n",
        "application resumed\n",
        "clicked Spin button\nBox 3 stops\n",
        "escape pressed, quitting\n",
        "Warning: zarbo-sim: 3 script events after frame 40 were not played\n",
        "zarbo-sim: ran 40 frames of scene 32 \"Test\" (0.800 s of game time)\n",
    };
    // Each search starts where the previous match was found, which checks the order as well as the
    // presence. After a miss the position stays put, so the remaining lines are still looked for.
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = o.out.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "in:\n" << o.out;
        if (found != std::string::npos) at = found;
    }
}

TEST_F(ZarboSim, RefusesBadScriptsScenesAndOptions) {
    const auto bad = write("bad.txt", "1 click 10 10\n2 jump\n3 down 1\n");
    const struct {
        std::string args;
        int exitCode;
        const char* err;
    } cases[] = {
        {"--script " + shellQuoted(bad.string()), 1, "bad.txt: line 2: unknown action \"jump\""},
        {"--script " + shellQuoted(bad.string()), 1, "bad.txt: line 3: \"down\" needs X and Y"},
        {"--script " + shellQuoted((dir / "none.txt").string()), 1, "cannot read the script"},
        {"--scene Credits", 1, "no scene \"Credits\" in the build list (0 "},
        {"--scene 40", 1, "no scene 40 in the build list"},
        {"--frames -5", 2, "--frames"},
        {"--dt 0", 2, "the frame time must be a number of seconds above 0"},
        {"--dt fast", 2, "not \"fast\""},
        {"--dt 1e-300", 2, "the frame time must be a number of seconds above 0"},
        {"--dt 1e-45", 2, "the frame time must be a number of seconds above 0"},
        {"--set window.size=huge", 2, "window.size"},
        {"--set no.such=1", 2, "no.such"},
        {"--bogus", 2, "--bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_TRUE(has(o.err, c.err)) << o.err;
        // The closing summary has the form "ran N frames", so its absence shows that no run was
        // completed.
        EXPECT_FALSE(has(o.out, "ran ")) << o.out;
    }
}

// The file key never shows in a refusal, whatever shape the mistake has, on
// the command line or in the settings file; a file saved with a byte-order
// mark and with comments after values is read as written.
TEST_F(ZarboSim, SettingsRefusalsNeverShowTheFileKeyAndTheFileReadsAsWritten) {
    for (const char* arg : {"--set save.key:MySecret1", "--set \"save.key MySecret1\"", "--set \"save.key=MySecret1 x\"",
                            "--set \"Save.Key MySecret1=1\""}) {
        SCOPED_TRACE(arg);
        const Outcome o = run(std::string(arg) + " --settings");
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_FALSE(has(o.err, "MySecret1")) << o.err;
        // The search is case-sensitive, and the last argument spells the key with capitals, so
        // either spelling will do.
        EXPECT_TRUE(has(o.err, "save.key") || has(o.err, "Save.Key")) << o.err;
    }
    for (const char* line : {"save.key MySecret1\n", "save.key:MySecret1\n", "  SAVE.KEY\tMySecret1 # mine\n"}) {
        SCOPED_TRACE(line);
        write("settings.conf", line);
        const Outcome o = run("--settings");
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_FALSE(has(o.err, "MySecret1")) << o.err;
    }
    // The colour of a # depends on what stands before it: after spaces it starts a comment, so the
    // size reads as 640x480, while the one inside the address belongs to the value. The "w" after
    // \xBF is no hex digit, so the escape ends where it should.
    write("settings.conf", "\xEF\xBB\xBFwindow.size = 640x480   # a small window\n# whole-line comment\n"
                           "store.page_url = https://example.org/app#reviews\n");
    const Outcome o = run("--settings");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(has(o.out, "window.size = 640x480  (settings file)")) << o.out;
    EXPECT_TRUE(has(o.out, "store.page_url = https://example.org/app#reviews  (settings file)")) << o.out;
}

TEST_F(ZarboSim, SettingsAndWindowSize) {
    // With --settings the values are printed and no scene starts; the second run then shows the
    // same size reaching the screen.
    const Outcome shown = run("--set window.size=640x480 --settings");
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(has(shown.out, "window.size = 640x480")) << shown.out;
    EXPECT_FALSE(has(shown.out, "test scene started"));

    const Outcome ran = run("--set window.size=640x480 --frames 2 --scene Test");
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_TRUE(has(ran.out, "test scene started, screen 640x480"));
    EXPECT_TRUE(has(ran.out, "ran 2 frames of scene 32 \"Test\""));
}

TEST_F(ZarboSim, RunsTheFrontEndByDefaultAndWritesAFirstSave) {
    // Without --scene the run opens scene 0. The reset message and the new save file both depend
    // on the data folder being empty at the start.
    const Outcome o = run("--frames 30");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(has(o.out, "GAME DATA RESET!")) << o.out;
    EXPECT_TRUE(has(o.out, "ran 30 frames of scene 0")) << o.out;
    EXPECT_TRUE(fs::exists(dir / "hr2x.txt"));
}

// `--scene N` opens level N as the player counts them, and the level knows
// it is level N: its start is reported for that level, on a new game and on
// a saved one alike.
TEST_F(ZarboSim, ALevelStartedByItsNumberIsThatLevel) {
    // Both runs use one data folder, so the second begins with what the first saved, and its
    // events must be added after those of the first for both starts to be found below.
    for (const char* args : {"--scene 5 --frames 3", "--scene 3 --frames 3"}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.exitCode, 0) << args << ": " << o.err;
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> starts;
    for (std::string line; std::getline(in, line);)
        if (has(line, "\"progression\"") && has(line, "\"start\"")) starts.push_back(line);
    // Stops the test here when the count is off, as the next lines index both entries. The names
    // count from 0: --scene 5 is reported as "Level 04" and --scene 3 as "Level 02".
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_TRUE(has(starts[0], "\"level\":\"Level 04\"")) << starts[0];
    EXPECT_TRUE(has(starts[1], "\"level\":\"Level 02\"")) << starts[1];
}
