/*
 * Gives the content tests components with plain values, single references and a list of
 * references, each field tied to the name that content files use for it. RegisterTestTypes has to
 * run before a file that names these types is loaded. AwakeProbe looks at its neighbours on the
 * same object when it wakes, and tests read its results afterwards.
 */
#pragma once
// Small component types for the content tests, registered explicitly.

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#include <string>
#include <vector>

namespace mv::testing_types {

class TestPiece : public Component {
public:
    int hp = 0;
    float mass = 1.f;
    std::string label;
    Color tint = Color::White();
    Vec3 offset{0.f};
    Ref<TestPiece> next;
};

class TestCart : public Component {
public:
    std::vector<Ref<TestPiece>> pieces;
    Ref<GameObject> seat;
    Ref<GameObject> coin;
    Ref<TestCart> self;
    Ref<GameObject> outside;
};

// Records, at Awake, whether the references on its object were already there.
class AwakeProbe : public Component {
public:
    // Shared by all probes in all engines, so a test that counts has to set it to zero first.
    static inline int awakes = 0;
    bool sawReferences = false;
    void Awake() override {
        ++awakes;
        // A cart is looked at first, and a piece only when there is no cart. With neither, the
        // flag stays false. The cart must have exactly two pieces, both set; its coin and outside
        // references are not checked.
        if (auto* cart = GetComponent<TestCart>())
            sawReferences = cart->pieces.size() == 2 && cart->pieces[0] && cart->pieces[1] &&
                            cart->seat && cart->self;
        else if (auto* piece = GetComponent<TestPiece>())
            sawReferences = static_cast<bool>(piece->next);
    }
};

inline void RegisterTestTypes() {
    TypeRegistry::Register<TestPiece>("TestPiece")
        .Field("hp", &TestPiece::hp)
        .Field("mass", &TestPiece::mass)
        .Field("label", &TestPiece::label)
        .Field("tint", &TestPiece::tint)
        .Field("offset", &TestPiece::offset)
        .Field("next", &TestPiece::next);
    TypeRegistry::Register<TestCart>("TestCart")
        .Field("pieces", &TestCart::pieces)
        .Field("seat", &TestCart::seat)
        .Field("coin", &TestCart::coin)
        .Field("self", &TestCart::self)
        .Field("outside", &TestCart::outside);
    // No fields are registered, so content can place a probe but cannot set its flag.
    TypeRegistry::Register<AwakeProbe>("AwakeProbe");
}

}  // namespace mv::testing_types
