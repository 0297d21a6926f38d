// Fuzzes the reader of the file of owned purchases with arbitrary text.
// Besides no crash and no sanitizer report, it checks that the reader always
// answers one way: a list of products, or damage and nothing owned.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "content/PurchasePanel.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Log log;
    const Quillon::content::OwnedPurchases r = Quillon::content::parseOwnedPurchases(text, "purchases.json", log);
    bool bad = r.damaged && !r.ids.empty();
    for (const auto& id : r.ids) bad = bad || id.empty();
    if (bad) {
        std::fprintf(stderr, "fuzz_owned_purchases: damaged with products, or an empty product\n");
        std::abort();
    }
    return 0;
}
