/*
 * Builds the whole front end in one pass: cameras, sound, menu, level select, settings, help,
 * privacy, store, adverts and notifications. buildFrontEndScene makes the front-end controller
 * first, and the helpers then build one screen or panel at a time and leave references to it in
 * the controller or in the level select. Button and toggle handlers call back into those two, so
 * the scene itself holds no game logic. The order of calls matters, because later helpers look up
 * or wire objects that earlier ones made: the coin bursts need the currency bar, and the back key
 * needs the panels.
 */
#include "content/FrontEndScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/AreaLight.h"
#include "content/CameraWindow.h"
#include "content/ComfortRowsUi.h"
#include "game/Comfort.h"
#include "content/DogRig.h"
#include "content/FrontEndShapes.h"
#include "content/GameTexts.h"
#include "content/HouseAdverts.h"
#include "content/Icons.h"
#include "content/LevelData.h"
#include "content/LevelFiles.h"
#include "content/LevelPictures.h"
#include "content/Pictures.h"
#include "content/StickerBook.h"
#include "content/StoreCanvas.h"
#include "content/TitleSequence.h"
#include "content/UiBuild.h"
#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "frontend/CurrencyBarControl.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LevelSelect.h"
#include "game/SceneNames.h"
#include "frontend/TitleDogControl.h"
#include "motion/DogAnimation.h"
#include "motion/InterfaceMotion.h"
#include "platform/services/Analytics.h"
#include "services/AdsController.h"
#include "services/NotificationsControl.h"
#include "services/RateUs.h"
#include "story/FingerPoint.h"

