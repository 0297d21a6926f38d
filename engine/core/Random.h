#pragma once
// The engine's random source: seedable, so runs can be replayed.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489u;
    explicit Random(std::uint64_t seed = kDefaultSeed) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // In [0, 1], both ends included.
    float value() {
        return static_cast<float>(static_cast<double>(gen_()) / static_cast<double>(std::mt19937::max()));
    }
    // An integer in [a, b): b is excluded; a when b <= a.
    int range(int a, int b) {
        if (b <= a) return a;
        return std::uniform_int_distribution<int>(a, b - 1)(gen_);
    }
    // A float in [a, b], both ends included.
    float range(float a, float b) { return a + (b - a) * value(); }
    std::mt19937& generator() { return gen_; }

private:
    std::mt19937 gen_;
};

}  // namespace engine
