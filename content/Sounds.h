#pragma once
// The game's sounds, synthesised once when first asked for (short
// envelopes of tones and noise, a looping tune for the level music).

#include "engine/audio/Audio.h"

namespace Quillon::content {

enum class Sound {
    FoundDog1,     // first dog found: a bright rising chime
    FoundDog2,     // second: the chime a step higher
    FoundDog3,     // third and later: a little fanfare
    LevelCleared,  // all dogs found
    WrongTap,      // a dull low blip
    StickerFound,  // a sparkle
    Kerching,      // coins paid
    Whistle,       // the hint's whistle
    Bark,          // the hinted dog's bark
    DoorOpen,      // a creak
    DoorClose,     // a thud
    LevelMusic,    // looping, gentle, about 16 seconds
    EndMusic,      // the level-complete tune, about 8 seconds
    OfficerVoice,  // the officer's babble while words appear, looping, about 3 seconds
};

engine::AudioClipPtr sound(Sound which);

}  // namespace Quillon::content