namespace Quillon::content {

using namespace engine;
namespace n = frontEndNames;

namespace {


// Makes the press handler of a button that opens a panel, the counterpart of the hide() handlers
// that close one. The panel must already exist when the handler is made, which is why some buttons
// get theirs after the button itself was built.
std::function<void()> show(SceneObject& o) {
    return on(o, [](SceneObject& s) { s.setActive(true); });
}


// Makes one camera for each area, stored so that the index in areaCameras is the area number. They
// all stand at the same spot and carry the same main camera tag, so they are built switched off.
void buildAreaCameras(Engine& e, FrontEndControl& fec) {
    for (int a = 0; a < names::kAreaCount; ++a) {
        SceneObject& o = e.createObject(std::string("Area Camera ") + areaName(a));
        o.setTag(Camera::kMainCameraTag);
        o.transform().setPosition({0.0f, 2.0f, -10.0f});
        Camera& camera = o.addComponent<Camera>();
        const Color c = areaColour(static_cast<int>(a));
        // The area's colour is lifted towards white so that even a dark one gives a light
        // background. A channel of 0 becomes 0.2, 0.5 becomes 0.6 and 1 stays 1, so the result
        // never leaves the 0 to 1 range.
        camera.setBackgroundColor({c.r * 0.8f + 0.2f, c.g * 0.8f + 0.2f, c.b * 0.8f + 0.2f, 1.0f});
        o.setActive(false);
        fec.areaCameras.emplace_back(o);
    }
}

// Gives the controller its music source and its two effect sources. The music clip is silent, so
// the looping source has something to play without being heard.
void buildAudio(Engine& e, FrontEndControl& fec) {
    SceneObject& musicObject = e.createObject("Front End Music");
    AudioSource& music = musicObject.addComponent<AudioSource>();
    music.setClip(AudioClip::silent("Front End Music", 30.0f));
    music.loop = true;
    fec.music = music;
    SceneObject& effects = e.createObject("Front End Sounds");
    AudioSource& tick = effects.addComponent<AudioSource>();
    tick.setClip(AudioClip::tone("Coin Tick", 0.05f, 1320.0f, 0.3f));
    AudioSource& end = effects.addComponent<AudioSource>();
    end.setClip(AudioClip::tone("Count End", 0.3f, 660.0f, 0.3f));
    // The effects are told apart by their place in this list: 0 is the short coin tick, 1 is the
    // longer sound that ends a count. Both sources sit on one object, so a lookup by component
    // type could not tell them apart, and swapping them here would swap the sounds.
    fec.soundEffects = {Ref<AudioSource>(tick), Ref<AudioSource>(end)};
}

// One counter of the currency bar: its icon, its value and a "+" that opens
// the store on its tab.
Text& counter(Engine& e, SceneObject& bar, CurrencyBarControl& control, const std::string& what, Icon icon, float x,
              int tab, const char* buttonName) {
    // The group is 320 wide and placed from the bar's left edge by its middle, so counters at 180,
    // 500 and 820 cover 20 to 340, 340 to 660 and 660 to 980 of the 1000 wide bar. They touch
    // without overlapping; a wider group would need new positions for all three.
    SceneObject& group = element(e, what + " Counter", bar, {0.0f, 0.5f}, {x, 20.0f}, {320.0f, 130.0f});
    iconPicture(e, what + " Icon", group, icon, Vector2(0.5f), {-124.0f, 0.0f}, 64.0f);
    Text& value = label(e, what + " Value", group, "0", kButtonTextSize, Vector2(0.5f), {-38.0f, 0.0f},
                        {108.0f, 70.0f}, TextAnchor::MiddleLeft);
    value.setBold(true);
    // The tab is captured by value because the handler outlives this call. The pill look takes the
    // same kMinTouch as the button's size, so the "+" comes out round.
    button(e, buttonName, group, "+", Vector2(0.5f), {94.0f, 0.0f}, Vector2(kMinTouch), palette::button,
           on(control, [tab](CurrencyBarControl& c) { c.openStore(tab); }))
        .sceneObject()
        .getComponent<Image>()
        ->setLook(pillLook(kMinTouch));
    return value;
}

// Returns the coin counter, where the results' coins fly to.
SceneObject& buildCurrencyBar(Engine& e, SceneObject& canvas, FrontEndControl& fec) {
    Image& bar = panel(e, "Currency Bar", canvas, {1.0f, 1.0f}, {-520.0f, -100.0f}, {1000.0f, 170.0f},
                       palette::panel.withAlpha(0.92f));
    SceneObject& o = bar.sceneObject();
    CurrencyBarControl& control = o.addComponent<CurrencyBarControl>();
    control.fec = fec;
    // The number before the button name is the store tab, and it does not follow the order on the
    // bar: energy opens tab 0, hints tab 2 and coins tab 1. Moving a counter along the bar must
    // leave its tab number alone.
    fec.energyUI = counter(e, o, control, "Energy", Icon::Energy, 180.0f, 0, n::kEnergyStoreButton);
    fec.hintsUI = counter(e, o, control, "Hints", Icon::Hint, 500.0f, 2, n::kHintsStoreButton);
    fec.coinsUI = counter(e, o, control, "Coins", Icon::Coin, 820.0f, 1, n::kCoinsStoreButton);
    // The energy countdown sits under the energy, clear of the store's "+".
    fec.energyTimerUI = label(e, "Energy Timer", o, "", kCaptionSize, {0.0f, 0.0f}, {130.0f, 22.0f}, {150.0f, 36.0f});
    fec.energyOfflineUI =
        label(e, "Energy Offline", o, "", kCaptionSize, {0.0f, 0.0f}, {290.0f, 22.0f}, {150.0f, 36.0f});
    fec.energyOfflineUI->setColor(palette::quietInk);
    fec.mainMenuCurrencyBar = o;
    // coinsUI is only the number, so its parent, the whole "Coins Counter" group with icon and
    // "+", is what is handed back as the target of the flying coins.
    return fec.coinsUI->transform().parent()->sceneObject();
}

// Builds the menu under one filler object, so that the whole of it can be faded through a single
// CanvasGroup. The level picture, area name and version start blank, and the controller gets
// references to them for filling in later.
SceneObject& buildMainMenu(Engine& e, SceneObject& canvas, FrontEndControl& fec) {
    SceneObject& menu = filler(e, "Main Menu", canvas);
    // The level select fades the menu and its title out while it is on.
    menu.addComponent<CanvasGroup>();
    Text& gameTitle = title(e, "Game Title", menu, "WHERE'S ZARBO?", {0.5f, 1.0f}, {0.0f, -250.0f}, {1000.0f, 110.0f});
    // The title has a CanvasGroup of its own beside the menu's. buildLevelSelect finds this object
    // by the name "Game Title", so a rename here must be made there too, or the transition is left
    // without its title group.
    gameTitle.sceneObject().addComponent<CanvasGroup>();

    Image& play = panel(e, "Play Panel", menu, {0.5f, 0.5f}, {0.0f, -90.0f}, {760.0f, 640.0f}, palette::panel);
    SceneObject& playPanel = play.sceneObject();
    fec.playPanel = playPanel;
    fec.levelImage = panel(e, "Level Picture", playPanel, {0.5f, 1.0f}, {0.0f, -200.0f}, {480.0f, 320.0f},
                           Color::white());
    fec.levelName = heading(e, "Area Name", playPanel, "", {0.5f, 1.0f}, {0.0f, -410.0f}, {700.0f, 80.0f});
    addIcon(e,
            button(e, n::kPlayButton, playPanel, "PLAY", {0.5f, 0.0f}, {0.0f, 100.0f}, {420.0f, 130.0f},
                   palette::accept, on(fec, [](FrontEndControl& f) { f.gotoLevelSelect(); })),
            Icon::Paw);

    Button& help = button(e, n::kHelpButton, menu, "Help", {0.0f, 1.0f}, {300.0f, -100.0f}, {220.0f, kMinTouch},
                          palette::quiet, {});
    // The help panel does not exist yet when this handler is made, so the handler reads the
    // controller's fields at the time of the press and checks both. The play panel is switched off
    // while the help is up.
    help.onClick.addListener(on(fec, [](FrontEndControl& f) {
        if (f.tutorial) f.tutorial->setActive(true);
        if (f.playPanel) f.playPanel->setActive(false);
    }));

    // The sticker book opens from level 4 on; until then its button is greyed.
    Image& stickers = panel(e, "Sticker Book Button Disabled", menu, {0.0f, 0.0f}, {260.0f, 100.0f},
                            {460.0f, 130.0f}, palette::disabled);
    PanelLook stickersLook = buttonLook(palette::disabled);
    stickersLook.shadowColor = Color::clear();
    stickers.setLook(stickersLook);
    iconPicture(e, "Sticker Book Lock", stickers.sceneObject(), Icon::Lock, {0.0f, 0.5f}, {60.0f, 0.0f}, 72.0f);
    label(e, "Sticker Book Label", stickers.sceneObject(), "Sticker book\n(from level 4)", 36, {0.5f, 0.5f},
          {40.0f, 0.0f}, {360.0f, 120.0f})
        .setColor(palette::ink.withAlpha(0.6f));
    fec.stickerButtonDisabled = stickers.sceneObject();
    Image& dot = panel(e, "Sticker Notification", menu, {0.0f, 0.0f}, {480.0f, 160.0f}, {44.0f, 44.0f},
                       palette::mark);
    // The dot starts hidden, and the controller gets a reference to switch it on. It sits at 480,
    // 160, close to the top right corner of the 460 by 130 button centred on 260, 100, whose
    // corner is at 490, 165.
    dot.sceneObject().setActive(false);
    fec.mainMenuStickerNotification = dot.sceneObject();

    Button& gifts = button(e, n::kFreeStuffButton, menu, "FREE GIFTS!", {0.0f, 0.5f}, {0.0f, -220.0f},
                           {440.0f, 130.0f}, palette::accept,
                           on(fec, [](FrontEndControl& f) { f.getFreeStuff(); }));
    RectTransform& giftsRect = *gifts.sceneObject().getComponent<RectTransform>();
    // With the pivot on the left edge, the button's x position is the place of its left edge and
    // not of its middle. The parked position is set after the pivot because it is measured from
    // it; kFreeStuffParkedX is the controller's constant, so both agree on where the button waits.
    giftsRect.setPivot({0.0f, 0.5f});
    giftsRect.setAnchoredPosition({FrontEndControl::kFreeStuffParkedX, -220.0f});
    fec.freeStuffButton = giftsRect;

    fec.versionNumber =
        label(e, "Version", menu, "", 36, {1.0f, 0.0f}, {-220.0f, 40.0f}, {400.0f, 60.0f}, TextAnchor::MiddleRight);
    return menu;
}

// Looks of the level select's animators: the stamp lands from large, the
// frontier's play button breathes.
class LevelSelectLooks : public AnimationSet {
public:
    // Works out a scale from the animator's state and time alone and keeps nothing between calls,
    // so one instance can serve all the stamps, play buttons and sticker counts. It writes the
    // scale on each call, so a scale set elsewhere on the same object is lost while the animator
    // runs.
    void apply(Animator& animator, float) override {
        namespace st = levelSelectStates;
        // The stamp starts at 2.5 times its size and shrinks by 6 a second: 1.9 after 0.1 seconds,
        // and 1 from 0.25 seconds on, where the max stops it from shrinking further. The pulse
        // swings between 0.94 and 1.06 about once a second, and starts from exactly 1 so that it
        // does not jump. States with no branch here stay at full size.
        const float t = animator.stateTime();
        float scale = 1.0f;
        // Reduced motion: the stamp is down at once and PLAY stands still.
        if (comfort::reducedMotion())
            scale = 1.0f;
        else if (animator.isInState(st::kStamp))
            scale = std::max(1.0f, 2.5f - 6.0f * t);
        else if (animator.isInState(kPulseState))
            scale = 1.0f + 0.06f * std::sin(t * 6.0f);
        animator.transform().setLocalScale(Vector3(scale));
    }
    // The controller's state list, the call to play() and the test in apply() all use this
    // constant, since states are matched by name and a misspelt one would simply leave the button
    // still.
    static constexpr const char* kPulseState = "Pulse";
};

// Makes a controller with an "Idle" state followed by the named ones, all drawn by the shared
// looks. Idle has no branch in LevelSelectLooks, so an animator resting in it shows its object at
// normal size.
AnimatorControllerPtr looksController(const char* name, std::initializer_list<const char*> states,
                                      const std::shared_ptr<LevelSelectLooks>& looks) {
    auto c = std::make_shared<AnimatorController>(name);
    c->addState("Idle");
    for (const char* s : states) c->addState(s);
    c->setAnimationSet(looks);
    return c;
}


// A locked level's padlock over its picture, so that the lock reads by its
// shape and its word, never by the darker shade alone.
void lockIcon(Engine& e, const std::string& name, SceneObject& lock) {
    // Centred 120 below the card's top like the level's picture, and 150 high against the
    // picture's 190, so the picture frames the padlock. It takes no presses, as with the rest of
    // the lock.
    Image& icon = panel(e, name, lock, {0.5f, 1.0f}, {0.0f, -120.0f}, {150.0f, 150.0f}, Color::white());
    icon.setSprite(iconSprite(Icon::Lock, 160, IconLook::OnColour));
    icon.setPreserveAspect(true);
    icon.setRaycastTarget(false);
}

// One slot of the level select: the level's picture, its name, dog count,
// energy cost, play button, lock, stamp, first-time badge and coin burst.
void buildSlot(Engine& e, SceneObject& screen, LevelSelect& ls, int s, const AnimatorControllerPtr& stampLooks,
               const AnimatorControllerPtr& playLooks) {
    // Tall enough for a finger-sized PLAY under the energy cost.
    const Vector2 cardSize{340.0f, 520.0f};
    // Slots stand 360 apart around the middle, so slots 0 to 4 are centred on -720, -360, 0, 360
    // and 720. With cards 340 wide that leaves a gap of 20. The sum is written for five slots;
    // another number of levels per area would put the row off centre.
    Image& cardImage = panel(e, n::slotName(s), screen, {0.5f, 0.5f}, {-720.0f + 360.0f * static_cast<float>(s), -20.0f},
                             cardSize, Color::white());
    cardImage.setLook(cardLook());
    SceneObject& card = cardImage.sceneObject();
    Image& picture = panel(e, n::slotPart(s, "Picture"), card, {0.5f, 1.0f}, {0.0f, -120.0f}, {300.0f, 190.0f},
                           Color::white());
    picture.setRaycastTarget(false);
    // This call adds exactly one entry to each of the level select's slot lists, here and below,
    // so entry s in any of them belongs to slot s. A part that is skipped for one slot would shift
    // all the later slots in that list.
    ls.levelImage.emplace_back(picture);
    ls.slotLevelNames.emplace_back(label(e, n::slotPart(s, "Level Name"), card, "Level " + std::to_string(s + 1),
                                         kBodySize, {0.5f, 1.0f}, {0.0f, -243.0f}, {300.0f, 56.0f}));
    ls.slotLevelNames.back()->setBold(true);
    useDisplayFont(*ls.slotLevelNames.back());
    label(e, n::slotPart(s, "Dogs Label"), card, "Dogs", 32, {0.5f, 1.0f}, {-60.0f, -300.0f}, {120.0f, 50.0f});
    ls.dogsToFindValues.emplace_back(
        label(e, n::slotPart(s, "Dogs"), card, "x0", kBodySize, {0.5f, 1.0f}, {60.0f, -300.0f}, {120.0f, 56.0f}));
    ls.dogsToFindValues.back()->setBold(true);

    Image& cost = panel(e, n::slotPart(s, "Cost"), card, {0.5f, 1.0f}, {0.0f, -359.0f}, {280.0f, 60.0f},
                        palette::button.withAlpha(0.35f));
    cost.setRaycastTarget(false);
    cost.setLook(pillLook(60.0f));
    iconPicture(e, n::slotPart(s, "Cost Icon"), cost.sceneObject(), Icon::Energy, {0.5f, 0.5f}, {-110.0f, 0.0f},
                52.0f);
    label(e, n::slotPart(s, "Cost Label"), cost.sceneObject(), "Energy", 32, {0.5f, 0.5f}, {-20.0f, 0.0f},
          {130.0f, 50.0f});
    ls.levelCost.emplace_back(label(e, n::slotPart(s, "Cost Value"), cost.sceneObject(), "3", kBodySize,
                                    {0.5f, 0.5f}, {90.0f, 0.0f}, {80.0f, 56.0f}));
    ls.levelCost.back()->setBold(true);
    // The whole cost pill is kept, not just its number, so that icon, word and value can be shown
    // or hidden together.
    ls.energyContainers.emplace_back(cost.sceneObject());
    // A level not built yet says so where its cost would be.
    SceneObject& soon = badge(e, n::slotPart(s, "Coming Soon"), card, "Coming soon", 36, {0.5f, 1.0f},
                              {0.0f, -359.0f}, {320.0f, 60.0f}, palette::quiet, Color::white(), 6.0f);
    // The badge has the same place as the cost pill, 359 below the card's top, so the two must not
    // be on together. It starts hidden, which leaves the cost showing.
    soon.setActive(false);
    ls.comingSoonBadges.emplace_back(soon);

    // The handler passes the slot's index, counted from 0, not the level's number shown on the
    // card. The level select has to combine it with the chosen area.
    Button& play = button(e, n::slotPart(s, "Play Button"), card, "PLAY", {0.5f, 0.0f}, {0.0f, 66.0f},
                          {260.0f, kMinTouch}, palette::accept,
                          on(ls, [s](LevelSelect& l) { l.selectLevelButton(s); }));
    Animator& playAnimator = play.sceneObject().addComponent<Animator>(playLooks);
    // The pulse state is chosen while building and the animator is then switched off, so enabling
    // it is all that is needed to make this button breathe. Until then the button keeps its normal
    // size.
    playAnimator.play(LevelSelectLooks::kPulseState);
    playAnimator.setEnabled(false);
    ls.playButtons.emplace_back(play.sceneObject());

    SceneObject& stamp = badge(e, n::slotPart(s, "Stamp"), card, "DONE!", kHeadingSize, {0.5f, 1.0f},
                               {0.0f, -120.0f}, {250.0f, 96.0f}, palette::mark, Color::white());
    stamp.transform().setLocalEulerAngles({0.0f, 0.0f, 12.0f});
    // The stamp is hidden and its animator is off at first, so that the landing does not play
    // before the level select asks for it. The tilt of 12 degrees is set on the rotation, which
    // the looks leave alone because they only write the scale.
    stamp.addComponent<Animator>(stampLooks).setEnabled(false);
    stamp.setActive(false);
    ls.allDogsFoundLabels.emplace_back(stamp);

    SceneObject& first = badge(e, n::slotPart(s, "First Time Badge"), card, "1st try", 32, {0.0f, 1.0f},
                               {95.0f, -40.0f}, {170.0f, 56.0f}, palette::gold, palette::ink);
    first.setActive(false);
    ls.firstTimeBadges.emplace_back(first);

    // The lock darkens the card above and below the level's name and dog
    // count, which stay dark on the light card so that a player can still
    // read which level it is; the padlock sits over the picture and the
    // label takes the place of the energy cost and play button, which a
    // locked slot does not show.
    Image& lockBack = panel(e, n::slotPart(s, "Lock"), card, Vector2(0.5f), Vector2(0.0f), cardSize,
                            Color(0.0f, 0.0f, 0.0f, 0.0f));
    // This panel is fully clear and serves as the holder of the two covers, the label and the
    // padlock, so one setActive switches the whole lock. It spans the card, so it must not take
    // presses.
    lockBack.setRaycastTarget(false);
    SceneObject& lock = lockBack.sceneObject();
    const Color cover = palette::ink.withAlpha(0.75f);
    // The covers leave a band of 115 in the 520 high card, from 215 to 330 below its top. The
    // level's name spans 215 to 271 and the dog count 272 to 328, so both stay clear, while the
    // cost from 329 to 389 falls under the lower cover. Moving either text means changing these
    // heights.
    const float topHeight = 215.0f, bottomHeight = 190.0f;
    PanelLook coverLook;
    // The covers take the card's own corner radius, so that their outer corners do not stick out
    // past the rounded card.
    coverLook.cornerRadius = cardLook().cornerRadius;
    Image& topCover = panel(e, n::slotPart(s, "Lock") + " Top", lock, {0.5f, 1.0f}, {0.0f, -topHeight * 0.5f},
                            {cardSize.x, topHeight}, cover);
    Image& bottomCover = panel(e, n::slotPart(s, "Lock") + " Bottom", lock, {0.5f, 0.0f},
                               {0.0f, bottomHeight * 0.5f}, {cardSize.x, bottomHeight}, cover);
    for (Image* c : {&topCover, &bottomCover}) {
        c->setRaycastTarget(false);
        c->setLook(coverLook);
    }
    Text& lockLabel = label(e, n::slotPart(s, "Lock") + " Label", bottomCover.sceneObject(), "LOCKED",
                            kButtonTextSize, {0.5f, 0.0f}, {0.0f, 60.0f}, {320.0f, 80.0f});
    lockLabel.setColor(Color::white());
    lockLabel.setBold(true);
    lockIcon(e, n::slotPart(s, "Lock Icon"), lock);
    lock.setActive(false);
    ls.levelPadLocks.emplace_back(lock);

    // The coins of this slot's burst, flying to the wallet (wired to the
    // currency bar once it exists).
    SceneObject& burst = element(e, n::slotPart(s, "Coins"), card, Vector2(0.5f), Vector2(0.0f), cardSize);
    // The burst's control holds its five coins, but neither it nor the coins know their target
    // yet. wireCoinBursts fills that in, and has to run before a burst is played.
    CoinZoomControl& zoom = burst.addComponent<CoinZoomControl>();
    for (int c = 0; c < 5; ++c) {
        // The coins start in a zigzag: x runs -80, -40, 0, 40, 80, while y alternates between 0
        // and 40 through c % 2. That keeps the 56 wide coins from hiding one another although they
        // are only 40 apart.
        Image& coin = panel(e, n::slotPart(s, "Coin") + " " + std::to_string(c + 1), burst, Vector2(0.5f),
                            {-80.0f + 40.0f * static_cast<float>(c), 40.0f * static_cast<float>(c % 2)},
                            {56.0f, 56.0f}, Color::rgb8(255, 200, 30));
        coin.setRaycastTarget(false);
        coin.sceneObject().addComponent<CoinsZoom>();
        coin.sceneObject().setActive(false);
        zoom.coinZooms.emplace_back(coin.sceneObject());
    }
    burst.setActive(false);
    ls.coinsTotup.emplace_back(burst);
}

// The toggle of one area: its colour, its name and a bar that marks it chosen.
Toggle& areaToggle(Engine& e, SceneObject& parent, ToggleGroup& group, LevelSelect& ls, int a) {
    // Toggles stand 300 apart and are 280 wide, starting at -750, so six areas end at 750 and the
    // row is centred. The caller stores the returned toggle, while the name and the lock are
    // stored here; all three lists are indexed by area.
    SceneObject& o = element(e, n::areaToggleName(a), parent, {0.5f, 1.0f},
                             {-750.0f + 300.0f * static_cast<float>(a), -240.0f}, {280.0f, 100.0f});
    Image& tab = o.addComponent<Image>();
    tab.setColor(areaColour(a));
    tab.setLook(buttonLook(areaColour(a)));
    Toggle& t = o.addComponent<Toggle>();
    Image& mark = panel(e, n::areaToggleName(a) + " Mark", o, {0.5f, 0.0f}, {0.0f, 10.0f}, {240.0f, 12.0f},
                        Color::white());
    mark.setRaycastTarget(false);
    t.setGraphic(&mark);
    Text& name = label(e, std::string("Area Name ") + areaName(a), o, areaName(a), kButtonTextSize, {0.5f, 0.5f},
                       {0.0f, 8.0f}, {270.0f, 70.0f});
    name.setColor(Color::white());
    name.setBold(true);
    ls.areaNames.emplace_back(name);
    t.setGroup(&group);
    // Choosing an area also turns the group's previous toggle off, and that change is reported as
    // well, so only the switch to on selects an area. The listener holds a Ref and checks it, so a
    // change reported after the level select is gone does nothing.
    t.onValueChanged.addListener([ref = Ref<LevelSelect>(ls), a](bool isOn) {
        if (LevelSelect* l = ref.get())
            if (isOn) l->selectAreaButton(a);
    });
    // A closed area's toggle is covered by its lock: greyed, with the word
    // under the name, and a press on it says what opens the area.
    Button& lock = button(e, n::areaLockName(a), o, std::string(areaName(a)) + "\nLOCKED", Vector2(0.5f), Vector2(0.0f),
                          {280.0f, 100.0f}, palette::disabled,
                          on(ls, [a](LevelSelect& l) { l.explainLockedArea(a); }));
    // The lock's label carries two lines, the area's name and LOCKED, so it gets a smaller size
    // and a box of 260 by 90 to fit inside the 280 by 100 toggle.
    if (Text* lockLabel = lock.sceneObject().getComponentInChildren<Text>()) {
        lockLabel->setFontSize(32);
        lockLabel->setBold(true);
        lockLabel->setColor(palette::ink);
        lockLabel->sceneObject().getComponent<RectTransform>()->setSize({260.0f, 90.0f});
    }
    // The lock covers its toggle exactly, no taller.
    lock.sceneObject().getComponent<RectTransform>()->setSize({280.0f, 100.0f});
    // Locks start hidden, which leaves the toggles open to presses. Showing a lock puts its button
    // over the toggle, so the press explains the area instead of choosing it.
    lock.sceneObject().setActive(false);
    ls.areaLocks.emplace_back(lock.sceneObject());
    return t;
}

// A message popup whose text the level select fills in when it shows it.
Text* messageText(SceneObject& popupRoot, const std::string& name) {
    // Finds the popup's body text by the name messagePopup gives it, the popup's name followed by
    // " Text". The search includes inactive objects, since a popup is normally hidden. It gives
    // null when no text matches, and callers then leave their reference unset.
    for (Text* t : popupRoot.getComponentsInChildren<Text>(true))
        if (t->sceneObject().name() == name + " Text") return t;
    return nullptr;
}

// Builds the screen, its camera and the area dogs, and fills in both the LevelSelect and the
// ScreenTransitions that fades it against the menu. The menu must be built first, because its two
// canvas groups are looked up here. The coin bursts are still without a target on return.
LevelSelect& buildLevelSelect(Engine& e, SceneObject& canvas, SceneObject& menu, FrontEndControl& fec) {
    SceneObject& screen = filler(e, n::kLevelSelectScreen, canvas);
    screen.addComponent<Image>().setColor(palette::panel.withAlpha(0.96f));
    screen.addComponent<CanvasGroup>();
    ScreenTransitions& transition = screen.addComponent<ScreenTransitions>();
    // The main menu is hidden, not merely covered, while the level select is
    // on: nothing of it shows through the backdrop.
    if (CanvasGroup* menuGroup = menu.getComponent<CanvasGroup>()) transition.mainMenu = *menuGroup;
    // Both steps are checked, so a missing title or canvas group leaves zarboImage unset and the
    // rest of the screen is still built.
    if (Transform* title = menu.transform().find("Game Title"))
        if (CanvasGroup* titleGroup = title->sceneObject().getComponent<CanvasGroup>())
            transition.zarboImage = *titleGroup;
    LevelSelect& ls = screen.addComponent<LevelSelect>();
    ls.fec = fec;
    fec.levelSelect = ls;
    fec.levelSelectTransition = transition;
    // The dog counts per level and the list of built levels are copied in, so the level select
    // works from its own data and not from the content tables.
    ls.numberOfDogsToFindPerLevel.assign(kDogsPerLevel.begin(), kDogsPerLevel.end());
    ls.levelsBuilt = builtLevels();
    ls.thump = screen.addComponent<AudioSource>();
    ls.thump->setClip(AudioClip::tone("Stamp Thump", 0.2f, 110.0f, 0.5f));

    ls.levelName = heading(e, n::kLevelSelectTitle, screen, "", {0.5f, 1.0f}, {-310.0f, -100.0f}, {500.0f, 90.0f});

    ToggleGroup& group = screen.addComponent<ToggleGroup>();
    // The areas are added in order from 0, which makes the index in areaSelectToggles the area
    // number. They share one ToggleGroup so that choosing one clears the others.
    for (int a = 0; a < names::kAreaCount; ++a) ls.areaSelectToggles.emplace_back(areaToggle(e, screen, group, ls, a));

    // The slots sit in one fade area, which fades when a level button picks
    // another level.
    SceneObject& slots = filler(e, "Level Slots", screen);
    // Only the slots lie under this group, so the area toggles, the book and the bottom row stay
    // fully visible while the slots fade.
    ls.levelSelectFadeArea = slots.addComponent<CanvasGroup>();
    // One looks object serves the stamp, play button and sticker count controllers. The five
    // stamps share one controller, and so do the play buttons; each animator keeps its own state
    // and time.
    auto looks = std::make_shared<LevelSelectLooks>();
    const AnimatorControllerPtr stampLooks =
        looksController("Stamp", {levelSelectStates::kStampCompleted, levelSelectStates::kStamp}, looks);
    const AnimatorControllerPtr playLooks = looksController("Play Button", {LevelSelectLooks::kPulseState}, looks);
    for (int s = 0; s < names::kLevelsPerArea; ++s) buildSlot(e, slots, ls, s, stampLooks, playLooks);

    // Along the bottom: the sticker book, the area's sticker count, the
    // results and the play button of the chosen level. The book's shadow
    // lies under it, and stands in for it, greyed, until level 4.
    // The stand-in lies exactly under the button, its label where the
    // button's is, so that while the button fades in the two read as one.
    const Vector2 bookAt{-770.0f, 130.0f};
    const Vector2 bookSize{340.0f, kMinTouch};
    SceneObject& shadow = badge(e, "Level Select Sticker Book Shadow", screen, "Sticker book", kBodySize,
                                {0.5f, 0.0f}, bookAt, bookSize, palette::disabled, palette::ink);
    ls.stickerBookShadow = shadow;
    Button& book = button(e, n::kLevelSelectStickerBook, screen, "Sticker book", {0.5f, 0.0f}, bookAt, bookSize,
                          palette::button, {});
    // The button's usual text size does not fit "Sticker book" on one line.
    if (Text* bookLabel = book.sceneObject().getComponentInChildren<Text>()) {
        bookLabel->setFontSize(kBodySize);
        bookLabel->setBold(true);
    }
    // The book starts fully transparent over its greyed shadow, so at first only the shadow is
    // seen. Raising the alpha turns one into the other without anything moving.
    book.sceneObject().addComponent<CanvasGroup>().setAlpha(0.0f);
    ls.stickerBook = book.sceneObject();
    SceneObject& black = badge(e, "Level Select Sticker Book Black", screen, "Sticker book", kBodySize,
                               {0.5f, 0.0f}, bookAt, bookSize, palette::ink, Color::white());
    // A dark copy of the book with the same place and size, hidden at first. All three versions
    // use bookAt and bookSize, so changing those moves them together.
    black.setActive(false);
    ls.stickerBookBlack = black;
    SceneObject& dot = badge(e, "Level Select Sticker Notification", screen, "!", 32, {0.5f, 0.0f},
                             {-620.0f, 180.0f}, {50.0f, 50.0f}, palette::mark, Color::white());
    dot.setActive(false);
    ls.stickerNotification = dot;
    // The first-use hint: a finger comes down from above and taps the
    // button's top edge, clear of its label, and a ring spreads from under
    // its tip at each tap.
    const Vector2 tapAt{-690.0f, 185.0f};
    Image& ring = panel(e, "Sticker Book Tap Point", screen, {0.5f, 0.0f}, tapAt, {84.0f, 84.0f}, Color::white());
    ring.setSprite(tapRingPicture());
    ring.setRaycastTarget(false);
    SceneObject& tapPoint = ring.sceneObject();
    // The holder turns the upward-pointing finger over; the finger dips about its tip.
    SceneObject& finger = element(e, "Sticker Book Finger", screen, {0.5f, 0.0f}, tapAt, {10.0f, 10.0f});
    // The picture points up, so the holder is turned by 180 degrees to make it point down. The
    // turn is on the holder and not on the hand, which leaves the hand's own rotation free for the
    // tapping.
    finger.transform().setLocalEulerAngles({0.0f, 0.0f, 180.0f});
    Image& hand = panel(e, "Sticker Book Finger Hand", finger, Vector2(0.5f), Vector2(0.0f), {96.0f, 96.0f},
                        Color::white());
    hand.setSprite(fingerPicture());
    hand.setRaycastTarget(false);
    // The top middle of the hand is the fingertip in the unturned picture. With the pivot there,
    // the tip stays on the tap point while the hand turns about it.
    if (auto* r = hand.sceneObject().getComponent<RectTransform>()) r->setPivot({0.5f, 1.0f});
    hand.sceneObject().addComponent<FingerTap>().tapPoint = ring;
    SceneObject& hint = label(e, "Sticker Book Hint", screen, "Open your sticker book!", 32, {0.5f, 0.0f},
                              {-400.0f, 235.0f}, {420.0f, 50.0f})
                            .sceneObject();
    // Finger, ring and hint are one lesson and start hidden together. The level select holds the
    // three separately, so it has to switch all of them.
    for (SceneObject* o : {&finger, &tapPoint, &hint}) o->setActive(false);
    ls.stickerBookFinger = finger;
    ls.stickerBookTapPoint = tapPoint;
    ls.stickerBookTutorial = hint;

    const auto stickerLooks = looksController(
        "Sticker Count", {levelSelectStates::kStickerCountIn, levelSelectStates::kStickerCountOut}, looks);
    // The areas' sticker counts all lie in the same place, each tinted with its area's colour, so
    // only one may be on at a time. Area 0 is the one shown at the start.
    for (int a = 0; a < names::kAreaCount; ++a) {
        Image& stats = panel(e, std::string("Sticker Count ") + areaName(a), screen, {0.5f, 0.0f},
                             {-430.0f, 130.0f}, {300.0f, 120.0f}, areaColour(a).withAlpha(0.35f));
        stats.setRaycastTarget(false);
        stats.setLook(pillLook(48.0f));
        label(e, std::string("Sticker Count Label ") + areaName(a), stats.sceneObject(), "Stickers", 32,
              {0.5f, 1.0f}, {0.0f, -28.0f}, {280.0f, 46.0f});
        ls.stickerCounts.emplace_back(label(e, std::string("Sticker Count Value ") + areaName(a), stats.sceneObject(),
                                            "0/12", kButtonTextSize, {0.5f, 0.0f}, {0.0f, 38.0f}, {280.0f, 62.0f}));
        ls.stickerCounts.back()->setBold(true);
        stats.sceneObject().addComponent<Animator>(stickerLooks);
        stats.sceneObject().setActive(a == 0);
        ls.stickerStats.emplace_back(stats.sceneObject());
    }

    // The bottom row is laid out from the middle: the book covers -940 to -600, the sticker count
    // -580 to -280, these results -260 to 300 and the play button 360 to 760. Widening one of them
    // soon runs into its neighbour, as the first gaps are only 20.
    Image& results = panel(e, n::kResultsPanel, screen, {0.5f, 0.0f}, {20.0f, 130.0f}, {560.0f, 150.0f},
                           palette::quiet.withAlpha(0.3f));
    results.setRaycastTarget(false);
    results.setLook(pillLook(48.0f));
    SceneObject& r = results.sceneObject();
    label(e, "Results Stickers Label", r, "Stickers found", 36, {0.0f, 0.5f}, {180.0f, 36.0f}, {330.0f, 56.0f},
          TextAnchor::MiddleLeft);
    ls.stickersLevelUI = label(e, "Results Stickers", r, "0/12", kBodySize, {1.0f, 0.5f}, {-100.0f, 36.0f},
                               {180.0f, 56.0f}, TextAnchor::MiddleRight);
    label(e, "Results Coins Label", r, "Coins earned", 36, {0.0f, 0.5f}, {180.0f, -36.0f}, {330.0f, 56.0f},
          TextAnchor::MiddleLeft);
    ls.coinsLevelUI = label(e, "Results Coins", r, "0", kBodySize, {1.0f, 0.5f}, {-100.0f, -36.0f},
                            {180.0f, 56.0f}, TextAnchor::MiddleRight);
    ls.stickersLevelUI->setBold(true);
    ls.coinsLevelUI->setBold(true);

    // Unlike the PLAY buttons on the cards this one names no slot, so it depends on the level
    // select knowing which level is chosen.
    Button& playChosen = button(e, n::kPlayLevelButton, screen, "PLAY LEVEL", {0.5f, 0.0f}, {560.0f, 130.0f},
                                {400.0f, 130.0f}, palette::accept,
                                on(ls, [](LevelSelect& l) { l.playChosenLevel(); }));
    ls.playButton = playChosen.sceneObject();

    Button& home = iconButton(e, n::kHomeButton, screen, Icon::Back, {0.0f, 1.0f}, {110.0f, -100.0f}, 140.0f,
                              on(fec, [](FrontEndControl& f) { f.exitLevelSelect(); }));
    // The home button gets a CanvasGroup of its own for the transition, while the controller keeps
    // the object itself. Both refer to the same button.
    transition.homeButton = home.sceneObject().addComponent<CanvasGroup>();
    fec.homeButton = home.sceneObject();

    // The area dogs stand in front of the level select's own camera, away
    // from the area backgrounds. That camera draws them into a window of the
    // screen, bottom right under the slots beside the play button, above the
    // screen's backdrop.
    SceneObject& dogAnchor = element(e, "Area Dog Position", screen, {1.0f, 0.0f}, {-165.0f, 215.0f}, {10.0f, 10.0f});
    ls.dogPosition = dogAnchor;
    SceneObject& cameraObject = e.createObject("Level Select Camera");
    // The camera stands at a height of 100, far above the area cameras at 2 and the title camera
    // at 50, so that none of their surroundings come into this view.
    cameraObject.transform().setPosition({0.0f, 100.0f, 0.0f});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setDepth(1.0f);
    camera.setBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));  // clear around the dog
    cameraObject.setActive(false);
    ls.levelSelectCamera = camera;
    // The transition holds the camera's object and the level select holds the camera component.
    // The object starts off, so the dog view costs nothing until the level select is on.
    transition.levelSelectCamera = cameraObject;
    Image& window = panel(e, "Area Dog Window", screen, {1.0f, 0.0f}, {-95.0f, 160.0f}, {170.0f, 200.0f},
                          Color::white());
    window.setRaycastTarget(false);
    CameraWindow& view = window.sceneObject().addComponent<CameraWindow>();
    // The window image is where the picture appears and the camera is what fills it; both must be
    // set for the view to work. The image ignores presses so that it does not block what lies near
    // the play button.
    view.window = window;
    view.camera = camera;
    view.screenFieldOfView = 53.1f;
    // Each area's dog in its own coat, at ease in its own way.
    constexpr int kAreaDogActions[names::kAreaCount] = {1, 0, 4, 2, 1, 0};
    for (int a = 0; a < names::kAreaCount; ++a) {
        DogLook look = dogLook(a);
        look.size = 0.25f;
        DogParts dog = buildDog(e, std::string("Area Dog ") + areaName(a), look);
        dog.root->transform().setEulerAngles({0.0f, 200.0f, 0.0f});
        // The action number is taken by area from the table above, so the table needs one entry
        // for each area in the same order. The dog is switched off only after its animator has
        // been given the number.
        if (auto* animator = dog.root->getComponent<Animator>())
            animator->setInteger(dogAnimation::kActionType, kAreaDogActions[a]);
        dog.root->setActive(false);
        ls.areaDogs.emplace_back(*dog.root);
    }

