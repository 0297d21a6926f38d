/*
 * Keeps a table of 32 layer names and turns layer numbers or names into 32-bit masks, where layer
 * n is bit n.
 */
#pragma once
// The 32 numbered layers and their names, and layer masks.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class Layers {
public:
    static constexpr int Default = 0;
    // Leaving out bit 2 makes DefaultRaycastLayers 0xfffffffb.
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;
    static constexpr std::uint32_t Everything = 0xffffffffu;
    // Every layer except "Ignore Raycast": what ray casts use unless told.
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);

    Layers() {
        names_[0] = "Default";
        names_[1] = "TransparentFX";
        names_[2] = "Ignore Raycast";
        names_[4] = "Water";
        names_[5] = "UI";
    }
    void setName(int layer, std::string name) {
        if (layer >= 0 && layer < 32) names_[static_cast<std::size_t>(layer)] = std::move(name);
    }
    // An out-of-range number yields a static empty string, so the returned reference stays valid.
    const std::string& layerToName(int layer) const {
        static const std::string none;
        return layer >= 0 && layer < 32 ? names_[static_cast<std::size_t>(layer)] : none;
    }
    // -1 when no layer has the name.
    int nameToLayer(const std::string& name) const {
        // The lowest number wins when two layers share a name. Unnamed slots hold empty strings,
        // so an empty name is refused rather than matched to one.
        for (int i = 0; i < 32; ++i)
            if (!name.empty() && names_[static_cast<std::size_t>(i)] == name) return i;
        return -1;
    }
    // Unknown names add nothing: "Default" and "UI" give 1 | 32 = 33.
    std::uint32_t getMask(std::initializer_list<const char*> names) const {
        std::uint32_t m = 0;
        for (const char* n : names)
            if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
        return m;
    }
    // The range check comes first because shifting by a negative count or by 32 is undefined.
    static constexpr std::uint32_t maskOf(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

private:
    std::array<std::string, 32> names_{};
};

}  // namespace engine
