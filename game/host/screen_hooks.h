#pragma once
// Small components placed on screens: each tells the host when its screen is shown.

#include "engine/core/component.h"

namespace mv {

class FloatWindow : public Component {
public:
    void OnEnable() override;
};

class GameOver : public Component {
public:
    void OnEnable() override;
};

class GameStart : public Component {
public:
    void OnEnable() override;
};

class Pause : public Component {
public:
    void OnEnable() override;
};

class SelectLevel : public Component {
public:
    void OnEnable() override;
};

class ShowShop : public Component {
public:
    void OnEnable() override;
};

class BackMain : public Component {
public:
    void OnEnable() override;
};

class ShowBanner : public Component {
public:
    void OnEnable() override;
};

// Asks for an interstitial when shown, unless told not to (or not the first time).
class ShowNative : public Component {
public:
    bool notShowOnEnable = false;
    bool firstNotShow = false;
    void OnEnable() override;
};

// Marks a screen that shows a video; it asks the host for nothing itself.
class ShowVideo : public Component {};

}  // namespace mv