    // The two replay messages have fixed texts. The area-locked and coming-soon popups below are
    // made with an empty body, and the level select keeps their Text so it can write the reason
    // when it shows them.
    ls.message_noreplay_lv1lv2 =
        messagePopup(e, n::kNoReplayTutorialMessage, canvas, "Not yet!",
                     "Levels 1 and 2 can be played again\nonce the officer's lessons are done.");
    ls.message_noreplay_alldogsfound = messagePopup(e, n::kNoReplayAllFoundMessage, canvas, "All found!",
                                                    "Every dog and every sticker\nof this area is found already.");
    SceneObject& areaLocked = messagePopup(e, n::kAreaLockedMessage, canvas, "Not open yet", "");
    ls.message_arealocked = areaLocked;
    if (Text* t = messageText(areaLocked, n::kAreaLockedMessage)) ls.areaLockedText = *t;
    SceneObject& comingSoon = messagePopup(e, n::kComingSoonMessage, canvas, "Coming soon", "");
    ls.message_comingsoon = comingSoon;
    if (Text* t = messageText(comingSoon, n::kComingSoonMessage)) ls.comingSoonText = *t;
    // The screen is switched off last, when all its parts are built and wired. Opening it is left
    // to the controller and the transition.
    screen.setActive(false);
    return ls;
}

