/*
 * Drives the level map. Choosing an area fills its level slots from the saved progress, choosing a
 * level passes a chain of checks before the front end starts it, and a completed level sets off a
 * table of timed steps that count up stickers and coins, pay the coins in, stamp the level and
 * move on to the next. The per-frame update advances the fade and the results first and then
 * redraws the texts from the saved values and the front end's chosen area and level, which the
 * methods share. The results have to be initialised before that update can run them. Smaller
 * controls at the end pass on a press of a level button and animate the flying coins.
 */
#include "frontend/LevelSelect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/Comfort.h"
#include "game/Energy.h"
#include "frontend/FrontEndControl.h"
#include "game/LogText.h"
#include "game/Levels.h"
#include "game/SceneNames.h"
#include "platform/services/Analytics.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

namespace st = levelSelectStates;

// An index outside the list gives null, just as an empty entry does. The helpers below accept
// null, so a scene may fill a list only partly and the loops need no checks of their own.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

void setShown(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) { setShown(o.get(), shown); }

void setText(engine::Text* t, std::string text) {
    if (t) t->setText(std::move(text));
}

engine::Animator* animatorOf(engine::SceneObject* o) { return o ? o->getComponent<engine::Animator>() : nullptr; }

// An object without an animator is left as it is, so a plain picture may stand in any slot that
// could be animated.
void enableAnimator(engine::SceneObject* o, bool on) {
    if (engine::Animator* a = animatorOf(o)) a->setEnabled(on);
}

void playState(engine::SceneObject* o, const char* state) {
    if (engine::Animator* a = animatorOf(o)) a->play(state);
}

// Found stickers of an area: every key above 0 counts.
int foundStickers(int area) {
    int n = 0;
    for (int i = 0; i < LevelSelect::kStickersPerArea; ++i)
        if (PlayerPrefs::GetInt(keys::sticker(area, i)) > 0) ++n;
    return n;
}

// All 12 stickers of an area are found; the check stops at the first one missing.
bool areaStickersAllFound(int area) {
    for (int i = 0; i < LevelSelect::kStickersPerArea; ++i)
        if (PlayerPrefs::GetInt(keys::sticker(area, i)) == 0) return false;
    return true;
}

// What starting a level costs: 1 for a level already done and for the
// first three, which teach the game; 3 for a new level from then on.
int energyCostOf(int level, int levelReached) { return level < levelReached || level < 3 ? 1 : 3; }

// A sticker counter: found out of the area's 12.
std::string stickerCountText(int found) {
    return std::to_string(found) + "/" + std::to_string(LevelSelect::kStickersPerArea);
}

// Compares against a short list written out at the call, such as the milestones in stampLevel.
bool isOneOf(int n, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), n) != values.end();
}

}  // namespace

// ---- LevelSelect ---------------------------------------------------------------

LevelSelect::LevelSelect() { levelButtons.resize(names::kLevelCount); }

// The warning comes once for each object: update asks for the front end on every frame and would
// otherwise fill the log.
FrontEndControl* LevelSelect::frontEnd() {
    FrontEndControl* f = fec.get();
    if (!f && !warnedNoFrontEnd_) {
        warnedNoFrontEnd_ = true;
        engine().log().warning("LevelSelect on '" + sceneObject().name() + "': no front-end controller");
    }
    return f;
}

// Stands at the entry points the player can press, not in selectArea, because closeResults calls
// selectArea while the results still count as running and would be refused there.
bool LevelSelect::ignoredWhileResults(const char* what) {
    if (!resultsRunning()) return false;
    engine().log().log(std::string("results running: ") + what + " ignored");
    return true;
}

void LevelSelect::selectAreaButton(int area) {
    if (ignoredWhileResults("area toggle")) {
        // The toggle group moved on the press; the area shown stays, and so
        // does its toggle.
        if (FrontEndControl* f = fec.get())
            if (engine::Toggle* t = at(areaSelectToggles, f->areaChosen)) t->setIsOnWithoutNotify(true);
        return;
    }
    selectArea(area);
}

