// Contact and trigger events: what each side is told, in which order, and what a handler that
// destroys things does to the rest of the step.
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>

namespace mv::testing {
namespace {

using ContactsTest = PhysicsTest;

// Each box closes a gap of 1.5 units at 0.1 a step, so they meet at x = 0 after about 15 of the 40
// steps.
TEST_F(ContactsTest, HeadOnContactTellsEachSideTheOtherAndTheRelativeVelocity) {
    Rigidbody2D* a = Box("a", {-2.f, 0.f});
    Rigidbody2D* b = Box("b", {2.f, 0.f});
    b->gameObject()->tag = "Ground";
    a->SetVelocity({5.f, 0.f});
    b->SetVelocity({-5.f, 0.f});
    auto* ra = a->gameObject()->AddComponent<Recorder>();
    auto* rb = b->gameObject()->AddComponent<Recorder>();
    Steps(40);

    ASSERT_EQ(ra->enters.size(), 1u);
    ASSERT_EQ(rb->enters.size(), 1u);
    const Collision2D& ca = ra->enters[0];
    const Collision2D& cb = rb->enters[0];
    // The closing speed before the contact took it away: 5 - (-5) = 10.
    EXPECT_NEAR(glm::length(ca.relativeVelocity), 10.f, 0.5f);
    EXPECT_NEAR(glm::length(cb.relativeVelocity), 10.f, 0.5f);
    EXPECT_NEAR(ca.relativeVelocity.x, -10.f, 0.5f);  // the other side's velocity minus own
    EXPECT_NEAR(cb.relativeVelocity.x, 10.f, 0.5f);

    // The plain names mean the other side, and the ones that begin with "other" mean the
    // receiver's own side.
    EXPECT_EQ(ca.collider.Get(), b->GetComponent<Collider2D>());
    EXPECT_EQ(ca.otherCollider.Get(), a->GetComponent<Collider2D>());
    EXPECT_EQ(ca.rigidbody.Get(), b);
    EXPECT_EQ(ca.otherRigidbody.Get(), a);
    EXPECT_TRUE(ca.gameObject->CompareTag("Ground"));
    EXPECT_EQ(cb.gameObject.Get(), a->gameObject());

    ASSERT_GT(ca.contactCount, 0);
    EXPECT_NEAR(ca.GetContact(0).point.x, 0.f, 0.1f);
    EXPECT_NEAR(ca.GetContact(0).normal.x, -1.f, 1e-3f);  // a is pushed back, towards -x
    EXPECT_NEAR(cb.GetContact(0).normal.x, 1.f, 1e-3f);
}

TEST_F(ContactsTest, RestingContactStaysAndEndsWithOneExitPerSide) {
    StaticBox("ground", {0.f, -0.5f}, {10.f, 1.f});
    Rigidbody2D* box = Box("box", {0.f, 1.f}, {1.f, 1.f}, 1.f);
    auto* rec = box->gameObject()->AddComponent<Recorder>();
    auto* groundRec = engine->Find("ground")->AddComponent<Recorder>();
    Steps(60);
    EXPECT_EQ(rec->Count("Enter ground"), 1);
    EXPECT_GT(rec->Count("Stay ground"), 10);
    EXPECT_EQ(groundRec->Count("Enter box"), 1);

    // At 8 up against 9.81 down it is still about 2.4 units above its resting place 20 steps
    // later, so it can't land again and add a second Enter.
    box->SetVelocity({0.f, 8.f});
    Steps(20);
    EXPECT_EQ(rec->Count("Exit ground"), 1);
    EXPECT_EQ(groundRec->Count("Exit box"), 1);
    EXPECT_EQ(rec->log.back(), "Exit ground");
}

TEST_F(ContactsTest, TriggerReportsOverlapWithoutPushing) {
    GameObject* zone = Object("zone", {0.f, 0.f});
    auto* area = zone->AddComponent<BoxCollider2D>();
    area->SetSize({2.f, 2.f});
    area->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    Rigidbody2D* ball = Box("ball", {-3.f, 0.f}, {0.5f, 0.5f});
    ball->SetVelocity({10.f, 0.f});
    auto* ballRec = ball->gameObject()->AddComponent<Recorder>();
    Steps(60);
    // The whole log is compared, so a repeated enter or a collision event would fail too.
    EXPECT_EQ(zoneRec->log, (std::vector<std::string>{"TriggerEnter ball", "TriggerExit ball"}));
    EXPECT_EQ(ballRec->log, (std::vector<std::string>{"TriggerEnter zone", "TriggerExit zone"}));
    EXPECT_NEAR(ball->velocity().x, 10.f, 1e-3f);
}

// The body's object has no collider and the collider's object has no body, so one contact goes to
// both: to the object that owns the shape and to the one that owns the body it is attached to.
TEST_F(ContactsTest, ColliderOnAChildBelongsToItsParentsBodyAndBothObjectsHearIt) {
    GameObject* cart = Object("cart", {0.f, 2.f});
    auto* body = cart->AddComponent<Rigidbody2D>();
    GameObject* bumper = Object("bumper", {1.f, 2.f}, &cart->transform());
    auto* box = bumper->AddComponent<BoxCollider2D>();
    box->SetSize({0.5f, 0.5f});
    auto* cartRec = cart->AddComponent<Recorder>();
    auto* bumperRec = bumper->AddComponent<Recorder>();
    StaticBox("ground", {1.f, -0.5f}, {4.f, 1.f});
    Steps(60);
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_EQ(cartRec->Count("Enter ground"), 1);
    EXPECT_EQ(bumperRec->Count("Enter ground"), 1);
    EXPECT_NEAR(Pos(bumper).y, 0.25f, 0.02f);  // the cart rests on its bumper
}

// Every delivery of the step, in order, as "receiver<-other".
std::vector<std::string>* gDeliveries = nullptr;

// Logs enter and stay alike, so a test sees the order of deliveries and not their kind.
// gDeliveries has to point to a live vector while steps run with one of these in the world.
class Destroyer : public Component, public ContactHandler {
public:
    std::string victim;  // destroys this object on the first event that involves it
    void OnCollisionEnter2D(const Collision2D& c) override { Handle(c); }
    void OnCollisionStay2D(const Collision2D& c) override { Handle(c); }
    void Handle(const Collision2D& c) {
        // Logged before the destruction, so the event that caused it stands ahead of its
        // "destroyed" entry.
        gDeliveries->push_back(gameObject()->name + "<-" + c.gameObject->name);
        // An empty victim makes this a pure logger.
        if (!victim.empty() && c.gameObject->name == victim) {
            engine().Destroy(c.gameObject.Get());
            gDeliveries->push_back("destroyed " + victim);
        }
    }
};

// The control run shows that both pairs really arrive in one step; without it the run that
// destroys b could pass just because the second contact came later.
TEST_F(ContactsTest, HandlerThatDestroysAnObjectStopsThatObjectsLaterContactsOfTheStep) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroying" : "control");
        TearDown();
        SetUp();
        std::vector<std::string> deliveries;
        gDeliveries = &deliveries;
        // a and c reach b in the same step, from both sides.
        Rigidbody2D* a = Box("a", {-2.f, 0.f});
        Box("b", {0.f, 0.f});
        Rigidbody2D* c = Box("c", {2.f, 0.f});
        a->SetVelocity({4.f, 0.f});
        c->SetVelocity({-4.f, 0.f});
        for (const char* name : {"a", "b", "c"}) {
            auto* d = engine->Find(name)->AddComponent<Destroyer>();
            // Both a and c may destroy b, as the order in which the pairs are delivered isn't
            // assumed; b itself only logs.
            if (destroy && std::string(name) != "b") d->victim = "b";
        }
        // Stepping stops at the first step that delivers anything, so the log holds that step
        // alone. The gap of 1 closes at 0.08 a step, so about 13 of the 40 are needed.
        int step = 0;
        while (deliveries.empty() && step++ < 40) Steps(1);
        ASSERT_FALSE(deliveries.empty());
        if (!destroy) {
            EXPECT_EQ(deliveries.size(), 4u);  // both sides of both pairs
        } else {
            // Whoever heard of b first destroyed it; nothing after that involves b.
            auto it = std::find(deliveries.begin(), deliveries.end(), "destroyed b");
            ASSERT_NE(it, deliveries.end());
            // A second "destroyed b" has a b in it as well, so this also catches the other
            // neighbour hearing of b.
            for (++it; it != deliveries.end(); ++it) EXPECT_EQ(it->find('b'), std::string::npos);
            Steps(5);
            EXPECT_EQ(engine->Find("b"), nullptr);
        }
        // The vector it points to dies at the end of this pass.
        gDeliveries = nullptr;
    }
}