// The coin bursts fly to the coin counter of the currency bar, which pulses.
void wireCoinBursts(LevelSelect& ls, SceneObject& coinCounter) {
    // Gives each burst the counter that pulses, and each of its coins the place to fly to. It runs
    // once the currency bar exists, and steps over empty references or objects without the
    // expected component.
    for (auto& burst : ls.coinsTotup)
        if (CoinZoomControl* zoom = burst ? burst->getComponent<CoinZoomControl>() : nullptr) {
            zoom->mainUICoin = coinCounter;
            for (auto& coin : zoom->coinZooms)
                if (CoinsZoom* c = coin ? coin->getComponent<CoinsZoom>() : nullptr) c->endPos = coinCounter;
        }
}

// Returns the panel's privacy button, which opens the privacy information.
Button& buildSettings(Engine& e, SceneObject& canvas, SceneObject& menu, FrontEndControl& fec) {
    // popup() returns the card that holds the contents. The card's parent is the whole panel,
    // which is what gets shown, hidden and closed; switching off the card alone would leave the
    // rest of the panel on the screen. The other popups here follow the same pattern.
    SceneObject& card = popup(e, n::kSettingsPanel, canvas, {1800.0f, 960.0f});
    SceneObject& settings = card.transform().parent()->sceneObject();
    heading(e, "Settings Title", card, "Settings", {0.5f, 1.0f}, {0.0f, -70.0f}, {900.0f, 90.0f});
    // A row pairs a switch with the controller method it calls and the controller field that keeps
    // the toggle, both as member pointers. Adding a switch therefore takes one more entry in the
    // table, not another block of wiring.
    struct Row {
        const char* name;
        const char* text;
        void (FrontEndControl::*flip)();
        Ref<Toggle> FrontEndControl::*field;
    };
    // Every row is a switch the player can flip. Nothing in the game keeps
    // statistics behind a switch, so the panel has no statistics row.
    const Row rows[] = {
        {n::kSoundToggle, "Sound and music", &FrontEndControl::setSoundOnOff, &FrontEndControl::soundOnOffToggle},
        {n::kVibrationToggle, "Vibration", &FrontEndControl::setVibrationOnOff, &FrontEndControl::vibrationsOnOffToggle},
        {n::kNotificationsToggle, "Notifications", &FrontEndControl::setNotificationsOnOff,
         &FrontEndControl::notificationsOnOffToggle},
        {n::kPrivacyToggle, "Privacy reporting", &FrontEndControl::setPrivacy, &FrontEndControl::privacyReporting},
    };
    // Rows go down by 120 from 200, so the four switches stand at 200, 80, -40 and -160. A fifth
    // would land at -280, above the privacy button at the card's foot.
    float y = 200.0f;
    for (const Row& row : rows) {
        Toggle& t = toggle(e, row.name, card, row.text, {0.5f, 0.5f}, {-820.0f, y});
        // The method pointer is copied because the handler outlives the local table of rows. The
        // toggle's new value is not passed on: the controller's method takes no argument and must
        // work out the new setting by itself.
        auto flip = row.flip;
        t.onValueChanged.addListener([ref = Ref<FrontEndControl>(fec), flip](bool) {
            if (FrontEndControl* f = ref.get()) (f->*flip)();
        });
        fec.*(row.field) = t;
        y -= 120.0f;
    }
    // Beside the switches: the text size, the quality, reduced motion and
    // high contrast.
    buildComfortRows(e, card, {0.0f, 300.0f});
    // The button is built without a handler, since the privacy information panel it opens does not
    // exist yet. It is returned so that buildPrivacy can add the handler.
    Button& privacy = button(e, n::kSettingsPrivacyButton, card, "Privacy", {0.0f, 0.0f}, {250.0f, 90.0f},
                             {380.0f, 110.0f}, palette::quiet, {});
    // Closed as a phone game's panels are: the cross in its top corner.
    iconButton(e, n::kSettingsCloseButton, card, Icon::Close, {1.0f, 1.0f}, {-100.0f, -100.0f}, 140.0f,
               hide(settings));
    iconButton(e, n::kSettingsButton, menu, Icon::Settings, {0.0f, 1.0f}, {110.0f, -100.0f}, 140.0f, show(settings));
    settings.setActive(false);
    return privacy;
}