// Works without a front end too: the area is then not remembered and the level pictures stay as
// they are, but the slots, locks and counters are still filled in from the saved progress.
void LevelSelect::selectArea(int area) {
    FrontEndControl* f = frontEnd();
    // 1.
    area = std::clamp(area, 0, names::kAreaCount - 1);
    // Stored before the rest, because stickerCountShown further down counts the stickers of the
    // front end's chosen area, not of the argument.
    if (f) f->areaChosen = area;
    engine().log().log(std::string("firstin = ") + flagText(firstIn));
    // 2.
    setShown(stickerNotification, PlayerPrefs::GetBool(keys::newstickersavailable));
    // 3.
    for (auto& dog : areaDogs) setShown(dog, false);
    // The dogs were hidden just before, so the chosen area's is the one left showing.
    setShown(at(areaDogs, area), true);
    // 4.
    const bool allStickers = areaStickersAllFound(area);
    // 5.
    const int reached = PlayerPrefs::GetInt(keys::levelreached);
    engine().log().log("levelreached = " + std::to_string(reached));
    // "levelreached" is the zero-based index of the first level not yet done. With the first
    // area's last level at index 4, the area is complete from 5 on.
    const bool areaCompleted = reached > levels::levelAt(area, names::kLevelsPerArea - 1);
    for (int s = 0; s < names::kLevelsPerArea; ++s) {
        const int level = levels::levelAt(area, s);
        engine::SceneObject* stamp = at(allDogsFoundLabels, s);
        setShown(stamp, false);
        if (engine::Image* picture = at(levelImage, s))
            if (f && level < static_cast<int>(f->levelImages.size()))
                picture->setSprite(f->levelImages[static_cast<std::size_t>(level)]);
        // A level beyond the end of the list shows "x0".
        const int dogs = level < static_cast<int>(numberOfDogsToFindPerLevel.size())
                             ? numberOfDogsToFindPerLevel[static_cast<std::size_t>(level)]
                             : 0;
        setText(at(dogsToFindValues, s), "x" + std::to_string(dogs));
        setText(at(slotLevelNames, s), "Level " + std::to_string(level + 1));
        // The level equal to "levelreached" is the frontier and open: with 7 saved, index 7 can be
        // played and index 8 is locked.
        const bool locked = level > reached;
        // A level not built yet has nothing to start and so nothing to pay.
        const bool built = levelBuilt(level);
        setShown(at(levelPadLocks, s), locked);
        // A locked slot says LOCKED where the badge would stand.
        setShown(at(comingSoonBadges, s), !built && !locked);
        setShown(at(energyContainers, s), !locked && built);
        setShown(at(playButtons, s), !locked && built);
        // Has to follow the general rule above, which would show the cost again. With the area
        // done and its stickers found, startLevel refuses these levels, so there is no price to
        // name.
        if (areaCompleted && allStickers) setShown(at(energyContainers, s), false);
        // Levels already done show the stamp at rest; the stamping itself is played by stampLevel
        // when a level is newly completed.
        if (level < reached) {
            setShown(stamp, true);
            enableAnimator(stamp, true);
            playState(stamp, st::kStampCompleted);
        }
        setShown(at(firstTimeBadges, s), PlayerPrefs::GetBool(keys::first(level)));
        // The same function sets the front end's cost in pickLevel, so the label and that cost
        // agree. With 7 reached, level 7 reads 3, level 6 reads 1, and levels 0 to 2 read 1 even
        // when new.
        setText(at(levelCost, s), std::to_string(energyCostOf(level, reached)));
        // Of the play buttons just the frontier's moves, which draws the eye to the level to play
        // next.
        enableAnimator(at(playButtons, s), level == reached);
    }
    // 6.
    firstIn = false;
    // 7.
    const int found = stickerCountShown();
    // The counter of the chosen area comes in and the others go out. The figure is worked out
    // once, before the loop, and during the sticker count-up it is the count so far.
    for (int j = 0; j < static_cast<int>(stickerStats.size()); ++j) {
        engine::SceneObject* stats = at(stickerStats, j);
        if (j == area) {
            setShown(stats, true);
            playState(stats, st::kStickerCountIn);
            setText(at(stickerCounts, j), stickerCountText(found));
        } else {
            setShown(stats, false);
            playState(stats, st::kStickerCountOut);
        }
    }
    // 8.
    if (engine::Toggle* t = at(areaSelectToggles, area)) t->setIsOnWithoutNotify(true);
    // Areas up to the one holding the frontier can be chosen. With five levels to an area, 7
    // reached lies in area 1, so toggles 0 and 1 respond, and the locks below use the opposite
    // test.
    for (int j = 0; j < static_cast<int>(areaSelectToggles.size()); ++j)
        if (engine::Toggle* t = at(areaSelectToggles, j)) t->setInteractable(levels::areaOf(reached) >= j);
    // A closed area wears its lock, which says what opens it.
    for (int j = 0; j < static_cast<int>(areaLocks.size()); ++j)
        setShown(at(areaLocks, j), levels::areaOf(reached) < j);
}

// Area 0 is refused because it is open from the start and has no area before it to name. The
// zero-based index of an area's first level equals the player's number for the level before it:
// area 1 starts at index 5, so the text says level 5.
void LevelSelect::explainLockedArea(int area) {
    if (ignoredWhileResults("area lock")) return;
    if (area <= 0 || area >= names::kAreaCount) {
        engine().log().warning("LevelSelect: there is no closed area " + std::to_string(area));
        return;
    }
    // Area a opens with its first level, once level a * 5 (as the player
    // counts) is done.
    const std::string text = areaName(area) + " opens when you finish\nlevel " +
                             std::to_string(levels::levelAt(area, 0)) + ", the last level of " +
                             areaName(area - 1) + ".";
    engine().log().log("area " + std::to_string(area) + " is closed: " + text);
    setText(areaLockedText.get(), text);
    setShown(message_arealocked, true);
}

// Only an entry that says false marks a level as not built. A level without an entry counts as
// built, so an empty list leaves the whole map playable.
bool LevelSelect::levelBuilt(int level) const {
    return level < 0 || level >= static_cast<int>(levelsBuilt.size()) || levelsBuilt[static_cast<std::size_t>(level)];
}

// Area 1 with level index 7 chosen gives the area's name followed by "2.3", as both numbers are
// shown counting from 1. Without a front end the heading is empty, and no warning is logged from
// here.
std::string LevelSelect::heading() {
    FrontEndControl* f = fec.get();
    if (!f) return {};
    const int area = f->areaChosen;
    std::string text = areaName(area) + " " + std::to_string(area + 1);
    // Browsing another area picks no level of it: the heading names only
    // the area then.
    const int level = f->levelChosen;
    if (level >= 0 && level < names::kLevelCount && levels::areaOf(level) == area)
        text += "." + std::to_string(levels::slotOf(level) + 1);
    return text;
}

// The range test relies on the order of the ResultsStep values: the steps from StickerRefresh to
// StickerCountUp must stay next to each other. Outside them the figure is counted afresh from the
// saved sticker keys.
int LevelSelect::stickerCountShown() {
    // Until the count-up has reached the area's figure, every counter shows
    // the count so far, so that none runs ahead of the others.
    if (resultsPhase >= ResultsStep::StickerRefresh && resultsPhase <= ResultsStep::StickerCountUp)
        return stickersCount;
    FrontEndControl* f = fec.get();
    return foundStickers(f ? std::clamp(f->areaChosen, 0, names::kAreaCount - 1) : 0);
}

