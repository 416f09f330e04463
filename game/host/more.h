#pragma once
// The channel-buttons panel: hands its four buttons to the host bridge, which shows the ones the
// channel has.

#include "engine/core/component.h"

namespace mv {

class More : public Component {
public:
    Ref<GameObject> yinSi;     // privacy policy
    Ref<GameObject> keFu;      // customer service
    Ref<GameObject> zhuXiao;   // quit or account cancellation
    Ref<GameObject> moreGame;  // more games

    void Start() override;
};

}  // namespace mv