// Builds the how-to-play panel that the controller knows as its tutorial. The menu's Help button
// shows it through that field.
void buildHelp(Engine& e, SceneObject& canvas, FrontEndControl& fec) {
    SceneObject& card = popup(e, n::kHelpPanel, canvas, {1300.0f, 760.0f});
    SceneObject& help = card.transform().parent()->sceneObject();
    heading(e, "Help Title", card, "How to play", {0.5f, 1.0f}, {0.0f, -70.0f}, {1200.0f, 90.0f});
    label(e, "Help Text", card,
          "Drag to look around each scene,\n"
          "and tap the lost dogs you spot.\n"
          "Pinch, or press the glass button,\n"
          "to look through the magnifying glass.\n"
          "A hint flies the camera to a hidden dog.\n"
          "Starting a level costs energy, which refills\n"
          "one point every 20 minutes.",
          kBodySize, {0.5f, 0.5f}, {0.0f, 20.0f}, {1200.0f, 400.0f});
    // Closing goes through the controller and not through a plain hide(), because the Help button
    // also switched the play panel off. Hiding this popup alone would leave the menu without its
    // play panel.
    button(e, n::kHelpDismissButton, card, "GOT IT", {0.5f, 0.0f}, {0.0f, 90.0f}, {360.0f, 110.0f}, palette::accept,
           on(fec, [](FrontEndControl& f) { f.dismissTutorial(); }));
    help.setActive(false);
    fec.tutorial = help;
}