void LevelSelect::selectLevelButton(int slot) {
    if (ignoredWhileResults("play button")) return;
    selectLevel(slot);
}

// The slot is a place within the area now shown, so the same button starts a different level after
// the area changes.
void LevelSelect::selectLevel(int slot) {
    if (slot < 0 || slot >= names::kLevelsPerArea) {
        engine().log().warning("LevelSelect: there is no slot " + std::to_string(slot));
        return;
    }
    FrontEndControl* f = frontEnd();
    if (!f) return;
    startLevel(levels::levelAt(f->areaChosen, slot));
}

// Starts the level the front end holds as chosen. After the results that is the new frontier,
// which closeResults has picked.
void LevelSelect::playChosenLevel() {
    if (ignoredWhileResults("play button")) return;
    if (FrontEndControl* f = frontEnd()) startLevel(f->levelChosen);
}

// The front end's back key ends here while the map is showing. During the results the press is
// dropped and the map stays open.
void LevelSelect::goBack() {
    if (ignoredWhileResults("back key")) return;
    if (FrontEndControl* f = frontEnd()) f->exitLevelSelect();
}

// A chain of refusals in which the first match ends the call, so their order decides which message
// the player sees. It does not look at the results itself; the button handlers check that before
// calling.
void LevelSelect::startLevel(int level) {
    FrontEndControl* f = frontEnd();
    if (!f) return;
    const int reached = PlayerPrefs::GetInt(keys::levelreached);
    // 1. Locked, or the front end is already on its way out.
    if (level > reached || f->leavingScene()) return;
    // A level that is not built yet has only its stand-in: nothing to pay
    // for and nothing to open.
    if (!levelBuilt(level)) {
        const std::string text =
            "Level " + std::to_string(level + 1) + " is on its way.\nIt opens here once it is ready.";
        engine().log().log("level " + std::to_string(level) + " is not built yet: coming soon");
        setText(comingSoonText.get(), text);
        setShown(message_comingsoon, true);
        return;
    }
    // 2. The first two levels are not replayed before the lessons are done.
    if (!PlayerPrefs::GetBool(keys::Tut3Complete) && !PlayerPrefs::GetBool(keys::testbuild) &&
        (level == 0 || level == 1) && PlayerPrefs::GetBool(keys::played(level)) && level < reached) {
        // Applies to a level that was played and completed, so the frontier stays playable even
        // when it is one of the first two.
        setShown(message_noreplay_lv1lv2, true);
        return;
    }
    // 3. Everything is done: the end scene, once. This comes before the
    // nothing-left-to-find refusal, which would otherwise keep a player who
    // found every sticker from ever seeing it.
    if (PlayerPrefs::GetInt(keys::alldone) == 0 && allDogsFound()) {
        // 2 records that the stickers were complete as well, 1 that only the levels were. Either
        // value is non-zero and closes this branch from then on, and it is saved before the scene
        // changes.
        PlayerPrefs::SetInt(keys::alldone, allStickersFound() ? 2 : 1);
        PlayerPrefs::saveGameOnDevice();
        f->transitionToEndOfGame();
        return;
    }
    // 4. Nothing left to find.
    if (level < reached && level >= 0 && areaStickersAllFound(levels::areaOf(level))) {
        setShown(message_noreplay_alldogsfound, true);
        return;
    }
    // 5.
    f->levelChosen = level;
    // Sets the area, background and cost to match the level before playLevel runs.
    pickLevel(level);
    f->playLevel();
}

// Makes a level the current choice without starting it. A negative number is refused and leaves
// the earlier choice alone; a number past the end keeps its value, but its area is held to the
// last one.
void LevelSelect::pickLevel(int level) {
    FrontEndControl* f = frontEnd();
    if (!f) return;
    if (level < 0) {
        engine().log().warning("LevelSelect: there is no level " + std::to_string(level));
        return;
    }
    f->levelChosen = level;
    f->areaChosen = std::min(levels::areaOf(level), names::kAreaCount - 1);
    f->setBackground();
    f->levelCost = energyCostOf(level, PlayerPrefs::GetInt(keys::levelreached));
}

// Starts the fade only; the level is picked in levelTransitionStep once the area is dark. Another
// press during a fade replaces the target and fades out again from the brightness reached so far.
// The level already chosen is ignored.
void LevelSelect::transitionToLevel(int level) {
    FrontEndControl* f = frontEnd();
    if (!f || level == f->levelChosen) return;
    // Until the stamp raises it (step 8), "levelreached" is the level completed.
    if (resultsPhase < ResultsStep::Close && (level < 0 || level >= names::kLevelCount)) {
        engine().log().warning("LevelSelect: there is no level " + std::to_string(level) + " to pick");
        return;
    }
    levelToTransitionTo = level;
    levelTransitionPhase = LevelTransition::FadingOut;
    if (f->analytics)
        f->analytics->progressionEvent(services::ProgressionStatus::Start, levels::analyticsLevelName(level), level);
}

// Without a canvas group the remembered value stands in, so the transition still runs to its end
// and the level still gets picked.
float LevelSelect::levelFadeAlpha() const {
    const engine::CanvasGroup* g = levelSelectFadeArea.get();
    return g ? g->alpha() : levelFade_;
}

void LevelSelect::setLevelFadeAlpha(float a) {
    levelFade_ = std::clamp(a, 0.0f, 1.0f);
    if (engine::CanvasGroup* g = levelSelectFadeArea.get()) g->setAlpha(levelFade_);
}

