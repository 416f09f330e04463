#include "game/ui/switch_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace mv {

void SwitchBtn::Awake() {
    if (!objOff)
        if (Transform* t = transform().Find("markOff")) objOff = t->gameObject();
    if (!objOn)
        if (Transform* t = transform().Find("bgOn")) objOn = t->gameObject();
    isOn(false);
}

bool SwitchBtn::isOn() const {
    if (!objOn || !objOff) return false;
    return objOn->activeSelf();
}

void SwitchBtn::isOn(bool on) {
    if (!objOn || !objOff) return;
    objOff->SetActive(!on);
    objOn->SetActive(on);
}

void SwitchBtn::Register() {
    TypeRegistry::Register<SwitchBtn>("SwitchBtn")
        .Field("objOn", &SwitchBtn::objOn)
        .Field("objOff", &SwitchBtn::objOff)
        .Operation("SetOn", std::function<void(SwitchBtn&, const std::string&)>(
                                [](SwitchBtn& s, const std::string& arg) {
                                    s.isOn(arg == "1" || arg == "true" || arg == "True");
                                }));
}

}  // namespace mv
