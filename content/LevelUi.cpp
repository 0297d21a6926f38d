/*
 * Builds a level's whole on-screen interface in code and moves the confetti that falls at its end.
 * buildLevelInterface is the entry: it makes the main canvas, runs the builders one after another
 * and puts a separate canvas for the fade over the result. What is made later on the canvas lies
 * in front of what was made earlier, so the order of the calls is the order of the layers. Each
 * builder stores references to what it made in the control that later shows, hides or fills it,
 * and ties its buttons to that control's methods. The popups and call-outs are mostly built
 * switched off and wait there for their control.
 */
#include "content/LevelUi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "content/CameraWindow.h"
#include "content/ComfortRowsUi.h"
#include "content/DogRig.h"
#include "content/GlassDesigns.h"
#include "content/LevelData.h"
#include "content/LevelPictures.h"
#include "content/LevelUiParts.h"
#include "content/Pictures.h"
#include "content/Sounds.h"
#include "content/StickerPictures.h"
#include "content/UiBuild.h"
#include "engine/audio/Audio.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "level/LevelIntroControl.h"
#include "level/ObjectsToFindControl.h"
#include "motion/InterfaceMotion.h"

namespace Quillon::content {

using namespace engine;
namespace n = levelUiNames;

// ---- Confetti ---------------------------------------------------------------------

float ConfettiFall::height() const {
    // Uses the reference height when there is no RectTransform or its size is still 0. With a
    // height of 0, scatter would lay the whole first showing along the bottom edge.
    const RectTransform* r = sceneObject().getComponent<RectTransform>();
    const float h = r ? r->size().y : 0.0f;
    return h > 0.0f ? h : kReferenceResolution.y;
}

// Gives one bit a new place, speed, sway and spin. With `anywhere` it lands somewhere on the
// screen, as a showing starts; without it, above the top edge, so that a bit that has fallen out
// comes in again from above. bit.x is the middle line of its sway, and update works out the drawn
// x from it.
void ConfettiFall::scatter(Bit& bit, bool anywhere) {
    Random& random = engine().random();
    const RectTransform* own = sceneObject().getComponent<RectTransform>();
    const float width = own && own->size().x > 0.0f ? own->size().x : kReferenceResolution.x;
    bit.x = random.range(0.0f, width);
    bit.speed = random.range(160.0f, 320.0f);
    bit.sway = random.range(10.0f, 40.0f);
    // A full turn in radians, so that the bits swing and turn out of step although they share one
    // clock.
    bit.phase = random.range(0.0f, 6.2831853f);
    bit.spin = random.range(-240.0f, 240.0f);
    // On a screen 1080 units high a returning bit starts between 1100 and 1280. The spread keeps
    // bits that left together from coming back as a row.
    const float y = anywhere ? random.range(0.0f, height()) : height() + random.range(20.0f, 200.0f);
    if (RectTransform* r = bit.rect.get()) r->setAnchoredPosition({bit.x, y});
}

void ConfettiFall::onEnable() {
    // Each showing starts with the bits strewn over the whole screen.
    for (Bit& bit : bits) scatter(bit, true);
}

// The fall is added up in the rect's own y, while x is worked out afresh from bit.x each frame, so
// the sway cannot drift to one side over time. time_ runs on from one showing to the next;
// onEnable does not reset it.
void ConfettiFall::update() {
    const float dt = engine().time().deltaTime();
    time_ += dt;
    for (Bit& bit : bits) {
        // A bit whose rect is gone is passed over but stays in the list.
        RectTransform* r = bit.rect.get();
        if (!r) continue;
        Vector2 p = r->anchoredPosition();
        p.y -= bit.speed * dt;
        // At 3 radians a second one swing to and fro takes about 2.1 seconds, and bit.sway is how
        // far it goes to either side.
        p.x = bit.x + bit.sway * std::sin(time_ * 3.0f + bit.phase);
        r->setAnchoredPosition(p);
        // 57.3 turns the phase from radians into degrees, so each bit starts at its own angle.
        // fmod keeps the angle within one turn as time_ grows: a spin of -100 after 10 seconds
        // with phase 0 is -1000, which becomes -280.
        const float turn = std::fmod(bit.spin * time_ + bit.phase * 57.3f, 360.0f);
        r->transform().setLocalEulerAngles({0.0f, 0.0f, turn});
        // A bit is 18 by 28 units, about 33 across its diagonal, so 40 below the bottom edge it is
        // out of sight however it is turned.
        if (p.y < -40.0f) scatter(bit, false);
    }
}

// ---- The popup dog's window -------------------------------------------------------


namespace {


// A picture that never takes a press.
Image& picture(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
               Vector2 size, SpritePtr sprite, Color colour = Color::white()) {
    // The colour goes to the panel and tints the sprite set on it: callers pass a faded white for
    // a faint picture, or a white with alpha 0 for one that is not to be seen yet.
    Image& image = panel(e, name, parent, anchor, position, size, colour);
    image.setSprite(std::move(sprite));
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return image;
}

// The level's badges sit their labels a little further in.
SceneObject& levelBadge(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, int size,
                        Vector2 anchor, Vector2 position, Vector2 boxSize, Color colour, Color ink) {
    SceneObject& o = badge(e, name, parent, text, size, anchor, position, boxSize, colour, ink, 16.0f);
    // The big call-outs (the title, LEVEL CLEARED!) speak in the display face.
    if (size >= kHeadingSize)
        if (Text* t = o.getComponentInChildren<Text>()) useDisplayFont(*t);
    return o;
}

// A modal popup (a dimmed backdrop that swallows presses, and its card),
// hidden. Returns the popup; `card` receives the card.
SceneObject& modal(Engine& e, const std::string& name, SceneObject& parent, Vector2 cardSize, SceneObject*& card) {
    // popup hands back the card, and the backdrop is taken to be the card's direct parent. If
    // popup came to nest the card deeper, the wrong object would be switched off and returned
    // here.
    card = &popup(e, name, parent, cardSize);
    SceneObject& root = card->transform().parent()->sceneObject();
    root.setActive(false);
    return root;
}

// Shrinks a button's label to `size`, with `text`.
void relabel(Button& b, const std::string& text, int size) {
    // A button without a Text under it is left as it is.
    if (Text* t = b.sceneObject().getComponentInChildren<Text>()) {
        t->setText(text);
        t->setFontSize(size);
    }
}

// x of slot `i` of `count` slots `spacing` apart, centred on 0.
float centred(int i, int count, float spacing) {
    // Three slots 120 apart stand at -120, 0 and 120, two at -60 and 60. An `i` past `count` is
    // allowed and lands further right, which the hidden paw slots make use of. The max keeps the
    // shift at 0 for a count of 0.
    return (static_cast<float>(i) - static_cast<float>(std::max(count, 1) - 1) * 0.5f) * spacing;
}

// options.level counts from 0. A level outside the range is drawn to the nearest valid one before
// the division, so the area is a valid one too: level -1 counts as level 0 and gives area 0.
int area(const LevelUiOptions& o) { return std::clamp(o.level, 0, names::kLevelCount - 1) / names::kLevelsPerArea; }

// ---- HUD --------------------------------------------------------------------------

void buildHudTop(Engine& e, SceneObject& hud, HUDControl& h, const LevelUiOptions& options) {
    // Positions are offsets from the anchor, with y growing upwards: {0, 1} is the top left corner
    // and -85 lies below the top edge. The buttons and pills of this row share that -85, so one
    // moved up or down alone falls out of line.
    Button& pause = iconButton(e, n::kPauseButton, hud, Icon::Pause, {0.0f, 1.0f}, {100.0f, -85.0f}, 140.0f,
                               on(h, [](HUDControl& x) { x.initPause(); }));
    h.pauseButton = pause.sceneObject();

    Image& timer = panel(e, n::kHudTimer, hud, {0.0f, 1.0f}, {390.0f, -85.0f}, {380.0f, 130.0f},
                         palette::panel.withAlpha(0.92f));
    timer.setLook(pillLook(130.0f));
    timer.setRaycastTarget(false);
    h.hudTimer = timer.sceneObject();
    h.clock = label(e, n::kClock, timer.sceneObject(), "00m 00s", kHeadingSize, Vector2(0.5f), Vector2(0.0f),
                    {360.0f, 110.0f});
    h.clock->setBold(true);

    // One paw per dog slot, centred for the level's dogs; the slots beyond
    // them stay hidden.
    const int dogs = std::clamp(options.dogCount, 1, ObjectsToFindControl::kMaxDogs);
    // 120 units a dog and 20 to spare: three dogs make a strip 380 wide. The 120 must match the
    // spacing given to centred below, or the paws run off the strip.
    Image& pawsBack = panel(e, "HUD Paws", hud, {0.5f, 1.0f}, {0.0f, -85.0f},
                            {120.0f * static_cast<float>(dogs) + 20.0f, 130.0f}, palette::panel.withAlpha(0.92f));
    pawsBack.setLook(pillLook(130.0f));
    pawsBack.setRaycastTarget(false);
    SceneObject& paws = pawsBack.sceneObject();
    // A dog still lost is a faint paw print; a found one a paw on a full disc.
    const SpritePtr paw = iconSprite(Icon::Paw, 128, IconLook::OnLight);
    const SpritePtr found = iconSprite(Icon::Paw, 128, IconLook::OnColour);
    // The loop runs to kMaxDogs, not to the level's dogs, so hudPaws and hudPawsFound have the
    // same length in every level. Only the first `dogs` slots are switched on.
    for (int i = 0; i < ObjectsToFindControl::kMaxDogs; ++i) {
        Image& marker = picture(e, "HUD Paw " + std::to_string(i + 1), paws, Vector2(0.5f),
                                {centred(i, dogs, 120.0f), 0.0f}, {104.0f, 104.0f}, paw,
                                Color::white().withAlpha(0.35f));
        // The found look is a child of the faint print and as large, so it covers the print when
        // switched on and goes with it when the slot is hidden.
        Image& look = picture(e, "HUD Paw Found " + std::to_string(i + 1), marker.sceneObject(), Vector2(0.5f),
                              Vector2(0.0f), {104.0f, 104.0f}, found);
        look.sceneObject().setActive(false);
        marker.sceneObject().setActive(i < dogs);
        // Both lists grow in the same pass, so one index reaches a dog's print and its found look.
        h.hudPaws.emplace_back(marker.sceneObject());
        h.hudPawsFound.emplace_back(look.sceneObject());
    }

    // The hint button: the count while hints are left, an offer when none are.
    SceneObject& hints = element(e, n::kHints, hud, {1.0f, 1.0f}, {-110.0f, -85.0f}, {180.0f, 130.0f});
    // The box holds two buttons on the same spot, the counting one and the offer, and only the
    // first starts switched on. Both call askFroHint, so it is HUDControl that settles what a
    // press leads to.
    h.hudHints = hints;
    Button& active = iconButton(e, n::kHintButton, hints, Icon::Hint, Vector2(0.5f), Vector2(0.0f), 140.0f,
                                on(h, [](HUDControl& x) { x.askFroHint(); }));
    h.hudHintsActive = active.sceneObject();
    // The badge hangs on the button's top right corner as its child, so the count disappears
    // together with the button.
    Image& count = panel(e, "HUD Hints Badge", active.sceneObject(), {1.0f, 1.0f}, {-4.0f, -26.0f}, {64.0f, 64.0f},
                         palette::mark);
    count.setLook(pillLook(64.0f));
    count.setRaycastTarget(false);
    h.hintsTotal = label(e, n::kHintsTotal, count.sceneObject(), "0", 36, Vector2(0.5f), Vector2(0.0f),
                         {60.0f, 56.0f});
    h.hintsTotal->setBold(true);
    h.hintsTotal->setColor(Color::white());
    Button& watchAd = button(e, n::kHintWatchAdButton, hints, "", Vector2(0.5f), Vector2(0.0f), {180.0f, 130.0f},
                             palette::accept, on(h, [](HUDControl& x) { x.askFroHint(); }));
    // The button is made with an empty label because its words need two lines at a smaller size,
    // which relabel sets together.
    relabel(watchAd, "GET\nHINTS", 36);
    watchAd.sceneObject().setActive(false);
    h.hudHintsWatchAd = watchAd.sceneObject();

    // The glass button: the glass to switch on, or the glass to put away
    // (the same glass, faded, with a cross on it).
    Button& glassButton = iconButton(e, n::kGlassButton, hud, Icon::Glass, {1.0f, 1.0f}, {-300.0f, -85.0f}, 140.0f,
                                     on(h, [](HUDControl& x) { x.initMag(); }));
    SceneObject& glass = glassButton.sceneObject();
    glass.addComponent<PulseButton>();
    // The reference is to the whole button, while magOn and magOff are children of it: switching
    // the button off hides both, and switching between the two leaves the button in place.
    h.magBackButton = glass;
    // The button's own disc carries the glass; "on" adds nothing over it.
    h.magOn = element(e, n::kGlassOn, glass, Vector2(0.5f), Vector2(0.0f), {112.0f, 112.0f});
    SceneObject& off = element(e, n::kGlassOff, glass, Vector2(0.5f), Vector2(0.0f), {112.0f, 112.0f});
    picture(e, "HUD Glass Off Cross", off, Vector2(0.5f), {36.0f, -36.0f}, {60.0f, 60.0f}, crossPicture());
    // The button starts with its "on" child showing and the crossed one hidden. The two stand on
    // the same spot, so whoever shows one should hide the other.
    off.setActive(false);
    h.magOff = off;

    // The officer's call-outs, shown by the lessons.
    h.hintsTutorial = levelBadge(e, n::kHintsTutorial, hud, "Tap for a hint!", 36, {1.0f, 1.0f}, {-200.0f, -330.0f},
                            {360.0f, 90.0f}, palette::accept, Color::white());
    h.magTutorial = levelBadge(e, n::kGlassTutorial, hud, "Try the glass!", 36, {1.0f, 1.0f}, {-420.0f, -230.0f},
                          {360.0f, 90.0f}, palette::accept, Color::white());
    h.hintsTutorial->setActive(false);
    h.magTutorial->setActive(false);
}

// The find-these-dogs panel, which slides in from the left when play starts.
// The coat dog `i` of the level wears.
DogLook lookOfDog(const LevelUiOptions& o, int i) {
    // With dogLooks holding 4 and 2, dog 1 wears look 2, while dog 2 is past the end and wears
    // look 2 by its own number. A level without any listed looks thus still gets a different
    // number for each dog.
    return dogLook(static_cast<std::size_t>(i) < o.dogLooks.size() ? o.dogLooks[static_cast<std::size_t>(i)] : i);
}

// The "Lost dogs" panel: a small strip at the top left, under the pause
// button and the clock, above the street where the dogs hide; each dog's
// picture gets a tick and greys when the dog is found.
UISlideOn& buildFindTheseDogs(Engine& e, SceneObject& hud, HUDControl& h, const LevelUiOptions& options) {
    // Clamped the same way as in buildHudTop and buildIntro; the three must agree, or the strip,
    // the paws and the intro would show different numbers of dogs.
    const int dogs = std::clamp(options.dogCount, 1, ObjectsToFindControl::kMaxDogs);
    constexpr float kTitleWidth = 200.0f, kSlot = 84.0f, kHeight = 92.0f, kLeft = 30.0f, kTop = 160.0f;
    // Three dogs give 200 + 252 + 10 = 462 units.
    const float width = kTitleWidth + kSlot * static_cast<float>(dogs) + 10.0f;
    // The panel is built at its place off the left edge, the same point as offX and offY below, so
    // it does not flash up on the street before the slide begins.
    Image& back = panel(e, n::kFindTheseDogs, hud, {0.0f, 1.0f}, {-width * 0.5f - 20.0f, -kTop - kHeight * 0.5f},
                        {width, kHeight}, palette::panel.withAlpha(0.88f));
    back.setRaycastTarget(false);
    SceneObject& o = back.sceneObject();
    label(e, "Find These Dogs Title", o, "Lost dogs", 32, {0.0f, 0.5f}, {kTitleWidth * 0.5f + 6.0f, 0.0f},
          {kTitleWidth, 84.0f})
        .setBold(true);
    // Only the level's own dogs get a marker here, so lostDogs and lostDogsFound can be shorter
    // than the HUD's paw lists, which have kMaxDogs entries. Code that walks both must not take
    // the length of one for the other.
    for (int i = 0; i < dogs; ++i) {
        const DogLook look = lookOfDog(options, i);
        // The middle of a slot: dog 0 stands at 200 + 42 = 242 from the strip's left edge, dog 1
        // at 326.
        Image& marker = picture(e, "Find These Dogs Marker " + std::to_string(i + 1), o, {0.0f, 0.5f},
                                {kTitleWidth + kSlot * (static_cast<float>(i) + 0.5f), 0.0f}, {76.0f, 76.0f},
                                dogMarkerPicture(look.coat, look.patch));
        Image& tick = picture(e, "Find These Dogs Found " + std::to_string(i + 1), marker.sceneObject(), Vector2(0.5f),
                              {20.0f, -20.0f}, {44.0f, 44.0f}, tickPicture());
        tick.sceneObject().setActive(false);
        h.lostDogs.emplace_back(marker);
        h.lostDogsFound.emplace_back(tick.sceneObject());
    }
    UISlideOn& slide = o.addComponent<UISlideOn>();
    slide.startOff = true;
    slide.startDelay = 0.3f;
    slide.slideSpeed = 0.25f;
    // For a strip 462 wide, offX is -251, which leaves its right edge 20 units outside the screen,
    // and onX is 261, which puts its left edge at kLeft, 30 units in.
    slide.offX = -width * 0.5f - 20.0f;
    slide.onX = kLeft + width * 0.5f;
    // The same height at both ends keeps the slide purely sideways. It repeats the y the panel was
    // built with, so a change to one needs the other.
    slide.offY = slide.onY = -kTop - kHeight * 0.5f;
    return slide;
}

// The picture of sticker 0 and the text 0/12 are only starting contents. HUDControl gets
// references to both and to the panel, which stays hidden until a sticker is found.
void buildStickerFound(Engine& e, SceneObject& hud, HUDControl& h) {
    Image& back = panel(e, n::kStickerFound, hud, {0.5f, 0.0f}, {0.0f, 230.0f}, {620.0f, 360.0f}, palette::panel);
    back.setRaycastTarget(false);
    SceneObject& o = back.sceneObject();
    heading(e, "Sticker Found Title", o, "Sticker found!", {0.5f, 1.0f}, {0.0f, -55.0f},
          {580.0f, 80.0f});
    h.stickerFoundImage = picture(e, "Sticker Found Image", o, Vector2(0.5f), {-130.0f, -35.0f}, {170.0f, 170.0f},
                                  stickerPicture(0, 0));
    h.stickersFoundSoFar = label(e, "Sticker Found Count", o, "0/12", kHeadingSize, Vector2(0.5f), {120.0f, -35.0f},
                                 {240.0f, 90.0f});
    h.stickersFoundSoFar->setBold(true);
    o.addComponent<PulseOn>();
    o.setActive(false);
    h.stickerFound = o;
}

// A coin balance: a caption, the coin and the number beside it.
Text& balance(Engine& e, const std::string& name, SceneObject& card, float y) {
    // The caption is aligned right and ends at x 50, the coin covers 58 to 122, and the number is
    // aligned left from 130. The three thus stay close together however many digits the number
    // has.
    label(e, name + " Caption", card, "Your coins:", kBodySize, {0.5f, 1.0f}, {-110.0f, y}, {320.0f, 60.0f},
          TextAnchor::MiddleRight);
    iconPicture(e, name + " Icon", card, Icon::Coin, {0.5f, 1.0f}, {90.0f, y}, 64.0f);
    Text& value =
        label(e, name, card, "0", kButtonTextSize, {0.5f, 1.0f}, {230.0f, y}, {200.0f, 60.0f}, TextAnchor::MiddleLeft);
    value.setBold(true);
    return value;
}

// Two popups for two shortages, of hints and of coins. Most buttons go to a HUDControl method,
// while the ones that only dismiss a popup hide it directly. The prices are label text alone: a
// press hands no amount to HUDControl.
void buildHintPopups(Engine& e, SceneObject& hud, HUDControl& h) {
    SceneObject* card = nullptr;
    SceneObject& noHints = modal(e, n::kNoHintsLeft, hud, {1240.0f, 760.0f}, card);
    heading(e, "No Hints Left Title", *card, "Out of hints!", {0.5f, 1.0f}, {0.0f, -70.0f},
          {1100.0f, 90.0f});
    label(e, "No Hints Left Text", *card, "Buy hints with coins,\nor watch an advert for a free one.", kBodySize,
          {0.5f, 1.0f}, {0.0f, -190.0f}, {1100.0f, 110.0f});
    h.outOfHintsCoins = balance(e, "No Hints Left Coins", *card, -295.0f);
    // The free hint and the one-hint purchase share a place: the popup shows
    // exactly one of them.
    Button& free = button(e, n::kFreeHintButton, *card, "FREE HINT", {0.5f, 0.0f}, {-300.0f, 260.0f},
                          {520.0f, 128.0f}, palette::accept, on(h, [](HUDControl& x) { x.getFreeHint(); }));
    addIcon(e, free, Icon::Hint, 72.0f);
    // The free button and the one-hint button cover exactly the same place, so one of them has to
    // start hidden. Whoever shows the free one must hide the other through the two references kept
    // here.
    free.sceneObject().setActive(false);
    h.noHintsLeftFreeHintButton = free.sceneObject();
    Button& one = button(e, n::kBuyOneHintButton, *card, "1 HINT: 125", {0.5f, 0.0f}, {-300.0f, 260.0f},
                         {520.0f, 128.0f}, palette::button, on(h, [](HUDControl& x) { x.buyOneHint(); }));
    h.noHintsLeftBuyOneHintButton = one.sceneObject();
    button(e, n::kBuyThreeHintsButton, *card, "3 HINTS: 300", {0.5f, 0.0f}, {300.0f, 260.0f}, {520.0f, 128.0f},
           palette::button, on(h, [](HUDControl& x) { x.buyThreeHints(); }));
    button(e, n::kHintsStoreButton, *card, "STORE", {0.5f, 0.0f}, {-300.0f, 100.0f}, {520.0f, 128.0f},
           palette::quiet, on(h, [](HUDControl& x) { x.buyMoreHints(); }));
    // hide switches off the popup itself, and HUDControl gets no call when the player closes it
    // this way.
    button(e, n::kNoHintsCloseButton, *card, "NOT NOW", {0.5f, 0.0f}, {300.0f, 100.0f}, {520.0f, 128.0f},
           palette::quiet, hide(noHints));
    h.noHintsLeftPopup = noHints;

    // Built after it, so that it opens over the no-hints-left popup.
    SceneObject& noCoins = modal(e, n::kNoCoinsLeft, hud, {1000.0f, 620.0f}, card);
    // The second call of modal has overwritten `card`, which now points to the coins popup's card.
    // Anything meant for the hints popup has to be added before that call.
    heading(e, "No Coins Left Title", *card, "Not enough coins", {0.5f, 1.0f}, {0.0f, -70.0f},
          {900.0f, 90.0f});
    h.outOfCoinsCoins = balance(e, "No Coins Left Coins", *card, -185.0f);
    label(e, "No Coins Left Text", *card, "Get more coins in the store.", kBodySize, {0.5f, 1.0f}, {0.0f, -280.0f},
          {900.0f, 70.0f});
    button(e, n::kCoinsStoreButton, *card, "GET COINS", {0.5f, 0.0f}, {-240.0f, 100.0f}, {420.0f, 110.0f},
           palette::accept, on(h, [](HUDControl& x) { x.buyMoreCoins(); }));
    button(e, n::kNoCoinsCloseButton, *card, "CLOSE", {0.5f, 0.0f}, {240.0f, 100.0f}, {420.0f, 110.0f},
           palette::quiet, hide(noCoins));
    h.noCoinsLeftPopup = noCoins;
}

// Adds the HUDControl first, because the builders below write their references into it and bind
// their buttons to it. The side panel's slide goes out through `findTheseDogs`, since it is
// Control and not HUDControl that keeps it.
HUDControl& buildHud(Engine& e, SceneObject& canvas, const LevelUiOptions& options, Control& control,
                     UISlideOn*& findTheseDogs) {
    SceneObject& hud = filler(e, n::kHud, canvas);
    HUDControl& h = hud.addComponent<HUDControl>();
    h.control = control;
    AudioSource& kerching = hud.addComponent<AudioSource>();
    kerching.setClip(sound(Sound::Kerching));
    h.kerchingSound = kerching;

    // A rim and its offset are added together, so the design number is the index into both lists.
    // A design missing from one would shift the others.
    for (int d = 0; d < kGlassDesigns; ++d) {
        h.magGlasses.push_back(glassRimSprite(d));
        h.magGlassesOffsets.emplace_back(0.0f);
    }
    // A flat list, area after area: sticker s of area a is at a * kStickersPerArea + s. With 12 to
    // an area, sticker 3 of area 2 would be at 27. Swapping the loops would break that sum for
    // whoever uses it.
    for (int a = 0; a < names::kAreaCount; ++a)
        for (int s = 0; s < ObjectsToFindControl::kStickersPerArea; ++s)
            h.stickers.push_back(stickerPictures(a, s, options.pictures).sticker);

    // Back to front: the side panel, the top row, then the popups.
    findTheseDogs = &buildFindTheseDogs(e, hud, h, options);
    buildHudTop(e, hud, h, options);
    buildStickerFound(e, hud, h);
    buildHintPopups(e, hud, h);
    return h;
}

// ---- Panels -----------------------------------------------------------------------

SceneObject& buildCleared(Engine& e, SceneObject& canvas) {
    // Its parent is the canvas and not the HUD, although HUDControl holds the reference, so it can
    // still show while the HUD object is switched off.
    SceneObject& o = levelBadge(e, n::kCleared, canvas, "LEVEL CLEARED!", kTitleSize, Vector2(0.5f), {0.0f, 120.0f},
                           {1100.0f, 220.0f}, palette::button, Color::white());
    o.addComponent<PulseOn>();
    o.setActive(false);
    return o;
}

// The card carries two sets of parts in the same places: the dogs or the stickers in the middle,
// and one START or QUIT with START at the bottom. The dogs and the single START are on as built,
// and LevelIntroControl holds all four boxes to change over to the other set.
SceneObject& buildIntro(Engine& e, SceneObject& canvas, const LevelUiOptions& options, Control& control) {
    SceneObject* card = nullptr;
    SceneObject& intro = modal(e, n::kIntro, canvas, {1300.0f, 860.0f}, card);
    // modal has already switched the root off, so the fields of this component are filled before
    // the popup is first shown.
    LevelIntroControl& lic = intro.addComponent<LevelIntroControl>();
    lic.control = control;
    for (int a = 0; a < names::kAreaCount; ++a) lic.areaNames[static_cast<std::size_t>(a)] = areaName(a);

    // Levels count from 0 in the options and from 1 for the player: level 0 reads "Level 1".
    lic.levelNumber = title(e, "Level Intro Number", *card, "Level " + std::to_string(options.level + 1), {0.5f, 1.0f}, {0.0f, -80.0f}, {1200.0f, 100.0f});
    lic.locationName = heading(e, "Level Intro Location", *card, areaName(area(options)), {0.5f, 1.0f},
                               {0.0f, -180.0f}, {1200.0f, 80.0f});
    lic.locationName->setBold(false);

    SceneObject& dogsFrame = element(e, "Level Intro Dogs Frame", *card, {0.5f, 1.0f}, {0.0f, -360.0f},
                                     {1200.0f, 240.0f});
    label(e, "Level Intro Dogs Text", dogsFrame, "Find these lost dogs:", kBodySize, {0.5f, 1.0f}, {0.0f, -30.0f},
          {1100.0f, 60.0f});
    const int dogs = std::clamp(options.dogCount, 1, ObjectsToFindControl::kMaxDogs);
    // As with the HUD's paws, kMaxDogs markers are made and only the level's dogs switched on, so
    // dogsToFind has the same length in every level.
    for (int i = 0; i < ObjectsToFindControl::kMaxDogs; ++i) {
        const DogLook look = lookOfDog(options, i);
        Image& marker = picture(e, "Level Intro Dog " + std::to_string(i + 1), dogsFrame, {0.5f, 0.0f},
                                {centred(i, dogs, 160.0f), 80.0f}, {130.0f, 130.0f},
                                dogMarkerPicture(look.coat, look.patch));
        marker.sceneObject().setActive(i < dogs);
        lic.dogsToFind.emplace_back(marker.sceneObject());
    }
    lic.findDogsFrame = dogsFrame;

    SceneObject& stickersFrame = element(e, "Level Intro Stickers Frame", *card, {0.5f, 1.0f}, {0.0f, -360.0f},
                                         {1200.0f, 240.0f});
    label(e, "Level Intro Stickers Text", stickersFrame, "Every dog is home! Look for\nthe stickers hidden here.",
          kBodySize, {0.5f, 1.0f}, {0.0f, -60.0f}, {1100.0f, 110.0f});
    // Shows the first five stickers of the level's own area, 130 apart, from -260 to 260. An area
    // therefore needs at least five.
    for (int i = 0; i < 5; ++i)
        picture(e, "Level Intro Sticker " + std::to_string(i + 1), stickersFrame, {0.5f, 0.0f},
                {centred(i, 5, 130.0f), 55.0f}, {100.0f, 100.0f}, stickerPictures(area(options), i, options.pictures).sticker);
    stickersFrame.setActive(false);
    lic.findStickersFrame = stickersFrame;

    lic.firstAttemptBonusMessage = levelBadge(e, "Level Intro First Attempt Bonus", *card,
                                         "First try: find them fast for a time bonus!", 36, {0.5f, 1.0f},
                                         {0.0f, -560.0f}, {1000.0f, 90.0f}, palette::gold, palette::ink);

    // One handler for both START buttons, so a first play and a replay begin in the same way.
    auto start = on(lic, [](LevelIntroControl& l) { l.continueButton(); });
    SceneObject& startBox = element(e, "Level Intro Start", *card, {0.5f, 0.0f}, {0.0f, 110.0f}, {1200.0f, 140.0f});
    button(e, n::kIntroStartButton, startBox, "START", Vector2(0.5f), Vector2(0.0f), {440.0f, 130.0f},
           palette::accept, start);
    lic.startButtonContainer = startBox;
    // On a replay for stickers the player may start, or go back at once.
    SceneObject& quitBox = element(e, "Level Intro Quit", *card, {0.5f, 0.0f}, {0.0f, 110.0f}, {1200.0f, 140.0f});
    button(e, n::kIntroQuitButton, quitBox, "QUIT", Vector2(0.5f), {-260.0f, 0.0f}, {440.0f, 130.0f}, palette::quiet,
           on(lic, [](LevelIntroControl& l) { l.quitButton(); }));
    button(e, n::kIntroReplayStartButton, quitBox, "START", Vector2(0.5f), {260.0f, 0.0f}, {440.0f, 130.0f},
           palette::accept, start);
    // It lies exactly over the box with the single START, so the two must not be on together.
    quitBox.setActive(false);
    lic.quitButtonContainer = quitBox;
    return intro;
}

SceneObject& buildPause(Engine& e, SceneObject& canvas, Control& control) {
    SceneObject* card = nullptr;
    SceneObject& pause = modal(e, n::kPause, canvas, {1800.0f, 1000.0f}, card);
    PauseControl& pc = pause.addComponent<PauseControl>();
    pc.control = control;
    // The text ends in a line break and the box is 170 high, which leaves a second line for
    // PauseControl to fill through levelText.
    pc.levelText = heading(e, "Pause Title", *card, "PAWS\n", {0.5f, 1.0f}, {0.0f, -110.0f},
                         {1000.0f, 170.0f});
    Toggle& soundToggle = toggle(e, n::kSoundToggle, *card, "Sound and music", Vector2(0.5f), {-820.0f, 150.0f});
    // The listener holds a Ref and not a plain reference, so a change that comes after the
    // PauseControl is gone does nothing. The new value is not passed on; PauseControl has the
    // toggle itself in soundOnOffToggle.
    soundToggle.onValueChanged.addListener([ref = Ref<PauseControl>(pc)](bool) {
        if (PauseControl* p = ref.get()) p->setSoundOnOff();
    });
    pc.soundOnOffToggle = soundToggle;
    Toggle& vibration = toggle(e, n::kVibrationToggle, *card, "Vibration", Vector2(0.5f), {-820.0f, 40.0f});
    vibration.onValueChanged.addListener([ref = Ref<PauseControl>(pc)](bool) {
        if (PauseControl* p = ref.get()) p->setVibrationOnOff();
    });
    pc.vibrationsOnOffToggle = vibration;
    Text& warning = label(e, "Pause First Time Warning", *card,
                          "Leave now and this level's\nfirst-try time bonus is lost.", kBodySize, Vector2(0.5f),
                          {-460.0f, -120.0f}, {760.0f, 110.0f});
    warning.setColor(palette::mark);
    pc.firstTimeWarning = warning.sceneObject();
    // Beside them, the comfort options, as the settings panel has them.
    buildComfortRows(e, *card, {0.0f, 300.0f});
    button(e, n::kQuitButton, *card, "QUIT", {0.5f, 0.0f}, {-260.0f, 100.0f}, {420.0f, 120.0f}, palette::quiet,
           on(pc, [](PauseControl& p) { p.quit(); }));
    button(e, n::kResumeButton, *card, "RESUME", {0.5f, 0.0f}, {260.0f, 100.0f}, {420.0f, 120.0f}, palette::accept,
           on(pc, [](PauseControl& p) { p.resume(); }));
    return pause;
}

// One result row of the popup: a caption and its value; returns the row.
SceneObject& resultRow(Engine& e, SceneObject& card, const std::string& name, const std::string& caption, float y,
                       Ref<Text>& value) {
    // On the 1500-wide card the row runs from 675 to 1435, to the right of the dog's window.
    // Inside it the caption takes 10 to 430 and the value 440 to 750, so a wider caption would run
    // into the number. The value goes out through `value`, and the row is returned so that a
    // caller can hide the whole line.
    SceneObject& row = element(e, name, card, {0.0f, 0.5f}, {1055.0f, y}, {760.0f, 90.0f});
    label(e, name + " Caption", row, caption, kBodySize, {0.0f, 0.5f}, {220.0f, 0.0f}, {420.0f, 80.0f},
          TextAnchor::MiddleLeft);
    value = label(e, name + " Value", row, "0", kHeadingSize, {1.0f, 0.5f}, {-165.0f, 0.0f}, {310.0f, 80.0f},
                  TextAnchor::MiddleRight);
    value->setBold(true);
    return row;
}

// The popup's dog on its stage, far below the level, with its own camera.
SceneObject& buildPopupDogStage(Engine& e, Camera*& cameraOut) {
    // The stage has no parent on the canvas, so switching the popup off does not by itself switch
    // it off. buildAllFound hands it to the CameraWindow for that reason.
    SceneObject& stage = e.createObject(n::kPopupDogStage);
    // Moved before anything is aimed: the camera's lookAt below takes the stage's world position,
    // and a later move would leave it built for another place.
    stage.transform().setPosition(kPopupDogStagePosition);

    SceneObject& ground = e.createObject("Popup Dog Ground", &stage.transform());
    ground.addComponent<MeshRenderer>(primitives::cylinder(0.9f, 0.04f),
                                      Material::create("Popup Dog Ground", Color::rgb8(120, 190, 100)));
    // The disc is 0.04 thick, so letting it down by half of that puts its top at height 0, where
    // the dog stands.
    ground.transform().setLocalPosition({0.0f, -0.02f, 0.0f});

    const DogParts dog = buildDog(e, n::kPopupDog, dogLook(0), &stage.transform());
    SceneObject& root = *dog.root;
    root.setTag(n::kDogTag);
    // The sphere reaches from 0.1 under the ground to 0.9 above it, a generous target for a tap on
    // the dog.
    root.addComponent<SphereCollider>(0.5f, Vector3(0.0f, 0.4f, 0.0f));

    SceneObject& cameraObject = e.createObject(n::kPopupDogCamera, &stage.transform());
    cameraObject.transform().setLocalPosition({0.9f, 0.8f, 2.1f});
    cameraObject.transform().lookAt(stage.transform().position() + Vector3(0.0f, 0.35f, 0.0f));
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(38.0f);
    camera.setNearClipPlane(0.1f);
    // The camera stands about 2.3 units from the point it looks at, so the dog is well inside the
    // range of 0.1 to 20, and the range ends long before the level far above.
    camera.setFarClipPlane(20.0f);
    camera.setDepth(5.0f);
    camera.setCullingMask(Layers::maskOf(kPopupDogLayer));
    camera.setBackgroundColor(Color::rgb8(190, 225, 250));

    EndLevelPopupDogControl& control = root.addComponent<EndLevelPopupDogControl>();
    control.mainCamera = camera;
    // Done after the ground, the dog and the camera are in place, because the camera draws only
    // kPopupDogLayer. A thing added to the stage after this line keeps its own layer and does not
    // appear in the window.
    stage.setLayerRecursively(kPopupDogLayer);
    stage.setActive(false);
    cameraOut = &camera;
    return stage;
}

// Puts three things together: the card with its results and buttons, the dog's stage in the world,
// and the CameraWindow that ties the stage's camera to a square on the card.
// AllObjectsFoundControl gets the result texts, and the rows that do not apply to every play, to
// hide.
SceneObject& buildAllFound(Engine& e, SceneObject& canvas, Control& control) {
    SceneObject* card = nullptr;
    SceneObject& popupRoot = modal(e, n::kAllFound, canvas, {1500.0f, 900.0f}, card);
    AllObjectsFoundControl& aof = popupRoot.addComponent<AllObjectsFoundControl>();
    aof.control = control;
    AudioSource& music = popupRoot.addComponent<AudioSource>();
    music.setClip(sound(Sound::EndMusic));
    aof.endMusic = music;

    title(e, "All Objects Found Title", *card, "ALL DOGS FOUND!", {0.5f, 1.0f}, {0.0f, -80.0f},
          {1000.0f, 100.0f});
    SceneObject& first = levelBadge(e, "All Objects Found First Time Badge", *card, "1st try!", kBodySize, {1.0f, 1.0f},
                               {-150.0f, -75.0f}, {240.0f, 80.0f}, palette::gold, palette::ink);
    first.transform().setLocalEulerAngles({0.0f, 0.0f, -10.0f});
    aof.firstTimeBadge = first;

    // The dog's window, in a dark frame.
    Image& frame = panel(e, "All Objects Found Dog Frame", *card, {0.0f, 0.5f}, {330.0f, 20.0f}, {540.0f, 540.0f},
                         palette::ink);
    frame.setRaycastTarget(false);
    PanelLook frameLook = cardLook();
    // The frame is 540 wide and the window in it 520, so a dark rim of 10 shows on each side. The
    // card look's own border would draw a second line around it.
    frameLook.borderWidth = 0.0f;
    frame.setLook(frameLook);
    Image& window = panel(e, n::kDogWindow, frame.sceneObject(), Vector2(0.5f), Vector2(0.0f), {520.0f, 520.0f},
                          Color::rgb8(190, 225, 250));
    Camera* camera = nullptr;
    // This call is what sets `camera`, so it has to come before the pointer is followed below.
    SceneObject& stage = buildPopupDogStage(e, camera);
    CameraWindow& view = window.sceneObject().addComponent<CameraWindow>();
    view.window = window;
    view.camera = *camera;
    view.stage = stage;

    // The row itself is not kept, unlike the three after it, so the control can change its number
    // but has no reference for hiding the line.
    resultRow(e, *card, "All Objects Found Dogs", "Coins for the dogs", 200.0f, aof.dogsRewardCoinAmount);
    aof.timeContainer = resultRow(e, *card, "All Objects Found Time", "Time", 100.0f, aof.timeTaken);
    // resultRow starts every value as "0"; the time row needs the form of a clock instead.
    aof.timeTaken->setText("00m 00s");
    aof.timeRewardContainer =
        resultRow(e, *card, "All Objects Found Time Bonus", "Coins for the time", 0.0f, aof.timeRewardCoinAmount);
    aof.stickersFoundContainer =
        resultRow(e, *card, "All Objects Found Stickers", "Stickers found", -100.0f, aof.stickersFoundAmount);

    button(e, n::kReplayButton, *card, "REPLAY", {0.5f, 0.0f}, {-260.0f, 100.0f}, {440.0f, 120.0f}, palette::quiet,
           on(aof, [](AllObjectsFoundControl& a) { a.replay(); }));
    button(e, n::kContinueButton, *card, "CONTINUE", {0.5f, 0.0f}, {260.0f, 100.0f}, {440.0f, 120.0f},
           palette::accept, on(aof, [](AllObjectsFoundControl& a) { a.continueGame(); }));
    return popupRoot;
}

// Each of the six colours is used twelve times among the 72 bits. The bits are anchored at the
// bottom left corner, which is where scatter and update measure from, and they all lie in that
// corner until the first showing runs onEnable.
SceneObject& buildConfetti(Engine& e, SceneObject& canvas) {
    SceneObject& o = filler(e, n::kConfetti, canvas);
    ConfettiFall& fall = o.addComponent<ConfettiFall>();
    static constexpr std::array<Color, 6> colours = {
        Color::rgb8(255, 170, 40), Color::rgb8(80, 180, 90), Color::rgb8(220, 40, 40),
        Color::rgb8(90, 120, 220), Color::rgb8(255, 220, 90), Color::rgb8(190, 90, 200),
    };
    for (int i = 0; i < 72; ++i) {
        Image& bit = panel(e, "End Confetti Bit " + std::to_string(i + 1), o, {0.0f, 0.0f}, Vector2(0.0f),
                           {18.0f, 28.0f}, colours[static_cast<std::size_t>(i) % colours.size()]);
        bit.setRaycastTarget(false);
        ConfettiFall::Bit b;
        b.rect = bit.sceneObject().getComponent<RectTransform>();
        fall.bits.push_back(b);
    }
    o.setActive(false);
    return o;
}

// A picture placed by screen position (anchored at the bottom left),
// transparent until the level shows it; it never takes a press.
Image& tapMark(Engine& e, const std::string& name, SceneObject& canvas, Vector2 size, SpritePtr sprite) {
    // The mark stays switched on and is hidden by its alpha alone, so showing it means changing
    // its colour, not calling setActive.
    Image& image = picture(e, name, canvas, {0.0f, 0.0f}, Vector2(0.0f), size, std::move(sprite),
                           Color::white().withAlpha(0.0f));
    return image;
}

SceneObject& buildBark(Engine& e, SceneObject& canvas) {
    // Placed by the hint over the dog: its anchored position is the dog's
    // point on the canvas, 64 units up; the bubble stands on that point.
    SceneObject& o = element(e, n::kBark, canvas, {0.0f, 0.0f}, Vector2(0.0f), {260.0f, 130.0f}, {0.5f, 0.0f});
    // The background is added by hand because the bubble is made with element, which takes the
    // pivot at the middle of the bottom edge that lets it stand on its point.
    Image& back = o.addComponent<Image>();
    back.setColor(Color::white());
    back.setRaycastTarget(false);
    back.setLook(pillLook(130.0f));
    heading(e, "Hint Dog Bark Label", o, "WOOF!", Vector2(0.5f), Vector2(0.0f), {240.0f, 110.0f});
    o.setActive(false);
    return o;
}

// While a hint holds the camera on its dog, a line under the paws tells the
// player why a drag does nothing. The hint keeps its dog in the middle of
// the screen, so the line never covers it. It never takes a press.
SceneObject& buildHintHold(Engine& e, SceneObject& canvas) {
    // The paws end 150 units below the top edge and this line begins at 200, so the two do not
    // touch.
    SceneObject& o = levelBadge(e, n::kHintHold, canvas, "Tap the dog to free the camera", kBodySize, {0.5f, 1.0f},
                                {0.0f, -245.0f}, {820.0f, 90.0f}, palette::ink.withAlpha(0.75f), Color::white());
    o.setActive(false);
    return o;
}

SceneObject& buildFakeAd(Engine& e, SceneObject& canvas, Control& control) {
    SceneObject* card = nullptr;
    SceneObject& ad = modal(e, n::kFakeAd, canvas, {1400.0f, 800.0f}, card);
    label(e, "Fake Ad Caption", *card, "Advertisement", 32, {0.0f, 1.0f}, {200.0f, -40.0f}, {360.0f, 50.0f},
          TextAnchor::MiddleLeft)
        .setColor(palette::quiet);
    title(e, "Fake Ad Title", *card, "WHERE'S ZARBO?", {0.5f, 1.0f}, {0.0f, -150.0f}, {1300.0f, 100.0f});
    label(e, "Fake Ad Text", *card, "Thirty scenes, and lost dogs hidden in every one.\nHow fast can you find them?",
          kBodySize, {0.5f, 1.0f}, {0.0f, -280.0f}, {1300.0f, 110.0f});
    // Looks 0 to 4 whatever the level, so the dogs in the advert need not be the ones hidden in
    // it.
    for (int i = 0; i < 5; ++i) {
        const DogLook look = dogLook(i);
        picture(e, "Fake Ad Dog " + std::to_string(i + 1), *card, Vector2(0.5f), {centred(i, 5, 170.0f), -60.0f},
                {140.0f, 140.0f}, dogMarkerPicture(look.coat, look.patch));
    }
    // The button hides nothing itself. It calls watchAdForHint on Control, so what follows the
    // advert, putting it away included, is up to that method.
    button(e, n::kFakeAdCloseButton, *card, "CLOSE", {0.5f, 0.0f}, {0.0f, 90.0f}, {400.0f, 110.0f}, palette::quiet,
           on(control, [](Control& c) { c.watchAdForHint(); }));
    return ad;
}

// Runs only when the options ask for a title; otherwise control.title and control.tapToPlay are
// not set here. The title shows from the start, and "Tap to play" waits until it is switched on.
void buildTitle(Engine& e, SceneObject& canvas, Control& control) {
    SceneObject& title = levelBadge(e, n::kTitle, canvas, "WHERE'S ZARBO?", kTitleSize, {0.5f, 1.0f}, {0.0f, -240.0f},
                               {1200.0f, 200.0f}, palette::button, Color::white());
    SceneObject& tap = levelBadge(e, n::kTapToPlay, canvas, "Tap to play", kHeadingSize, {0.5f, 0.0f}, {0.0f, 200.0f},
                             {600.0f, 110.0f}, palette::ink.withAlpha(0.75f), Color::white());
    tap.addComponent<PulseButton>().pulsing = true;
    tap.setActive(false);
    control.title = title;
    control.tapToPlay = tap;
}

}  // namespace

HUDControl& buildLevelInterface(Engine& e, const LevelUiOptions& options, Control& control,
                                ObjectsToFindControl& otf) {
    SceneObject& canvas = makeCanvas(e, n::kCanvas, 0);
    control.canvas = *canvas.getComponent<Canvas>();

    // Back to front: the HUD under the level's own marks and panels.
    UISlideOn* findTheseDogs = nullptr;
    // buildHud sets `findTheseDogs`, which is followed two lines below, so the HUD has to be built
    // first.
    HUDControl& hud = buildHud(e, canvas, options, control, findTheseDogs);
    control.hudcontrol = hud;
    control.objectsToFindUI = *findTheseDogs;

    // The marks, the bark and the notices come after the HUD and before the panels: they show over
    // the HUD's buttons, and a popup that opens covers them.
    otf.cross = tapMark(e, n::kCross, canvas, {110.0f, 110.0f}, crossPicture());
    otf.plus5seconds = tapMark(e, n::kPlusFive, canvas, {132.0f, 66.0f}, plusFivePicture());
    control.hintDogBark = buildBark(e, canvas);
    control.hintHoldNotice = buildHintHold(e, canvas);
    hud.clearedAnimation = buildCleared(e, canvas);

    if (options.title) buildTitle(e, canvas, control);
    control.levelIntro = buildIntro(e, canvas, options, control);
    control.pauseMenu = buildPause(e, canvas, control);
    otf.allObjectsFoundPopup = buildAllFound(e, canvas, control);
    // Built after the popup so that the bits fall in front of its card. The card's buttons still
    // work, since no bit takes a press.
    otf.endConfetti = buildConfetti(e, canvas);
    control.fakeAd = buildFakeAd(e, canvas, control);

    // The fade lies over everything, the store's canvas too; it never takes
    // a press, so once clear it hides nothing from the player's fingers.
    SceneObject& fadeCanvas = makeCanvas(e, n::kFadeCanvas, 100);
    Image& fade = filler(e, n::kFade, fadeCanvas).addComponent<Image>();
    // The fade starts black, so the level is covered from its first frame until the fade is
    // cleared through control.fadeImage.
    fade.setColor(Color::black());
    fade.setRaycastTarget(false);
    control.fadeImage = fade;
    return hud;
}

}  // namespace Quillon::content