// Runs once per frame. The fade goes down to 0, the level is swapped there, and after a short hold
// it goes back up to 1 and rests in Idle.
void LevelSelect::levelTransitionStep() {
    const float frameTime = engine().time().deltaTime();
    switch (levelTransitionPhase) {
        case LevelTransition::Idle: break;
        case LevelTransition::FadingOut:
            setLevelFadeAlpha(levelFadeAlpha() - kLevelFadeSpeed * frameTime);
            if (levelFadeAlpha() <= 0.0f) {
                // The swap waits for alpha 0, so that the change of picture and heading falls in
                // the dark.
                pickLevel(levelToTransitionTo);
                levelTransitionPhase = LevelTransition::FadingIn;
                // Holds the dark for 0.2 seconds before the fade in begins.
                levelTransitionDelay = engine().time().time() + 0.2f;
            }
            break;
        case LevelTransition::FadingIn:
            if (engine().time().time() < levelTransitionDelay) break;
            setLevelFadeAlpha(levelFadeAlpha() + kLevelFadeSpeed * frameTime);
            if (levelFadeAlpha() >= 1.0f) levelTransitionPhase = LevelTransition::Idle;
            break;
    }
}

// Refreshes the grid of level buttons: each gets its level index and a label one higher, and the
// reached ones get their look. The grid runs as far as the front end has level pictures.
void LevelSelect::updateLevelSelect() {
    FrontEndControl* f = frontEnd();
    if (!f) return;
    if (engine::SceneObject* c = levelSelectButtonsContainer.get()) c->transform().setAsLastSibling();
    const int reached = PlayerPrefs::GetInt(keys::levelreached);
    engine().log().log("level reached = " + std::to_string(reached));
    engine().log().log("level number = " + std::to_string(PlayerPrefs::GetInt(keys::levelnumber)));
    for (int i = 0; i < static_cast<int>(f->levelImages.size()); ++i) {
        engine::SceneObject* o = at(levelButtons, i);
        LevelButtonControl* b = o ? o->getComponent<LevelButtonControl>() : nullptr;
        if (!b) continue;  // the scene's grid may leave gaps
        b->levelToPlay = i;
        for (auto& t : b->levelNumbers) setText(t.get(), std::to_string(i + 1));
        // Locked levels keep the look the scene gave them; everything below concerns reached
        // levels only.
        if (i > reached) continue;
        // Hiding the looks first leaves one at most: entry 1 is the chosen level's animated look,
        // entry 2 that of an open level.
        for (auto& look : b->buttons) setShown(look, false);
        if (i == f->levelChosen) {
            engine::SceneObject* chosen = at(b->buttons, 1);
            setShown(chosen, true);
            enableAnimator(chosen, true);
        } else if (engine::SceneObject* open = at(b->buttons, 2)) {
            open->setActive(true);
            // Full size with the animator off, so a button that was animated earlier does not stay
            // at a size from the middle of its movement.
            open->transform().setLocalScale(engine::Vector3(1.0f));
            enableAnimator(open, false);
        }
    }
}

// Reads the flag that stampLevel saves with the last level, rather than working it out from the
// levels.
bool LevelSelect::allDogsFound() const { return PlayerPrefs::GetBool(keys::alllevelscomplete); }

// Goes through the areas and stops at the first one with a sticker missing.
bool LevelSelect::allStickersFound() const {
    for (int a = 0; a < names::kAreaCount; ++a)
        if (!areaStickersAllFound(a)) return false;
    return true;
}

// ---- Level results -------------------------------------------------------------

void LevelSelect::initResultsPhase() {
    // Being set to the first step is what starts the sequence: updateResultsPhase picks it up once
    // the 0.1 seconds below have passed, and from here on the map's buttons are ignored. The
    // counters start at 0 because the count-up steps climb from there.
    resultsPhase = ResultsStep::StickerRefresh;
    resultsDogs = 0;
    newAreaPending = false;
    stickersCount = secretsCount = coinsCount = stickersTotal = 0;
    resultsPhaseDelay = engine().time().time() + 0.1f;
    // The results' own play button waits for the stamp.
    setShown(playButton, false);
    engine().log().log(std::string("Update stickers only = ") + flagText(PlayerPrefs::GetBool(keys::stickerupdate)));
}

// The results run as a table: each step does one frame's work and says
// whether it is done; the table says where the sequence goes next and how
// long it waits first.
const LevelSelect::ResultsStepEntry LevelSelect::kResultsSteps[] = {
    {ResultsStep::StickerRefresh, &LevelSelect::refreshStickers, ResultsStep::StickerBeat, 0.01f},
    {ResultsStep::StickerBeat, nullptr, ResultsStep::StickerCountUp, 0.0f},
    {ResultsStep::StickerCountUp, &LevelSelect::countUpStickers, ResultsStep::CoinBeat1, 0.0f},
    {ResultsStep::CoinBeat1, nullptr, ResultsStep::CoinBeat2, 0.0f},
    {ResultsStep::CoinBeat2, nullptr, ResultsStep::CoinCountUp, 0.0f},
    {ResultsStep::CoinCountUp, &LevelSelect::countUpCoins, ResultsStep::PayIn, 0.1f},
    {ResultsStep::PayIn, &LevelSelect::payInCoins, ResultsStep::Stamp, 2.0f},
    {ResultsStep::Stamp, &LevelSelect::stampLevel, ResultsStep::Close, 2.0f},
    {ResultsStep::Close, &LevelSelect::closeResults, ResultsStep::None, 0.0f},
};

