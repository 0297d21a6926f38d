#pragma once
// A test's picture against its reference in `referenceDir`: the picture is
// kept in `outputDir` as `prefix` + name for a look (with a diff beside it
// when they differ); ZARBO_UPDATE_REFERENCES=1 writes the reference instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ImageCompare.h"
#include "platform/desktop/Png.h"

namespace desktoptest {

inline void expectReference(const desktop::PixelImage& actual, const std::string& name, const std::string& referenceDir,
                            const std::string& outputDir, const std::string& prefix = "") {
    namespace fs = std::filesystem;
    const fs::path ref = fs::path(referenceDir) / name;
    fs::create_directories(outputDir);
    const fs::path out = fs::path(outputDir) / (prefix + name);
    ASSERT_TRUE(desktop::writePng(out.string(), actual));
    if (const char* u = std::getenv("ZARBO_UPDATE_REFERENCES"); u && std::string(u) == "1") {
        ASSERT_TRUE(desktop::writePng(ref.string(), actual));
        return;
    }
    const auto reference = desktop::readPng(ref.string());
    ASSERT_TRUE(reference.has_value()) << "no reference " << ref;
    const Comparison c = compareImages(*reference, actual);
    if (!c.matches) desktop::writePng((fs::path(outputDir) / (prefix + "diff-" + name)).string(), c.diff);
    EXPECT_TRUE(c.matches) << name << ": " << c.summary() << "; see " << out;
}

}  // namespace desktoptest