// First has 0.1 to fall and lands after about 7 steps, second has 3.5 and takes about 42, which
// leaves some 18 steps with both on the ground.
TEST_F(ContactsTest, EventsOfAStepComeInTheOrderTheContactsBegan) {
    StaticBox("ground", {0.f, -0.5f}, {20.f, 1.f});
    // The first lands long before the second; afterwards each step lists the first pair first.
    Rigidbody2D* first = Box("first", {-3.f, 0.6f}, {1.f, 1.f}, 1.f);
    Rigidbody2D* second = Box("second", {3.f, 4.f}, {1.f, 1.f}, 1.f);
    std::vector<std::string> deliveries;
    gDeliveries = &deliveries;
    engine->Find("ground")->AddComponent<Destroyer>();
    Steps(60);
    gDeliveries = nullptr;
    ASSERT_GE(deliveries.size(), 4u);
    EXPECT_EQ(deliveries.front(), "ground<-first");
    const auto secondAt = std::find(deliveries.begin(), deliveries.end(), "ground<-second");
    ASSERT_NE(secondAt, deliveries.end());
    // From here the log alternates between the two boxes. Going back one is valid as the front
    // entry is first's, and the bound keeps the stride of two from passing the end.
    for (auto it = secondAt; it + 1 < deliveries.end(); it += 2) {
        EXPECT_EQ(*it, "ground<-second");
        EXPECT_EQ(*(it - 1), "ground<-first");
    }
    (void)first;
    (void)second;
}

