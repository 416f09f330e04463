/*
 * Makes the flow components known to TypeRegistry under string names, each with a table of fields
 * that can be reached by name and a table of operations that can be called by name. Most
 * operations bind straight to a method. The two that need an integer receive their argument as
 * text, so they go through a small lambda that parses it first. State that a component works out
 * for itself at run time is kept out of the tables.
 */
#include "game/flow/flow_types.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/drawing/piece.h"
#include "game/flow/ab_test_dynamic_camera.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_loader.h"
#include "game/flow/level_manager.h"
#include "game/flow/pairing_field.h"

namespace mv {

void RegisterFlowTypes() {
    // Each cohort flag needs its own row here, because a flag without one would fall back to its
    // default in a clone of the manager.
    TypeRegistry::Register<ABTestManager>("ABTestManager")
        .Field("rewardedVideos", &ABTestManager::rewardedVideos)
        .Field("visualUpgrades", &ABTestManager::visualUpgrades)
        .Field("emojiBubble", &ABTestManager::emojiBubble)
        .Field("coins", &ABTestManager::coins)
        .Field("oldMoney", &ABTestManager::oldMoney)
        .Field("bosses", &ABTestManager::bosses)
        .Field("dynamicResolutionCamera", &ABTestManager::dynamicResolutionCamera)
        .Field("incremental", &ABTestManager::incremental)
        .Field("highSpeed", &ABTestManager::highSpeed);
    // No field is listed, so a clone takes over none of this component's own state.
    TypeRegistry::Register<ABTESTDynamicCamera>("ABTESTDynamicCamera");
    using GC = GameController;
    // Only the four references set in the scene are listed. State, coins, loadedData and currEnemy
    // are left out, since Awake, Load and the level set-up fill them again. SetExtraCoins is
    // wrapped because its multiplier arrives as a string.
    TypeRegistry::Register<GC>("GameController")
        .Field("rankColors", &GC::rankColors)
        .Field("tutorialObject", &GC::tutorialObject)
        .Field("emojiBubble", &GC::emojiBubble)
        .Field("drawingCamera", &GC::drawingCamera)
        .Operation("Win", &GC::Win)
        .Operation("Lose", &GC::Lose)
        .Operation("SetExtraCoins",
                   std::function<void(GC&, const std::string&)>(
                       [](GC& g, const std::string& a) { g.SetExtraCoins(ParseIntArgument(a)); }))
        .Operation("AllowFight", &GC::AllowFight)
        .Operation("HideDrawTutor", &GC::HideDrawTutor)
        .Operation("StartFight", &GC::StartFight)
        .Operation("StartGame", &GC::StartGame)
        .Operation("NextLevel", &GC::NextLevel)
        .Operation("Restart", &GC::Restart)
        .Operation("RestartWhilePlay", &GC::RestartWhilePlay)
        .Operation("RestartAfterWin", &GC::RestartAfterWin)
        .Operation("RestartAfterLose", &GC::RestartAfterLose)
        .Operation("RewardedRestart", &GC::RewardedRestart)
        .Operation("ShowInterstitial", &GC::ShowInterstitial)
        .Operation("ShowCohorts", &GC::ShowCohorts)
        .Operation("BeforePutPrefab", &GC::BeforePutPrefab)
        .Operation("AfterPutPrefab", &GC::AfterPutPrefab)
        .Operation("PostprocessPrefab", &GC::PostprocessPrefab);

    using LM = LevelManager;
    // The lists and templates set in the scene are copied. The name lists, the chosen arena and
    // the two live carts are not, because Awake and Init produce them.
    TypeRegistry::Register<LM>("LevelManager")
        .Field("editorDecor", &LM::editorDecor)
        .Field("enemyThumb", &LM::enemyThumb)
        .Field("arenas", &LM::arenas)
        .Field("bossArenas", &LM::bossArenas)
        .Field("blueprints", &LM::blueprints)
        .Field("bosses", &LM::bosses)
        .Field("predefinedPairs", &LM::predefinedPairs)
        .Field("enemyMaterial", &LM::enemyMaterial)
        .Field("coin", &LM::coin)
        .Field("RVCannon", &LM::RVCannon)
        .Field("cannonButton", &LM::cannonButton)
        .Operation("AddCannonRV", &LM::AddCannonRV)
        .Operation("AddCannon", &LM::AddCannon);

    TypeRegistry::Register<LevelLoader>("LevelLoader")
        .Field("slider", &LevelLoader::slider)
        .Operation("LoadLevel", std::function<void(LevelLoader&, const std::string&)>(
                                    [](LevelLoader& l, const std::string& a) {
                                        // The parsed number needs no check here: LoadLevel logs an
                                        // error and returns for an index outside kScenes, so "1"
                                        // loads the game scene and "2" loads nothing.
                                        l.LoadLevel(ParseIntArgument(a));
                                    }));
}

}  // namespace mv
