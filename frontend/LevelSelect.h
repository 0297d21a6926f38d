#pragma once
// LevelSelect: the map of the 30 levels in 6 areas of five, on the level
// select screen of the front end. It shows one area at a time: five slots
// with their pictures, dog counts, costs, locks, completion stamps and
// first-time badges, the area's sticker count out of 12 and the counters.
// The player switches areas with six area toggles and starts a slot's level
// with its play button; the choice goes to the front end
// (`FrontEndControl::playLevel`), or, once everything is done, to the end
// scene.
//
// The same controller runs the level results after a completed frontier
// level: a timed sequence that counts the area's stickers and the level's
// coins, pays the coins into the wallet, stamps the level, raises
// "levelreached", reports the completion and then opens a new area's
// welcome screen or the starter offer. While the results run, area and level
// input is ignored.
//
// Level L (0 to 29) lies in area L / 5 at slot L mod 5; the player sees it as
// "Level L+1". Levels below "levelreached" are completed, the level equal to
// it is the frontier, levels above it are locked.
//
// Also here: LevelButtonControl (a button of the level grid that carries a
// level number), CoinZoomControl (the burst of coins flying to the wallet)
// and CoinsZoom (one flying coin).

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/Levels.h"

namespace Quillon {

class FrontEndControl;

// Animator states the level select plays (the scene's animation sets give
// them their look).
namespace levelSelectStates {
inline constexpr const char* kStampCompleted = "AllDogsFound_Stamp_Completed";
inline constexpr const char* kStamp = "AllDogsFound_Stamp";
inline constexpr const char* kStickerCountIn = "StickerCount_IN";
inline constexpr const char* kStickerCountOut = "StickerCount_OUT";
inline constexpr const char* kCoinsTotal = "LevelSelect_CoinsWon_CoinsTotal";
inline constexpr const char* kCoinsDefault = "LevelSelect_CoinsWon_Default";
}  // namespace levelSelectStates

class LevelSelect : public engine::Behaviour {
public:
    static constexpr int kStickersPerArea = 12;
    // Opacity change of the level fade per second.
    static constexpr float kLevelFadeSpeed = 6.0f;

    // The steps of the level results, in the order they run (`resultsPhase`).
    // Three are one-frame beats between the counts.
    enum class ResultsStep {
        None = 0,
        StickerRefresh = 1,
        StickerBeat = 2,
        StickerCountUp = 3,
        CoinBeat1 = 4,
        CoinBeat2 = 5,
        CoinCountUp = 6,
        PayIn = 7,
        Stamp = 8,
        Close = 9,
    };
    // The fade between two chosen levels (`levelTransitionPhase`).
    enum class LevelTransition { Idle, FadingOut, FadingIn };

    LevelSelect();