// Does at most one step per frame, and none before resultsPhaseDelay. A step that answers Repeat
// stays current and may set its own delay; Next moves on and waits the table's time. So when the
// last coin is paid in, the stamp follows 2 seconds later.
void LevelSelect::updateResultsPhase() {
    if (!resultsRunning()) return;
    const float now = engine().time().time();
    if (now < resultsPhaseDelay) return;
    // Read afresh each time, because the stamp raises it: closeResults sees the new frontier. That
    // is also why the range check leaves out Close, where the value may equal the number of
    // levels.
    const int level = PlayerPrefs::GetInt(keys::levelreached);
    // Until the stamp raises it, "levelreached" is the level completed.
    if (resultsPhase < ResultsStep::Close && (level < 0 || level >= names::kLevelCount)) {
        skipResultsForMissingLevel(level);
        return;
    }
    for (const ResultsStepEntry& entry : kResultsSteps) {
        if (entry.step != resultsPhase) continue;
        // A row without a method is a pause that lasts one frame and passes straight on.
        const StepOutcome outcome = entry.run ? (this->*entry.run)(level, now) : StepOutcome::Next;
        if (outcome == StepOutcome::Repeat) return;
        resultsPhase = entry.next;
        // With NextAtOnce the old delay is kept. It has already run out, so it does not hold the
        // next step back.
        if (outcome == StepOutcome::Next) resultsPhaseDelay = now + entry.waitAfter;
        // NextAtOnce: the next step runs on the next frame, without the wait.
        return;
    }
    // Reached when no row matches the current step. Ending the results here gives the map back,
    // since its buttons are ignored for as long as they run.
    engine().log().warning("LevelSelect: no results step " + std::to_string(static_cast<int>(resultsPhase)) +
                           "; results ended");
    resultsPhase = ResultsStep::None;
}

void LevelSelect::skipResultsForMissingLevel(int level) {
    // A completion reported with no level left to complete: nothing to count
    // or stamp, and the map goes back to the player. What the level earned
    // is paid in all the same.
    const int earned = std::max(0, PlayerPrefs::GetInt(keys::levelcoins));
    engine().log().warning("LevelSelect: results for level " + std::to_string(level) +
                           ", which does not exist; results skipped, " + std::to_string(earned) + " coins paid in");
    // The wallet gains the coins and the level's coins are cleared in one save, so they are not
    // paid twice. A negative figure counts as 0 and takes nothing away.
    PlayerPrefs::SetInt(keys::coins, PlayerPrefs::GetInt(keys::coins) + earned);
    PlayerPrefs::SetInt(keys::levelcoins, 0);
    PlayerPrefs::SetBool(keys::levelcomplete, false);
    PlayerPrefs::saveGameOnDevice();
    resultsPhase = ResultsStep::None;
}

// Recounts the area of the completed level from the saved stickers and sets the total that
// countUpStickers climbs to. The cost already reads 1, the price of a level that is done.
LevelSelect::StepOutcome LevelSelect::refreshStickers(int level, float) {
    const int slot = levels::slotOf(level);
    const int area = levels::areaOf(level);
    setText(at(levelCost, slot), "1");
    stickersTotal = foundStickers(area);
    PlayerPrefs::SetInt(keys::stickers(area), stickersTotal);
    for (int s = 0; s < names::kLevelsPerArea; ++s) {
        // Just the completed level's label keeps its animator running; the others in the area
        // stand still.
        enableAnimator(at(allDogsFoundLabels, s), s == slot);
        if (s == slot) engine().log().log("all dogs found label");
    }
    return StepOutcome::Next;
}

// Adds one sticker per call: a total of 7 takes seven calls that repeat and an eighth that moves
// on. A total of 0 moves on at once.
LevelSelect::StepOutcome LevelSelect::countUpStickers(int, float now) {
    if (stickersCount >= stickersTotal) return StepOutcome::Next;
    ++stickersCount;
    resultsPhaseDelay = now + 0.01f;
    return StepOutcome::Repeat;
}

// Climbs by tens while ten or more are missing and then by ones, one step per frame: 23 coins show
// as 10, 20, 21, 22, 23. The call after that plays the closing sound.
LevelSelect::StepOutcome LevelSelect::countUpCoins(int, float now) {
    FrontEndControl* f = frontEnd();
    const int earned = PlayerPrefs::GetInt(keys::levelcoins);
    if (coinsCount >= earned) {
        if (f) f->playAudio(1);
        return StepOutcome::Next;
    }
    coinsCount += earned - coinsCount >= 10 ? 10 : 1;
    // The counting sound plays at most once in 0.2 seconds, although the figure changes on each
    // frame.
    if (now >= coinsSoundTotupDelay) {
        if (f) f->playAudio(0);
        coinsSoundTotupDelay = now + 0.2f;
    }
    return StepOutcome::Repeat;
}

// Takes the counted coins down again, in tens and then ones, and moves them to the wallet: 23
// leaves as 10, 10, 1, 1, 1, with 0.2 seconds between payments. If the game stops after the first
// two, 3 remain in the level's coins for the next time.
LevelSelect::StepOutcome LevelSelect::payInCoins(int level, float now) {
    setShown(at(coinsTotup, levels::slotOf(level)), true);
    if (coinsCount >= 1) {
        const int amount = coinsCount >= 10 ? 10 : 1;
        coinsCount -= amount;
        PlayerPrefs::SetInt(keys::coins, PlayerPrefs::GetInt(keys::coins) + amount);
        // What is paid in leaves the level's coins in the same save, so
        // results shown again after a stop pay only the rest.
        PlayerPrefs::SetInt(keys::levelcoins, std::max(0, PlayerPrefs::GetInt(keys::levelcoins) - amount));
        // Each coin paid in is kept at once.
        PlayerPrefs::saveGameOnDevice();
        if (FrontEndControl* f = frontEnd()) f->playAudio(0);
        resultsPhaseDelay = now + 0.2f;
        return StepOutcome::Repeat;
    }
    // Reached once nothing is left to pay in, also when the level earned nothing. It has to come
    // before the stamp, because "levelreached" still names the completed level here and these keys
    // are built from it.
    PlayerPrefs::SetInt(keys::stickers(level), stickersCount);
    PlayerPrefs::SetInt(keys::secrets(level), secretsCount);
    PlayerPrefs::SetInt(keys::minutesplayed(level), PlayerPrefs::GetInt(keys::minutesplayed));
    PlayerPrefs::SetInt(keys::secondsplayed(level), PlayerPrefs::GetInt(keys::secondsplayed));
    PlayerPrefs::saveGameOnDevice();
    return StepOutcome::Next;
}