// Makes one welcome popup for each area, stored so that the index in areaWelcomes is the area
// number. `pictures` may be null, and the drawn pictures are then used.
void buildAreaWelcomes(Engine& e, SceneObject& canvas, FrontEndControl& fec, services::PlacePictures* pictures) {
    for (int a = 0; a < names::kAreaCount; ++a) {
        const std::string name = n::welcomeName(a);
        SceneObject& card = popup(e, name, canvas, {1100.0f, 860.0f});
        SceneObject& welcome = card.transform().parent()->sceneObject();
        heading(e, name + " Title", card, std::string("Welcome to ") + areaName(a) + "!", {0.5f, 1.0f},
                {0.0f, -80.0f}, {1000.0f, 90.0f});
        // A wide view of the area under its title.
        Image& picture = panel(e, name + " Picture", card, {0.5f, 1.0f}, {0.0f, -290.0f},
                               {static_cast<float>(kAreaPictureWidth), static_cast<float>(kAreaPictureHeight)},
                               Color::white());
        picture.setSprite(areaPicture(a, pictures));
        picture.setRaycastTarget(false);
        label(e, name + " Text", card, "Five new levels to explore,\nand 3 energy to start you off.", kBodySize,
              {0.5f, 0.0f}, {0.0f, 270.0f}, {960.0f, 140.0f});
        // CONTINUE has two handlers: one hides this popup and the other tells the controller that
        // the welcome was dismissed. The back key presses this same button, so both happen that
        // way too.
        Button& next = button(e, name + " Continue Button", card, "CONTINUE", {0.5f, 0.0f}, {0.0f, 90.0f},
                              {400.0f, 110.0f}, palette::accept, hide(welcome));
        next.onClick.addListener(on(fec, [](FrontEndControl& f) { f.dismissAreaWelcomeScreen(); }));
        welcome.setActive(false);
        fec.areaWelcomes.emplace_back(welcome);
    }
}

// The game's own privacy policy, carried in the build, over both privacy
// panels.
void buildPolicyInFull(Engine& e, SceneObject& canvas, FrontEndControl& fec) {
    SceneObject& card = popup(e, n::kPrivacyPolicyInFull, canvas, {1640.0f, 1000.0f});
    SceneObject& panelObject = card.transform().parent()->sceneObject();
    heading(e, "Privacy Policy In Full Title", card, "Privacy policy", {0.5f, 1.0f}, {0.0f, -65.0f},
          {1500.0f, 80.0f});
    // The text is copied into a string so that it can be replaced. When the build carries none,
    // the error goes to the log and a single sentence is shown, so the panel is never blank for
    // the player.
    std::string text(privacyPolicyText());
    if (text.empty()) {
        e.log().error("Front end: the build carries no privacy policy text");
        text = "Where's Zarbo keeps your progress on this device and sends none of it anywhere.";
    }
    // The text's own line breaks lay it out.
    label(e, n::kPrivacyPolicyInFullText, card, text, 34, {0.5f, 0.5f}, {0.0f, 14.0f}, {1520.0f, 736.0f},
          TextAnchor::MiddleLeft);
    button(e, n::kPrivacyPolicyInFullBackButton, card, "BACK", {0.5f, 0.0f}, {0.0f, 76.0f}, {360.0f, kMinTouch},
           palette::button, hide(panelObject));
    panelObject.setActive(false);
    fec.privacyPolicyText = panelObject;
}