struct LayerCase {
    int a, b;
    bool ignore;
    bool contact;
};

TEST_F(ContactsTest, CollisionMatrixDecidesWhichLayersMeet) {
    const LayerCase cases[] = {
        {9, 10, false, true},  {9, 10, true, false},  {18, 10, false, true}, {18, 10, true, false},
        {18, 18, false, true}, {18, 18, true, false}, {18, 31, true, false}, {0, 18, true, false},
    };
    for (const LayerCase& lc : cases) {
        SCOPED_TRACE(std::to_string(lc.a) + "/" + std::to_string(lc.b) +
                     (lc.ignore ? " ignored" : ""));
        TearDown();
        SetUp();
        if (lc.ignore) Physics2D::IgnoreLayerCollision(lc.a, lc.b);
        Rigidbody2D* x = Box("x", {-2.f, 0.f});
        Rigidbody2D* y = Box("y", {2.f, 0.f});
        x->gameObject()->layer = lc.a;
        y->gameObject()->layer = lc.b;
        x->SetVelocity({5.f, 0.f});
        y->SetVelocity({-5.f, 0.f});
        auto* rec = x->gameObject()->AddComponent<Recorder>();
        // At 0.1 a step the boxes each travel 5 units if nothing stops them, to 3 and -3, which
        // swaps their order.
        Steps(50);
        EXPECT_EQ(rec->Count("Enter y"), lc.contact ? 1 : 0);
        EXPECT_EQ(Pos(x).x < Pos(y).x, lc.contact);  // ignored layers pass through each other
    }
}

TEST_F(ContactsTest, MovingAnObjectToAnIgnoredLayerEndsItsContacts) {
    // Has no effect at first: the box meets the ground on the layer it was created with and comes
    // under this rule when it is moved to 13.
    Physics2D::IgnoreLayerCollision(13, 8);
    GameObject* ground = StaticBox("ground", {0.f, -0.5f}, {10.f, 1.f})->gameObject();
    ground->layer = 8;
    Rigidbody2D* box = Box("box", {0.f, 0.5f}, {1.f, 1.f}, 1.f);
    auto* rec = box->gameObject()->AddComponent<Recorder>();
    Steps(20);
    ASSERT_EQ(rec->Count("Enter ground"), 1);
    box->gameObject()->layer = 13;
    Steps(20);
    EXPECT_EQ(rec->Count("Exit ground"), 1);
    // 20 steps of free fall from 0.5 drop it by about 0.82, to -0.32.
    EXPECT_LT(Pos(box).y, 0.f);  // falling through, no longer resting at 0.5
}

}  // namespace
}  // namespace mv::testing
