#pragma once
// A preference store configured on a fresh folder with the game's file key,
// its log lines kept in memory.

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "state/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

namespace zarbotest {

class StoreFixture {
public:
    StoreFixture() : sink(std::make_shared<engine::MemoryLogSink>()) {
        log.addSink(sink);
        Quillon::PlayerPrefs::configure(folder.path(), gameKeyText(), &log);
    }
    ~StoreFixture() { Quillon::PlayerPrefs::configure(".", gameKeyText(), nullptr); }

    std::string securePath() const { return folder.file("hr2x.txt"); }
    std::string plainPath() const { return folder.file("CHS.txt"); }

    TempFolder folder{"zarbo-state"};
    engine::Log log;
    std::shared_ptr<engine::MemoryLogSink> sink;
};

}  // namespace zarbotest