// Turns the finished level into saved progress. It does so only when the level played is the
// frontier: replaying level 3 with 7 reached stamps nothing.
LevelSelect::StepOutcome LevelSelect::stampLevel(int level, float now) {
    FrontEndControl* f = frontEnd();
    if (PlayerPrefs::GetInt(keys::levelnumber) != level) {
        // The level played is not the frontier: there is nothing to stamp,
        // and waiting here would keep the map from the player.
        engine().log().warning("LevelSelect: level " + std::to_string(PlayerPrefs::GetInt(keys::levelnumber)) +
                               " was played, not the frontier " + std::to_string(level) + "; no stamp");
        PlayerPrefs::SetBool(keys::levelcomplete, false);
        PlayerPrefs::saveGameOnDevice();
        return StepOutcome::NextAtOnce;
    }
    const int slot = levels::slotOf(level);
    engine::SceneObject* stamp = at(allDogsFoundLabels, slot);
    setShown(stamp, true);
    enableAnimator(stamp, true);
    playState(stamp, st::kStamp);
    if (PlayerPrefs::GetBool(keys::first(level))) setShown(at(firstTimeBadges, slot), true);
    // The sound is due 0.1 seconds after the stamp starts; update plays it when the time comes.
    thumpAt_ = now + 0.1f;
    const int reached = level + 1;
    PlayerPrefs::SetInt(keys::levelreached, reached);
    // These values are the first levels of the later areas: completing index 4 makes it 5, which
    // opens the second area. The flag adds the energy below and makes closeResults show the
    // welcome.
    if (isOneOf(reached, {5, 10, 15, 20, 25})) newAreaPending = true;
    if (isOneOf(reached, {19, 23, 28, 30}) && f) {
        engine().log().log("rating prompt offered at levelreached = " + std::to_string(reached));
        f->rateUs();
    }
    // This is the flag allDogsFound reads, and with it startLevel's way to the end scene opens.
    if (reached >= names::kLevelCount) PlayerPrefs::SetBool(keys::alllevelscomplete, true);
    // A new area's energy is earned with the completion, so it is kept in
    // the same save.
    if (newAreaPending) PlayerPrefs::SetInt(keys::energy, PlayerPrefs::GetInt(keys::energy) + 3);
    // The completion is recorded: the results are not to run again.
    PlayerPrefs::SetBool(keys::levelcomplete, false);
    // One save holds the raised level, the energy and the cleared "levelcomplete" together, so a
    // stop cannot keep the completion and lose its reward.
    PlayerPrefs::saveGameOnDevice();
    // Hidden by initResultsPhase until this point.
    setShown(playButton, true);
    if (f && f->analytics)
        f->analytics->progressionEvent(services::ProgressionStatus::Complete, levels::analyticsLevelName(reached),
                                       reached);
    return StepOutcome::Next;
}

// Runs after the stamp. Either a new area has opened, and the map gives way to that area's
// welcome, or the map stays and may show the starter offer.
LevelSelect::StepOutcome LevelSelect::closeResults(int, float) {
    FrontEndControl* f = frontEnd();
    engine().log().log(std::string("new area pending = ") + flagText(newAreaPending));
    const int reached = PlayerPrefs::GetInt(keys::levelreached);
    // Past the last level there is no next one to pick, so the area and level chosen before stay.
    if (reached < names::kLevelCount) {
        selectArea(levels::areaOf(reached));
        // The new frontier is the level to play next: the heading, the play
        // button and the menu's picture all follow it.
        pickLevel(reached);
    }
    if (newAreaPending) {
        const int newArea = std::min(levels::areaOf(reached), names::kAreaCount - 1);
        if (f) {
            f->areaChosen = newArea;
            setShown(at(f->areaWelcomes, newArea), true);
            f->setBackground();
            setShown(f->playPanel, false);
            setShown(f->mainMenuCurrencyBar, false);
            f->exitLevelSelect();
        }
    } else if (reached <= 4 && !PlayerPrefs::GetBool(keys::starterofferbought)) {
        // Comes up only in the early game, up to a "levelreached" of 4, and not once the offer has
        // been bought.
        if (f) setShown(f->starterOfferPopup, true);
    }
    return StepOutcome::Next;
}

// ---- Each frame ----------------------------------------------------------------

