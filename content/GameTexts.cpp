#include "content/GameTexts.h"

namespace Quillon::content {

std::string_view privacyPolicyText() {
    for (const EmbeddedFile& f : embeddedGameTexts())
        if (f.name == "privacy_policy.txt") {
            // The file ends with a line break, which the panel does not need.
            std::string_view text = f.text;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
            return text;
        }
    return {};
}

}  // namespace Quillon::content