// The back key's question on the menu: yes quits the game, no stays.
void buildQuitQuestion(Engine& e, SceneObject& canvas, FrontEndControl& fec) {
    SceneObject& card = popup(e, n::kQuitQuestion, canvas, {1000.0f, 520.0f});
    SceneObject& question = card.transform().parent()->sceneObject();
    heading(e, "Quit Question Title", card, "Quit the game?", {0.5f, 1.0f}, {0.0f, -80.0f},
          {900.0f, 90.0f});
    label(e, "Quit Question Text", card, "Your progress is saved.", kBodySize, {0.5f, 0.5f}, {0.0f, 20.0f},
          {900.0f, 80.0f});
    button(e, n::kQuitYesButton, card, "QUIT", {0.5f, 0.0f}, {-220.0f, 90.0f}, {340.0f, 110.0f}, palette::button,
           on(fec, [](FrontEndControl& f) { f.quitGame(); }));
    button(e, n::kQuitNoButton, card, "PLAY ON", {0.5f, 0.0f}, {220.0f, 90.0f}, {340.0f, 110.0f}, palette::accept,
           on(fec, [](FrontEndControl& f) { f.stayInGame(); }));
    // The question starts hidden. Its two answers both go through the controller, which holds the
    // panel and so can also close it when the player stays.
    question.setActive(false);
    fec.quitQuestion = question;
}

// What the back key closes on the front end's canvas: each panel with the
// button that closes it (the back key presses that button). The quit
// question, the privacy policy and the store's canvas the front-end
// controller knows by themselves.
void wireBackKey(SceneObject& canvas, FrontEndControl& fec) {
    // Pairs a panel's name with the name of its closing button. Message popups name that button
    // after themselves with " Close Button" added, while the others use names given where they are
    // built. Since these are plain strings, a renamed button still compiles and shows up only as
    // the warning below.
    std::vector<std::pair<std::string, std::string>> panels = {
        {n::kPrivacyPolicyInFull, n::kPrivacyPolicyInFullBackButton},
        {n::kPrivacyInfo, n::kPrivacyInfoBackButton},
        {names::kPurchaseSuccessfulName, std::string(names::kPurchaseSuccessfulName) + " Close Button"},
        {"Rate Us Popup", "Rate Us Later Button"},
        {n::kHelpPanel, n::kHelpDismissButton},
        {n::kSettingsPanel, n::kSettingsCloseButton},
        {n::kNoReplayTutorialMessage, std::string(n::kNoReplayTutorialMessage) + " Close Button"},
        {n::kNoReplayAllFoundMessage, std::string(n::kNoReplayAllFoundMessage) + " Close Button"},
        {n::kAreaLockedMessage, std::string(n::kAreaLockedMessage) + " Close Button"},
        {n::kComingSoonMessage, std::string(n::kComingSoonMessage) + " Close Button"},
    };
    for (int a = 0; a < names::kAreaCount; ++a)
        panels.emplace_back(n::welcomeName(a), n::welcomeName(a) + " Continue Button");
    // Looks each panel up under the canvas and searches its buttons, including those of hidden
    // panels. This works only for panels already built, so the call has to follow theirs. The
    // controller's list keeps the order of the table, with the area welcomes at the end.
    for (const auto& [panelName, closeName] : panels) {
        Transform* panelTransform = canvas.transform().find(panelName);
        Button* close = nullptr;
        if (panelTransform)
            for (Button* b : panelTransform->sceneObject().getComponentsInChildren<Button>(true))
                if (b->sceneObject().name() == closeName) close = b;
        // A missing panel or button is logged and left out, and the rest are still wired. The
        // controller therefore never gets an entry with only one of the two.
        if (!panelTransform || !close) {
            canvas.engine().log().warning("Front end: the back key cannot close \"" + panelName + "\"");
            continue;
        }
        fec.backPanels.push_back({Ref<SceneObject>(panelTransform->sceneObject()), Ref<Button>(*close)});
    }
}

// Builds the policy the player is asked to accept and the information panel reached from the
// settings. The full policy text is built after both, so that it comes over them on the canvas.
void buildPrivacy(Engine& e, SceneObject& canvas, Button& settingsPrivacy, FrontEndControl& fec) {
    SceneObject& policyCard = popup(e, n::kPrivacyPolicy, canvas, {1300.0f, 760.0f});
    SceneObject& policy = policyCard.transform().parent()->sceneObject();
    heading(e, "Privacy Policy Title", policyCard, "Privacy policy", {0.5f, 1.0f}, {0.0f, -70.0f},
          {1200.0f, 90.0f});
    label(e, "Privacy Policy Text", policyCard,
          "Where's Zarbo keeps your progress on this device\n"
          "and sends none of it anywhere.\n"
          "READ MORE shows the whole policy;\n"
          "please accept it before you play.",
          kBodySize, {0.5f, 0.5f}, {0.0f, 40.0f}, {1200.0f, 300.0f});

    SceneObject& infoCard = popup(e, n::kPrivacyInfo, canvas, {1300.0f, 960.0f});
    SceneObject& info = infoCard.transform().parent()->sceneObject();
    heading(e, "Privacy Info Title", infoCard, "Privacy information", {0.5f, 1.0f}, {0.0f, -70.0f},
          {1200.0f, 90.0f});
    // A page pairs a button's name and text with the controller method it calls, so the loop below
    // can build them all alike.
    struct Page {
        const char* name;
        const char* text;
        void (FrontEndControl::*open)();
    };
    const Page pages[] = {
        {n::kMakerPrivacyButton, "Where's Zarbo", &FrontEndControl::tevanorPP},
        {n::kAttributionPrivacyButton, "Attribution service", &FrontEndControl::appsFlyerPP},
        {n::kAnalyticsPrivacyButton, "Analytics service", &FrontEndControl::gaPrivacy},
        {n::kSocialPrivacyButton, "Social network", &FrontEndControl::fbPrivacy},
    };
    float y = 250.0f;
    for (const Page& page : pages) {
        // The method pointer is copied for the handler, as the table of pages ends with this
        // function. The buttons go down by 130 from 250 to -140, which leaves room for the note at
        // -265.
        auto open = page.open;
        button(e, page.name, infoCard, page.text, {0.5f, 0.5f}, {0.0f, y}, {800.0f, 110.0f}, palette::quiet,
               on(fec, [open](FrontEndControl& f) { (f.*open)(); }));
        y -= 130.0f;
    }
    // The outside services' buttons answer here: this build uses none.
    fec.privacyServicesNote =
        label(e, n::kPrivacyServicesNote, infoCard, "", 36, {0.5f, 0.5f}, {0.0f, -265.0f}, {1200.0f, 70.0f});
    button(e, n::kPrivacyInfoBackButton, infoCard, "BACK", {0.5f, 0.0f}, {0.0f, 90.0f}, {360.0f, 110.0f},
           palette::button, hide(info));

    buildPolicyInFull(e, canvas, fec);
    button(e, n::kReadPrivacyButton, policyCard, "READ MORE", {0.0f, 0.0f}, {330.0f, 100.0f}, {440.0f, 120.0f},
           palette::quiet, on(fec, [](FrontEndControl& f) { f.tevanorPP(); }));
    button(e, n::kAcceptPrivacyButton, policyCard, "ACCEPT", {1.0f, 0.0f}, {-330.0f, 100.0f}, {440.0f, 120.0f},
           palette::accept, on(fec, [](FrontEndControl& f) { f.ppRead(); }));
    // This completes the settings button that was built without a handler. The settings panel
    // stays open underneath, so BACK on the information panel returns to it.
    settingsPrivacy.onClick.addListener(show(info));

    // Only the information panel is switched off here; the policy panel keeps the state in which
    // popup() made it.
    info.setActive(false);
    fec.privacyPolicy = policy;
    fec.privacyInfo = info;
}