void LevelSelect::update() {
    // May be null. The fade, the results and the thump still get their turn then; what needs the
    // front end comes after the check further down.
    FrontEndControl* f = frontEnd();
    const float now = engine().time().time();
    // 1.
    levelTransitionStep();
    updateResultsPhase();
    // Zero means that no thump is due. It is cleared before playing, so one stamp sounds once, and
    // with the sound off the thump is dropped rather than kept for later.
    if (thumpAt_ > 0.0f && now >= thumpAt_) {
        thumpAt_ = 0.0f;
        if (engine::AudioSource* t = thump.get())
            if (PlayerPrefs::GetBool(keys::soundon)) t->play();
    }
    if (!f) return;
    // 2.
    setText(levelName.get(), heading());
    // 3.
    for (int s = 0; s < names::kLevelsPerArea; ++s) {
        // Done on each frame because pickLevel can change the chosen area without going through
        // selectArea.
        const int level = levels::levelAt(f->areaChosen, s);
        if (engine::Image* picture = at(levelImage, s))
            if (level >= 0 && level < static_cast<int>(f->levelImages.size()))
                picture->setSprite(f->levelImages[static_cast<std::size_t>(level)]);
    }
    // 4.
    setText(energyUI.get(), energy::energyCounterText(f->networkTimeMillis()));
    setText(hintsUI.get(), std::to_string(PlayerPrefs::GetInt(keys::hints)));
    setText(coinsUI.get(), std::to_string(PlayerPrefs::GetInt(keys::coins)));
    // The results' sticker counter and the area's own show the same figure.
    const std::string stickers = stickerCountText(stickerCountShown());
    setText(stickersLevelUI.get(), stickers);
    setText(at(stickerCounts, f->areaChosen), stickers);
    // While coins are paid in this figure falls as the wallet above rises: a payment of 10 takes
    // 23 down to 13 and adds 10 to the wallet.
    setText(coinsLevelUI.get(), std::to_string(coinsCount));
    // 5.
    placeAreaDogs();
    // 6.
    updateStickerBookButton();
}

// The dogs stand in the world while their anchor may belong to the interface. So the anchor's
// place on the screen is found first, shifted there, and turned back into a world position.
// Running on each frame, it follows a change of window size.
void LevelSelect::placeAreaDogs() {
    engine::Camera* camera = levelSelectCamera.get();
    engine::SceneObject* anchor = dogPosition.get();
    if (!camera || !anchor) return;
    const engine::Screen& screen = engine().screen();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    engine::Vector3 point;
    if (const engine::RectTransform* r = anchor->getComponent<engine::RectTransform>()) {
        const engine::Vector2 p = r->screenPosition();
        point = {p.x, p.y, 0.0f};
    } else {
        point = camera->worldToScreenPoint(anchor->transform().position());
    }
    // 70 units right and 140 down on the interface's scale (on a 16:9
    // screen 70 x width / 1920 and 140 x height / 1080 pixels), so that the
    // dog keeps its place in its window at every window shape.
    float scaleX = w / 1920.0f, scaleY = h / 1080.0f;
    // On a canvas its own scale factor serves both directions. The screen ratios above are the
    // fallback: at 1280 x 720 both are about 0.67, which makes the shift some 47 pixels right and
    // 93 down.
    if (const engine::RectTransform* r = anchor->getComponent<engine::RectTransform>())
        if (const engine::Canvas* c = r->canvas()) scaleX = scaleY = c->scaleFactor();
    point.x += 70.0f * scaleX;
    point.y -= 140.0f * scaleY;
    // The depth in front of the camera at which the screen point becomes a world position; a point
    // at the camera itself would have no use.
    point.z = 1.7f;
    const engine::Vector3 world = camera->screenToWorldPoint(point);
    // Height over width: 4:3 gives 0.75 and gets the smaller dog, while 16:10 with 0.625 and 16:9
    // with 0.5625 do not.
    const bool nearSquare = h / w >= 0.65f;
    for (auto& dog : areaDogs)
        if (engine::SceneObject* d = dog.get()) {
            d->transform().setPosition(world);
            if (nearSquare) d->transform().setLocalScale(engine::Vector3(0.45f));
        }
}

// Has three cases: the book is closed until enough levels are done, then it fades in with its
// tutorial, and once the tutorial is marked as done it shows in full without the pointers.
void LevelSelect::updateStickerBookButton() {
    engine::SceneObject* book = stickerBook.get();
    if (!levels::stickerBookOpen(PlayerPrefs::GetInt(keys::levelreached))) {
        setShown(book, false);
        setShown(stickerBookShadow, true);
        return;
    }
    setShown(book, true);
    setShown(stickerBookBlack, false);
    engine::CanvasGroup* group = book ? book->getComponent<engine::CanvasGroup>() : nullptr;
    if (!PlayerPrefs::GetBool(keys::stickerbooktutorial)) {
        if (group) {
            // Alpha is exactly 0 only before the fade begins, so the pointers are switched on
            // once. The scene therefore has to start the book's group at 0 for the tutorial to
            // appear.
            if (group->alpha() == 0.0f) {
                setShown(stickerBookFinger, true);
                setShown(stickerBookTapPoint, true);
                setShown(stickerBookTutorial, true);
            }
            // Rises by the frame's time, so the fade from 0 to 1 takes about one second at any
            // frame rate.
            group->setAlpha(group->alpha() + engine().time().deltaTime());
        }
    } else {
        if (group) group->setAlpha(1.0f);
        setShown(stickerBookFinger, false);
        setShown(stickerBookTapPoint, false);
        setShown(stickerBookTutorial, false);
    }
}

// The name is whatever the scene's label reads, so the messages and heading use the same words as
// the map. Without a label it is empty, with one warning for the whole object.
std::string LevelSelect::areaName(int area) {
    if (engine::Text* t = at(areaNames, area)) return t->text();
    if (!warnedNoAreaName_) {
        warnedNoAreaName_ = true;
        engine().log().warning("LevelSelect: no name for area " + std::to_string(area));
    }
    return {};
}

// ---- LevelButtonControl ----------------------------------------------------------

