// Looking components up by type: a query for a base type or an interface finds every component
// that is one, however it was added, and the answers stay right once they are remembered.
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mv {
namespace {

class Shape : public Component {};
class Round : public Shape {};
class Wheel : public Round {};
class Plain : public Component {};

// An interface that is no component, placed after other bases so that it sits away from the
// Component part of the object.
class Hearing {
public:
    virtual ~Hearing() = default;
    virtual std::string Heard() const = 0;
};
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
class Ear : public Component, public Padding, public Hearing {
public:
    std::string Heard() const override { return "ear of " + name(); }
};
class Unlisted : public Round, public Hearing {  // never registered
public:
    std::string Heard() const override { return "unlisted " + name(); }
};

class ComponentLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Register<Round>("LookupRound");
        TypeRegistry::Register<Wheel>("LookupWheel");
        TypeRegistry::Register<Ear>("LookupEar");
    }
    Engine engine;
};

TEST_F(ComponentLookupTest, BaseAndInterfaceQueriesFindDerivedComponentsHoweverAdded) {
    GameObject* g = engine.CreateGameObject("g");
    Plain* plain = g->AddComponent<Plain>();
    // Made by the registry, as the loader and clones make them.
    auto* wheel = static_cast<Wheel*>(g->AddComponent(TypeRegistry::Find("LookupWheel")->create()));
    Ear* ear = g->AddComponent<Ear>();
    Unlisted* unlisted = g->AddComponent<Unlisted>();

    // Asked twice: the second answer comes from what the first one remembered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(g->GetComponent<Plain>(), plain);
        EXPECT_EQ(g->GetComponent<Shape>(), wheel);
        EXPECT_EQ(g->GetComponent<Round>(), wheel);
        EXPECT_EQ(g->GetComponent<Wheel>(), wheel);
        EXPECT_EQ(g->GetComponent<Ear>(), ear);
        EXPECT_EQ(g->GetComponents<Round>(), (std::vector<Round*>{wheel, unlisted}));
        const std::vector<Hearing*> hearing = g->GetComponents<Hearing>();
        ASSERT_EQ(hearing.size(), 2u);
        EXPECT_EQ(hearing[0], static_cast<Hearing*>(ear));
        EXPECT_EQ(hearing[1], static_cast<Hearing*>(unlisted));
        EXPECT_EQ(hearing[0]->Heard(), "ear of g");
        EXPECT_EQ(hearing[1]->Heard(), "unlisted g");
        EXPECT_EQ(engine.FindObjectOfType<Hearing>(), static_cast<Hearing*>(ear));
        EXPECT_EQ(engine.FindObjectsOfType<Shape>(), (std::vector<Shape*>{wheel, unlisted}));
    }

    GameObject* other = engine.CreateGameObject("other");
    EXPECT_EQ(other->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(other->GetComponent<Hearing>(), nullptr);
    Round* round = other->AddComponent<Round>();
    EXPECT_EQ(other->GetComponent<Shape>(), round);
    EXPECT_EQ(other->GetComponent<Wheel>(), nullptr) << "a base is not the derived type";
    EXPECT_EQ(other->GetComponent<Hearing>(), nullptr);
}

}  // namespace
}  // namespace mv