    // ---- Set by the scene ----
    engine::Ref<FrontEndControl> fec;
    engine::Ref<engine::SceneObject> levelSelectButtonsContainer;
    // Faded out and back in when a level button picks another level.
    engine::Ref<engine::CanvasGroup> levelSelectFadeArea;
    // Places the area dog.
    engine::Ref<engine::Camera> levelSelectCamera;
    // Dogs hidden in each of the 30 levels.
    std::vector<int> numberOfDogsToFindPerLevel;
    // Per level: the level is built. A level that is not built yet has only
    // a stand-in scene, so its slot says it is coming soon, costs nothing and
    // starts nothing. Levels beyond the list count as built.
    std::vector<bool> levelsBuilt;
    // Per slot: completion stamp (with an animator), play button (with an
    // animator), energy cost badge, first-time badge, lock.
    std::vector<engine::Ref<engine::SceneObject>> allDogsFoundLabels, playButtons, energyContainers, firstTimeBadges,
        levelPadLocks;
    // The area selectors, one per area.
    std::vector<engine::Ref<engine::Toggle>> areaSelectToggles;
    // Per area: the lock over its selector, shown while the area is closed;
    // pressing it says what opens the area.
    std::vector<engine::Ref<engine::SceneObject>> areaLocks;
    // Per slot: the "coming soon" badge of a level not built yet.
    std::vector<engine::Ref<engine::SceneObject>> comingSoonBadges;
    // Says what opens a closed area, or that a level is still on its way:
    // the popup and its text.
    engine::Ref<engine::SceneObject> message_arealocked, message_comingsoon;
    engine::Ref<engine::Text> areaLockedText, comingSoonText;
    // Per slot: "x" and the dog count; the energy cost.
    std::vector<engine::Ref<engine::Text>> dogsToFindValues, levelCost;
    // The sticker-book button (with a canvas group), its blacked-out and
    // shadow variants, and the finger, tap point and text of its first-use
    // hint.
    engine::Ref<engine::SceneObject> stickerBook, stickerBookBlack, stickerBookFinger, stickerBookTapPoint,
        stickerBookTutorial, stickerBookShadow;
    // Per area: the sticker counter (with an animator) and its text.
    std::vector<engine::Ref<engine::SceneObject>> stickerStats;
    std::vector<engine::Ref<engine::Text>> stickerCounts;
    // Screen anchor of the area dog, and one dog figure per area.
    engine::Ref<engine::SceneObject> dogPosition;
    std::vector<engine::Ref<engine::SceneObject>> areaDogs;
    engine::Ref<engine::SceneObject> stickerNotification;
    // Messages refusing a replay: the first two levels before the lessons
    // are done, and a level with nothing left to find.
    engine::Ref<engine::SceneObject> message_noreplay_lv1lv2, message_noreplay_alldogsfound;
    // Title line of the chosen level.
    engine::Ref<engine::Text> levelName;
    // Slot pictures.
    std::vector<engine::Ref<engine::Image>> levelImage;
    // Per slot: the level's name as the player counts it ("Level 7").
    std::vector<engine::Ref<engine::Text>> slotLevelNames;
    // One name per area (City, Samurai, Pirates, Western, Farm, Town).
    std::vector<engine::Ref<engine::Text>> areaNames;
    engine::Ref<engine::Text> energyUI, hintsUI, coinsUI;
    // The level grid's buttons, each with a LevelButtonControl; 30 entries,
    // empty where the scene has none.
    std::vector<engine::Ref<engine::SceneObject>> levelButtons;

    // ---- Level results, set by the scene ----
    // Shown once the stamp has landed: plays the chosen level.
    engine::Ref<engine::SceneObject> playButton;
    engine::Ref<engine::AudioSource> thump;
    engine::Ref<engine::Text> stickersLevelUI, coinsLevelUI;
    // Per slot: the coins flying to the wallet while they are paid in.
    std::vector<engine::Ref<engine::SceneObject>> coinsTotup;

    // ---- Operations ----
    // The area toggles: selectArea unless results are running.
    void selectAreaButton(int area);
    // Shows an area (capped at 5) and makes it the front end's chosen area.
    void selectArea(int area);
    // The slots' play buttons: selectLevel unless results are running.
    void selectLevelButton(int slot);
    // Starts the level of `slot` in the chosen area, or refuses it.
    void selectLevel(int slot);
    // The results' play button: the chosen level, with a slot's checks.
    void playChosenLevel();
    // The back key: back to the main menu, as the home button goes; while
    // the results run it waits for them.
    void goBack();
    // Makes `level` the front end's chosen level: its area, the background
    // and its cost (1 for a completed level and for levels 0 to 2, else 3).
    void pickLevel(int level);
    // A level button: fades the map over to another chosen level.
    void transitionToLevel(int level);
    // Refreshes the level grid.
    void updateLevelSelect();
    void initLevelSelect() {}
    void initLevelScrollPosition() {}
    // Every level is complete ("alllevelscomplete").
    bool allDogsFound() const;
    // All 72 stickers are found.
    bool allStickersFound() const;
    // Starts the results of the level just completed.
    void initResultsPhase();
    // One step of the results.
    void updateResultsPhase();

    // The name of an area; empty (with a log line) when the scene has none.
    std::string areaName(int area);

    // The level has a real scene (not a stand-in).
    bool levelBuilt(int level) const;
    // A closed area's lock: says which level opens it.
    void explainLockedArea(int area);
    // The heading of the screen: the shown area, with the chosen level's
    // number in it ("Samurai 2.1") when that level lies in the shown area.
    std::string heading();
    // The sticker figure that every counter of the screen shows: the shown
    // area's found stickers, or while the results count them up, the count
    // so far.
    int stickerCountShown();

    // The results are running: area and level input is ignored meanwhile.
    bool resultsRunning() const { return resultsPhase != ResultsStep::None; }
    ResultsStep resultsStep() const { return resultsPhase; }
    LevelTransition levelTransition() const { return levelTransitionPhase; }

