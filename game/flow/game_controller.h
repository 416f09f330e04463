#pragma once
// The spine of a level: loads the record, has the level built, owns the coin balance and the
// match state everyone consults, receives the fight's result, pays the win and reloads the scene.
// Every level, restart and next level is a fresh load of the one game scene.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/flow/save_game.h"

#include <functional>
#include <vector>

namespace mv {

class Camera;
class Draw;
class LevelManager;
class MultipleTargetCamera;
class PerspectiveSwitcher;
class UIManager;
class UpgradeManager;

using OnDataLoaded = std::function<void()>;

class GameController : public Component {
public:
    enum class States { start = 0, play = 1, gameover = 2, win = 3, draw = 4, settings = 5 };

    static constexpr int INIT_COINS = 0;

    // Set in the scene.
    std::vector<Color> rankColors;  // eight, one per 40 wins
    Ref<GameObject> tutorialObject;
    Ref<GameObject> emojiBubble;
    Ref<Camera> drawingCamera;

    States State = States::draw;
    static Ref<GameController> inst;
    static GameController* Instance() { return inst.Get(); }

    SaveGame loadedData;
    Ref<Draw> drawSystem;
    Ref<LevelManager> levelManager;
    Ref<UpgradeManager> upgradeManager;
    Ref<PerspectiveSwitcher> perspectiveSwitcher;
    Ref<MultipleTargetCamera> multiCamera;
    PairPlayerEnemy currEnemy;
    Ref<UIManager> uiManager;
    int score = 0;
    int coins = 0;

    // Raised once per start-up, after the record is loaded; listeners run in the order added.
    void AddDataLoadedListener(OnDataLoaded listener) {
        onDataLoaded_.push_back(std::move(listener));
    }

    int Coins() const { return coins; }
    // Shows, logs and saves at once: every coin change writes the record.
    void Coins(int value);
    // Shows without logging or saving (loading).
    void SetCoins(int value);
    int Score() const { return score; }
    void SetScore(int value);

    void Win();
    void Lose();
    void SetExtraCoins(int multiplier);
    void AllowFight();
    void HideDrawTutor();
    void StartFight();
    void StartGame();
    void NextLevel();
    void Restart();
    void RestartWhilePlay();
    void RestartAfterWin();
    void RestartAfterLose();
    void RewardedRestart();
    void ShowInterstitial();
    void ShowCohorts();
    // True when this frame's press or release of the pointer lands on a UI element.
    bool isUIClicked() const;
    void Save(const PairPlayerEnemy* enemyData);
    void Load();

    // Authoring aids that turn a drawn cart into an opponent cart.
    void BeforePutPrefab();
    void AfterPutPrefab();
    void PostprocessPrefab();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<OnDataLoaded> onDataLoaded_;
};

const char* StateName(GameController::States state);

}  // namespace mv