void LevelButtonControl::start() {
    // A controller set in the scene is kept; the search by tag serves buttons that have none.
    if (fec) return;
    if (engine::SceneObject* o = engine().findWithTag(names::kFrontEndControlTag))
        fec = o->getComponent<FrontEndControl>();
    if (!fec) engine().log().warning("LevelButtonControl: no front-end controller tagged \"" +
                                     std::string(names::kFrontEndControlTag) + "\"");
}

// Goes through the front end to reach the level map. The level is the one updateLevelSelect wrote
// into this button.
void LevelButtonControl::selectLevel() {
    FrontEndControl* f = fec.get();
    LevelSelect* ls = f ? f->levelSelect.get() : nullptr;
    if (!ls) {
        engine().log().warning("LevelButtonControl: no level select for level " + std::to_string(levelToPlay));
        return;
    }
    ls->transitionToLevel(levelToPlay);
}

// ---- CoinZoomControl -------------------------------------------------------------

void CoinZoomControl::update() {
    // Does two jobs: it lets one coin go every 0.1 seconds until the list is used up, and it makes
    // the wallet's coin swell meanwhile.
    const float now = engine().time().time();
    const float frameTime = engine().time().deltaTime();
    // 1.
    if (now >= coinTimer && !coinZooms.empty()) {
        if (engine::Animator* a = coinsWon.get()) a->play(levelSelectStates::kCoinsTotal);
        coinTimer = now + 0.1f;
        // Keeps the index within the list, which is known not to be empty here, even if the count
        // was set from outside.
        count = std::clamp(count, 0, static_cast<int>(coinZooms.size()) - 1);
        setShown(coinZooms[static_cast<std::size_t>(count)], true);
        if (count < static_cast<int>(coinZooms.size()) - 1) {
            ++count;
        } else {
            // After the last coin the timer is put 1000 seconds ahead, which in practice stops the
            // launching. The swelling gets another half second for the coins still in the air.
            coinTimer = now + 1000.0f;
            endTimer = now + 0.5f;
            if (engine::Animator* a = coinsWon.get()) a->play(levelSelectStates::kCoinsDefault);
        }
    }
    // 2. The wallet's coin swells while the coins land; with reduced motion
    // it stands still.
    if (comfort::reducedMotion()) {
        p = 1.0f;
    } else if (now < endTimer || pulse >= 10.0f) {
        // The sine runs in degrees and moves the size between 1.0 and 1.5. At 500 degrees a second
        // one swell takes 0.72 seconds, and a swell under way carries on past endTimer until the
        // angle wraps to below 10.
        p = 1.25f + 0.25f * std::sin(pulse * piOver180);
        pulse += 500.0f * frameTime;
        if (pulse >= 360.0f) pulse -= 360.0f;
    } else {
        // Eases back to normal size by 1 per second: from 1.25 that takes a quarter of a second.
        p = std::max(1.0f, p - frameTime);
    }
    if (engine::SceneObject* icon = mainUICoin.get()) icon->transform().setLocalScale(engine::Vector3(p));
}

// ---- CoinsZoom -------------------------------------------------------------------

engine::Vector3 CoinsZoom::positionOf(engine::SceneObject& o) const {
    // Interface objects are measured in canvas units, pixels divided by the canvas scale, so speed
    // and distances mean the same at each window size. At scale 2 the pixel (400, 200) becomes
    // (200, 100). Other objects use their world position.
    if (const engine::RectTransform* r = o.getComponent<engine::RectTransform>()) {
        const engine::Canvas* c = r->canvas();
        const float scale = c ? c->scaleFactor() : 1.0f;
        const engine::Vector2 p = r->screenPosition() / scale;
        return {p.x, p.y, 0.0f};
    }
    return o.transform().position();
}

// The reverse of positionOf: canvas units are multiplied back into pixels. The two must use the
// same scale, or the coin would jump on its first move.
void CoinsZoom::moveTo(const engine::Vector3& p) {
    if (engine::RectTransform* r = sceneObject().getComponent<engine::RectTransform>()) {
        const engine::Canvas* c = r->canvas();
        const float scale = c ? c->scaleFactor() : 1.0f;
        r->setScreenPosition(engine::Vector2(p.x, p.y) * scale);
    } else {
        transform().setPosition(p);
    }
}

void CoinsZoom::start() {
    // The flight is worked out on this copy of the position, so it has to be read before the first
    // update moves the coin.
    startPos = positionOf(sceneObject());
    pos = startPos;
}

void CoinsZoom::update() {
    engine::SceneObject* end = endPos.get();
    if (!end) {
        if (!warnedNoEnd_) {
            warnedNoEnd_ = true;
            engine().log().warning("CoinsZoom on '" + sceneObject().name() + "': nowhere to fly to");
        }
        return;
    }
    // Reduced motion: the same path, flown faster.
    const float frameTime = engine().time().deltaTime() / comfort::motionSeconds(1.0f);
    // Read again on each frame, so the coin still arrives if the target moves.
    const engine::Vector3 target = positionOf(*end);
    // A steady push to the right bends the path into a curve. It ends within 2 units of the
    // target, so that it cannot keep the coin from settling there.
    if (glm::distance(pos, target) > 2.0f) pos.x += kDriftSpeed * frameTime;
    const engine::Vector3 toTarget = target - pos;
    const float distance = glm::length(toTarget);
    const float step = kSpeed * frameTime;
    // Moves one step along the line to the target: at distance 30 with a step of 10 it covers a
    // third of the way. A coin closer than one step lands exactly instead of overshooting, and the
    // test for zero keeps the division from having no direction.
    pos = distance <= step || distance == 0.0f ? target : pos + toTarget / distance * step;
    moveTo(pos);
    // Arrived: the coin hides itself.
    if (glm::distance(pos, target) <= 0.2f) sceneObject().setActive(false);
}

}  // namespace Quillon