    void update() override;

private:
    // What one frame of a results step leads to: the same step again, the
    // next one after the table's wait, or the next one on the next frame.
    enum class StepOutcome { Repeat, Next, NextAtOnce };
    struct ResultsStepEntry {
        ResultsStep step;
        // One frame of the step; none for a beat, which moves on at once.
        StepOutcome (LevelSelect::*run)(int level, float now);
        ResultsStep next;
        // The wait before the next step begins.
        float waitAfter;
    };
    static const ResultsStepEntry kResultsSteps[];

    StepOutcome refreshStickers(int level, float now);
    StepOutcome countUpStickers(int level, float now);
    StepOutcome countUpCoins(int level, float now);
    StepOutcome payInCoins(int level, float now);
    StepOutcome stampLevel(int level, float now);
    StepOutcome closeResults(int level, float now);
    void skipResultsForMissingLevel(int level);

    FrontEndControl* frontEnd();
    void startLevel(int level);
    void levelTransitionStep();
    void placeAreaDogs();
    void updateStickerBookButton();
    // True (with a log line) while the results keep `what` from acting.
    bool ignoredWhileResults(const char* what);
    float levelFadeAlpha() const;
    void setLevelFadeAlpha(float a);

    // ---- Working state ----
    LevelTransition levelTransitionPhase = LevelTransition::Idle;
    ResultsStep resultsPhase = ResultsStep::None;
    int resultsDogs = 0;
    // True until the first area has been shown.
    bool firstIn = true;
    // When the fade back in starts (engine time).
    float levelTransitionDelay = 0.0f;
    int levelToTransitionTo = 0;
    // Engine time before which the current results step waits.
    float resultsPhaseDelay = 0.0f;
    int stickersCount = 0;
    // Secrets counter; nothing adds to it.
    int secretsCount = 0;
    int coinsCount = 0;
    int stickersTotal = 0;
    // Engine time before which no new coin tick plays.
    float coinsSoundTotupDelay = 0.0f;
    // The new "levelreached" opens a new area.
    bool newAreaPending = false;

    float levelFade_ = 1.0f;
    // When the stamp's thump plays (engine time); 0 while none is due.
    float thumpAt_ = 0.0f;
    bool warnedNoFrontEnd_ = false;
    bool warnedNoAreaName_ = false;
    bool warnedSceneGap_ = false;
};

// A button of the level grid that carries a level number.
class LevelButtonControl : public engine::Behaviour {
public:
    LevelButtonControl() { wantsUpdate_ = false; }

    // Looks: the first, the "chosen" and the "open" one (the last two with
    // animators).
    std::vector<engine::Ref<engine::SceneObject>> buttons;
    // Both show the level number plus 1.
    std::vector<engine::Ref<engine::Text>> levelNumbers;
    int levelToPlay = 0;
    // Set by the scene; when it is not, found by the tag "frontendcontrol"
    // as the button starts.
    engine::Ref<FrontEndControl> fec;

    void start() override;
    // The button: the front end's level select fades to `levelToPlay`.
    void selectLevel();
};

// The burst of coins flying from a slot to the wallet counter, while its
// object is shown.
class CoinZoomControl : public engine::Behaviour {
public:
    // Shown one after another, 0.1 s apart.
    std::vector<engine::Ref<engine::SceneObject>> coinZooms;
    // The coin icon of the wallet counter, which pulses once they are all out.
    engine::Ref<engine::SceneObject> mainUICoin;
    engine::Ref<engine::Animator> coinsWon;

    void update() override;

private:
    float piOver180 = 0.017453292f;
    int count = 0;
    // Engine-time deadlines.
    float coinTimer = 0.0f;
    float endTimer = 0.0f;
    // Degrees.
    float pulse = 0.0f;
    // The icon's scale.
    float p = 1.0f;
};

// A coin that flies to `endPos`: drifting sideways while it is far, and
// straight at it, then hiding itself once there. Interface elements fly in
// canvas units, other objects in world units.
class CoinsZoom : public engine::Behaviour {
public:
    static constexpr float kDriftSpeed = 300.0f;
    static constexpr float kSpeed = 800.0f;

    engine::Ref<engine::SceneObject> endPos;
    engine::Vector3 startPos{0.0f};
    engine::Vector3 pos{0.0f};

    void start() override;
    void update() override;

private:
    engine::Vector3 positionOf(engine::SceneObject& o) const;
    void moveTo(const engine::Vector3& p);
    bool warnedNoEnd_ = false;
};

}  // namespace Quillon
