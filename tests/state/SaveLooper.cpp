// Test helper: saves the game over and over until it is killed. Each round
// raises "counter" and writes it into 200 other entries too, so a partly
// written file would show. After each save it prints the counter on
// standard output.
//
//   state_save_looper FOLDER

#include <unistd.h>

#include <string>

#include "state/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

using Quillon::PlayerPrefs;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!PlayerPrefs::configure(argv[1], zarbotest::gameKeyText(), nullptr)) return 2;
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    std::int32_t counter = PlayerPrefs::GetInt("counter");
    for (;;) {
        ++counter;
        PlayerPrefs::SetInt("counter", counter);
        for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("entry" + std::to_string(i), counter);
        PlayerPrefs::saveGameOnDevice();
        if (!PlayerPrefs::lastSaveSucceeded()) return 3;
        const std::string line = std::to_string(counter) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 4;
    }
}
