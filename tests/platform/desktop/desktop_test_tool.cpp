// Helpers for the desktop tests that run the real `zarbo`:
//
//   desktop_test_tool compare REFERENCE ACTUAL DIFF [--different]
//       compares two PNGs within the screenshot tolerance; on a mismatch
//       writes the diff image to DIFF. Exit 0 when they match (or, with
//       --different, when they do not), 1 otherwise, 2 for unreadable files.
//       With ZARBO_UPDATE_REFERENCES=1 it copies ACTUAL over REFERENCE.
//   desktop_test_tool close-window WINDOW_ID
//       asks the X window to close, as a window manager's close button does
//       (a WM_DELETE_WINDOW message).
//   desktop_test_tool pcm-peak FILE
//       prints the largest magnitude of a file of 32-bit float samples.
//   desktop_test_tool size PNG
//       prints the picture's WIDTHxHEIGHT and its number of distinct colours.

#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ImageCompare.h"

namespace {

int compare(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string ref = argv[2], actualPath = argv[3], diffPath = argv[4];
    const bool expectDifferent = argc > 5 && std::strcmp(argv[5], "--different") == 0;
    const char* update = std::getenv("ZARBO_UPDATE_REFERENCES");
    if (!expectDifferent && update && std::strcmp(update, "1") == 0) {
        std::error_code ec;
        std::filesystem::copy_file(actualPath, ref, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "cannot update " << ref << ": " << ec.message() << "\n";
            return 2;
        }
        std::cout << "updated the reference " << ref << "\n";
        return 0;
    }
    const auto reference = desktop::readPng(ref);
    const auto actual = desktop::readPng(actualPath);
    if (!reference || !actual) {
        std::cerr << "cannot read " << (!reference ? ref : actualPath) << "\n";
        return 2;
    }
    const desktoptest::Comparison c = desktoptest::compareImages(*reference, *actual);
    std::cout << actualPath << " against " << ref << ": " << c.summary() << "\n";
    if (c.matches == expectDifferent && c.sameSize) {
        desktop::writePng(diffPath, c.diff);
        std::cout << (expectDifferent ? "expected a difference, found none; " : "mismatch; ") << "diff image: "
                  << diffPath << "\n";
    }
    if (!c.sameSize) return expectDifferent ? 0 : 1;
    return c.matches != expectDifferent ? 0 : 1;
}

int closeWindow(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "no X display\n";
        return 2;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}

int pcmPeak(int argc, char** argv) {
    if (argc < 3) return 2;
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) return 2;
    float peak = 0, sample = 0;
    long count = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        if (std::isfinite(sample)) peak = std::max(peak, std::abs(sample));
        ++count;
    }
    std::printf("%.4f %ld\n", static_cast<double>(peak), count);
    return 0;
}

int size(int argc, char** argv) {
    if (argc < 3) return 2;
    const auto image = desktop::readPng(argv[2]);
    if (!image) return 2;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4)
        colours.insert(std::uint32_t(image->rgba[i]) << 16 | std::uint32_t(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
    std::printf("%dx%d %zu\n", image->width, image->height, colours.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "compare") return compare(argc, argv);
    if (what == "close-window") return closeWindow(argc, argv);
    if (what == "pcm-peak") return pcmPeak(argc, argv);
    if (what == "size") return size(argc, argv);
    std::cerr << "usage: desktop_test_tool compare|close-window|pcm-peak|size ...\n";
    return 2;
}
