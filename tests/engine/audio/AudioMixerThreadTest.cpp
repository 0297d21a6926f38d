// The sound device's thread pulls the mix while the game plays, stops,
// pauses and destroys sources and changes the master volume on the main
// thread. Run under the thread sanitizer, this shows the shared state is
// guarded; in any build it shows the mix stays in range and falls silent
// once everything has stopped.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(AudioMixerThread, MixesOnAnotherThreadWhileTheGamePlaysAndStops) {
    Engine e;
    const AudioClipPtr clips[] = {
        AudioClip::tone("low", 0.2f, 220.0f, 0.6f, 22050, 1),
        AudioClip::tone("high", 0.05f, 1760.0f, 0.6f, 48000, 2),
        AudioClip::silent("quiet", 0.1f),
    };
    std::vector<Ref<SceneObject>> speakers;
    for (int i = 0; i < 6; ++i) {
        auto& o = e.createObject("Speaker " + std::to_string(i));
        o.addComponent<AudioSource>().setClip(clips[i % 3]);
        speakers.emplace_back(o);
    }

    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};
    std::atomic<bool> outOfRange{false};
    std::thread device([&] {
        std::vector<float> buffer(256 * 2);
        while (!done.load()) {
            e.audio().mix(buffer.data(), 256, 2, 48000);
            for (float v : buffer)
                if (!std::isfinite(v) || v < -1.0f || v > 1.0f) outOfRange = true;
            mixes.fetch_add(1);
        }
    });

    Random& r = e.random();
    for (int frame = 0; frame < 3000 || mixes.load() < 50; ++frame) {
        auto& ref = speakers[static_cast<std::size_t>(r.range(0, static_cast<int>(speakers.size())))];
        if (SceneObject* o = ref.get()) {
            AudioSource& s = *o->getComponent<AudioSource>();
            switch (r.range(0, 9)) {
                case 0: s.play(); break;
                case 1: s.stop(); break;
                case 2: s.pause(); break;
                case 3: s.unPause(); break;
                case 4: s.playOneShot(clips[r.range(0, 3)], r.value()); break;
                case 5: s.setVolume(r.value()); break;
                case 6: s.loop = !s.loop; break;
                case 7: o->setActive(!o->activeSelf()); break;
                default: e.destroy(*o); break;
            }
        } else {
            auto& fresh = e.createObject("Speaker");
            auto& s = fresh.addComponent<AudioSource>();
            s.setClip(clips[r.range(0, 3)]);
            s.setPitch(r.range(0.5f, 2.0f));
            s.play();
            ref = Ref<SceneObject>(fresh);
        }
        if (frame % 7 == 0) e.audio().setMasterVolume(r.value());
        e.step(zarbotest::kFrame);
    }

    // Everything stops: after the next frame's snapshot the mix is silence.
    for (auto& ref : speakers)
        if (SceneObject* o = ref.get()) o->getComponent<AudioSource>()->stop();
    e.step(zarbotest::kFrame);
    EXPECT_EQ(e.audio().mixerVoiceCount(), 0u);
    const int before = mixes.load();
    while (mixes.load() < before + 2) std::this_thread::yield();
    done = true;
    device.join();
    EXPECT_FALSE(outOfRange.load());

    std::vector<float> buffer(64, 1.0f);
    e.audio().mix(buffer.data(), 32, 2, 48000);
    for (float v : buffer) EXPECT_EQ(v, 0.0f);
}