// The title sequence: the title dogs run across in front of a camera of
// their own, while a cover on its own canvas takes every press; then the
// front end's background comes on, the cover fades away and the interface
// appears. `titleIntro` is the cover's canvas, which the front-end
// controller shows when the sequence plays.
void buildTitleIntro(Engine& e, SceneObject& canvas, FrontEndControl& fec, bool withTitle) {
    // The canvas is made even when there is no title sequence, because the layout for screen
    // shapes dereferences fec.titleIntro. Without a title it stays empty and hidden. Its number is
    // 5 against the front-end canvas's 0, which puts it on top.
    SceneObject& intro = makeCanvas(e, "Title Intro", 5);
    intro.setActive(false);
    fec.titleIntro = intro;
    if (!withTitle) return;

    SceneObject& guardObject = e.createObject("Title Sequence Guard");
    TitleSequenceGuard& guard = guardObject.addComponent<TitleSequenceGuard>();
    // The guard counts the sequence as playing while the cover's canvas is active. The captured
    // Ref is tested first, so the answer is simply no once the canvas is gone.
    guard.playing = [shown = Ref<SceneObject>(intro)] { return shown && shown->activeInHierarchy(); };
    SceneObject& cameraObject = e.createObject("Title Camera");
    guard.parts = {Ref<SceneObject>(cameraObject)};
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0.0f, 50.0f, 0.0f});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setDepth(2.0f);
    const Color sky = Color::rgb8(150, 200, 240);
    camera.setBackgroundColor(sky);
    SceneObject& group = e.createObject("Title Sequence", &cameraObject.transform());
    // The pack is a child of the camera, 4 ahead and 0.7 below its centre, and the background quad
    // is 8 ahead, behind the dogs. As both hang from the camera, switching that one object off
    // removes the whole stage.
    group.transform().setLocalPosition({0.0f, -0.7f, 4.0f});
    TitleDogControl& tdc = buildTitlePack(e, group.transform(), false);
    fec.titleDog = tdc;
    tdc.fec = fec;
    tdc.titleCamera = cameraObject;
    SceneObject& background = e.createObject("Title Background", &cameraObject.transform());
    background.transform().setLocalPosition({0.0f, 0.0f, 8.0f});
    // The quad is unlit and has the same colour as the camera's clear colour, so the scene's light
    // does not tint it and no edge shows where the quad ends.
    background.addComponent<MeshRenderer>(primitives::quad({40.0f, 24.0f}),
                                          Material::create("Title Background", sky, ShaderKind::Unlit));
    tdc.backgroundGraphic = background;

    // While the dogs run, the interface is hidden and the cover takes every
    // press; the cover then fades away over the menu.
    tdc.frontEndUI = canvas.addComponent<CanvasGroup>();
    Image& mask = filler(e, "Title Mask", intro).addComponent<Image>();
    // The mask is fully transparent but still takes presses, which is its purpose: nothing under
    // it can be pressed during the run. The game's name is its child, so it disappears together
    // with the mask.
    mask.setColor(Color::white().withAlpha(0.0f));
    tdc.frontEndMask = mask.sceneObject();
    Image& cover = filler(e, "Title Fade Up", intro).addComponent<Image>();
    cover.setColor(sky);
    // The cover lets presses through, so the menu can already be used while the cover fades. It
    // starts off and is switched on when the run is over.
    cover.setRaycastTarget(false);
    cover.sceneObject().addComponent<FrontEndIntroFade>();
    cover.sceneObject().setActive(false);
    tdc.frontEndIntroFadeUp = cover.sceneObject();
    title(e, "Title Name", mask.sceneObject(), "WHERE'S ZARBO?", {0.5f, 1.0f}, {0.0f, -200.0f},
          {1400.0f, 120.0f});
}

}  // namespace

void buildFrontEndScene(Engine& e, const FrontEndConfig& config) {
    SceneObject& control = e.createObject(names::kFrontEndControlName);
    control.setTag(names::kFrontEndControlTag);
    FrontEndControl& fec = control.addComponent<FrontEndControl>();
    fec.TESTBUILD = config.testBuild;
    fec.resetLevels = config.resetLevels;
    fec.titleOn = config.title;
    fec.timeServer = config.timeServer;
    fec.analytics = config.analytics;
    fec.social = config.social;
    fec.purchases = config.purchases;
    fec.restorePurchases = config.restorePurchases;
    // One picture for each level of the whole game, in level order, so a level's number is its
    // index. The renderer's picture service may be unset, which passes null on.
    for (int level = 0; level < names::kLevelCount; ++level)
        fec.levelImages.push_back(levelPicture(level, config.pictures.get()));

    // The dogs of the title and of the area views stand in the City's sun.
    addSceneLight(e, areaLight(0), 0.0f);
    buildAreaCameras(e, fec);
    buildAudio(e, fec);

    SceneObject& canvas = makeCanvas(e, n::kCanvas, 0);
    fec.canvas = canvas;
    SceneObject& menu = buildMainMenu(e, canvas, fec);
    LevelSelect& levelSelect = buildLevelSelect(e, canvas, menu, fec);
    // The currency bar is built as the argument, so it exists before wireCoinBursts runs, and its
    // returned coin counter becomes the target of the bursts. The level select has to be built
    // before this line.
    wireCoinBursts(levelSelect, buildCurrencyBar(e, canvas, fec));
    Button& settingsPrivacy = buildSettings(e, canvas, menu, fec);
    buildHelp(e, canvas, fec);
    buildAreaWelcomes(e, canvas, fec, config.pictures.get());

    buildStickerBook(e, canvas, fec, config);

    SceneObject& rateCard = popup(e, "Rate Us Popup", canvas, {1000.0f, 560.0f});
    SceneObject& rate = rateCard.transform().parent()->sceneObject();
    heading(e, "Rate Us Title", rateCard, "Enjoying Where's Zarbo?", {0.5f, 1.0f}, {0.0f, -80.0f},
          {900.0f, 90.0f});
    label(e, "Rate Us Text", rateCard, "Would you rate the game in the store?", kBodySize, {0.5f, 0.5f},
          {0.0f, 30.0f}, {900.0f, 120.0f});
    RateUs& rateUs = rate.addComponent<RateUs>();
    rateUs.game = fec;
    rateUs.storePageUrl = config.storePageUrl;
    // Never and later leave the prompt to the scene to close.
    button(e, "Rate Us Rate Button", rateCard, "RATE", {0.5f, 0.0f}, {-320.0f, 90.0f}, {280.0f, 110.0f},
           palette::accept, on(rateUs, [](RateUs& r) { r.Pressed_RateUs(); }));
    Button& never = button(e, "Rate Us Never Button", rateCard, "NEVER", {0.5f, 0.0f}, {0.0f, 90.0f},
                           {280.0f, 110.0f}, palette::quiet, on(rateUs, [](RateUs& r) { r.Pressed_Never(); }));
    // The second handler hides the whole prompt, since RateUs leaves that to the scene. The RATE
    // button has no such handler. "Rate Us Later Button" below is also the button the back key
    // presses.
    never.onClick.addListener(hide(rate));
    Button& later = button(e, "Rate Us Later Button", rateCard, "NOT NOW", {0.5f, 0.0f}, {320.0f, 90.0f},
                           {280.0f, 110.0f}, palette::quiet, on(rateUs, [](RateUs& r) { r.Pressed_Later(); }));
    later.onClick.addListener(hide(rate));
    fec.rateUsPopup = rateUs;
    rate.setActive(false);

    messagePopup(e, names::kPurchaseSuccessfulName, canvas, "Purchase successful!", "Enjoy your new things.");
    // Needs the settings panel's button from above, and must come before wireBackKey, which looks
    // up the privacy information and the full policy by name.
    buildPrivacy(e, canvas, settingsPrivacy, fec);

    buildQuitQuestion(e, canvas, fec);
    wireBackKey(canvas, fec);

    buildTitleIntro(e, canvas, fec, config.title);

    // The fade is added to the canvas after all the panels so that it covers them, and it starts
    // fully transparent. A panel added after it would not be darkened by it.
    Image& fade = filler(e, n::kFade, canvas).addComponent<Image>();
    fade.setColor(Color::black().withAlpha(0.0f));
    // The fade never takes a press from what lies under it.
    fade.setRaycastTarget(false);
    fec.fadeImage = fade;

    // The store has a canvas of its own. It must exist before the layout call below, which adjusts
    // the front end, the store and the title canvas together.
    SceneObject& storeCanvas = buildStoreCanvas(e, config);
    // Every window shape, wide to upright, shows the whole interface.
    layOutFrontEndForScreenShapes(e, canvas, storeCanvas, *fec.titleIntro);
    SceneObject& adsHolder = e.createObject("Ads");
    adsHolder.setTag(names::kAdsTag);
    AdsController& ads = adsHolder.addComponent<AdsController>();
    // Without a platform layer the local house adverts stand in, taking their reward and fill rate
    // from the settings. The controller thus has an advert layer in either case and needs no test
    // for a missing one.
    ads.adverts = config.adverts ? config.adverts : std::make_shared<HouseAdverts>(e, config.advertSettings);
    ads.interstitialAdUnitId = config.advertSettings.interstitialUnit;
    ads._adUnitId = config.advertSettings.rewardedUnit;
    ads.keyword = config.advertSettings.keyword;
    fec.ads = ads;
    SceneObject& notificationsHolder = e.createObject("Notifications");
    notificationsHolder.setTag(names::kNotificationsTag);
    NotificationsControl& notifications = notificationsHolder.addComponent<NotificationsControl>();
    // The local layer keeps its notifications in a file in the game's persistent data folder, so
    // they outlast the run. A layer brought by the caller is used as it is, and no file path is
    // worked out.
    notifications.layer = config.notifications
                              ? config.notifications
                              : std::make_shared<services::KeptNotifications>(
                                    e.log(), services::notificationFilePath(e.application().persistentDataPath()));
}

}  // namespace Quillon::content
