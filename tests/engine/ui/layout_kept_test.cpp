// The layout pass is kept from frame to frame while nothing it reads changes, and only the part
// under a change is laid out again: after each kind of change the kept pass must match one made
// from scratch.
#include "ui_fixture.h"

#include "engine/ui/slider.h"

#include <functional>

namespace mv::test {
namespace {

// Compares node by node, in order and with exact equality: a kept layout may not differ even by
// rounding. The size check is an ASSERT because the loop indexes both lists; it leaves this
// helper, not the calling test.
void ExpectSameLayout(const UiLayout& kept, const UiLayout& fresh) {
    ASSERT_EQ(kept.nodes().size(), fresh.nodes().size());
    for (size_t i = 0; i < fresh.nodes().size(); ++i) {
        const UiNode& a = kept.nodes()[i];
        const UiNode& b = fresh.nodes()[i];
        SCOPED_TRACE(b.object->name);
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.graphic, b.graphic);
        EXPECT_EQ(a.rectMin, b.rectMin);
        EXPECT_EQ(a.rectMax, b.rectMax);
        EXPECT_EQ(a.toScreen, b.toScreen);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.blocksRaycasts, b.blocksRaycasts);
    }
}

TEST_F(UiTest, AKeptLayoutFollowsEveryKindOfChange) {
    // Pointers to the objects a case may change. The tree is built anew for each case, as a change
    // can destroy or disable parts of it.
    struct Tree {
        GameObject* panel;
        CanvasGroup* group;
        Image* image;
        Image* badge;  // inside the image, before the panel's later children and the bar
        GameObject* hidden;
        Slider* slider;
        GameObject* fill;
    };
    const auto build = [this] {
        Tree t;
        t.panel = Rect("Panel", Vec2(0.5f), {0, 100}, {600, 400});
        t.group = t.panel->AddComponent<CanvasGroup>();
        t.image = ImageAt("Image", {-100, 0}, {200, 100}, t.panel);
        t.badge = ImageAt("Badge", {20, 10}, {30, 30}, t.image->gameObject());
        t.hidden = Rect("Hidden", Vec2(0.5f), {100, 0}, {50, 50}, t.panel);
        t.hidden->AddComponent<Image>();
        // Starts inactive so that one case can show it and thereby add a node to the layout.
        t.hidden->SetActive(false);
        GameObject* bar = Rect("Bar", Vec2(0.5f), {0, -600}, {800, 60});
        t.slider = bar->AddComponent<Slider>();
        t.fill = Rect("Fill", Vec2(0), {0, 0}, {0, 0}, bar);
        // Stretched over the bar at first; the layout then sets anchorMax.x to the slider's
        // normalised value.
        t.fill->GetComponent<RectTransform>()->Stretch();
        t.fill->AddComponent<Image>();
        t.slider->SetValue(0.25f);
        return t;
    };
    // The entries change the scene and tell the layout nothing, so the layout has to find out for
    // itself what is out of date. The first entry changes nothing and checks plain reuse.
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
    } cases[] = {
        {"nothing", [](Tree&) {}},
        {"an object moved",
         [](Tree& t) {
             t.image->transform().SetLocalPosition({5, 7, 0});
         }},
        {"an object turned",
         [](Tree& t) {
             t.panel->transform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"an object scaled",
         [](Tree& t) {
             t.panel->transform().SetLocalScale({2, 2, 1});
         }},
        {"a rectangle's field set",
         [](Tree& t) {
             t.image->GetComponent<RectTransform>()->sizeDelta = {10, 10};
         }},
        {"a group faded", [](Tree& t) { t.group->alpha = 0.5f; }},
        {"a group let hits through", [](Tree& t) { t.group->blocksRaycasts = false; }},
        {"a child shown", [](Tree& t) { t.hidden->SetActive(true); }},
        {"an object hidden", [](Tree& t) { t.image->gameObject()->SetActive(false); }},
        {"an object destroyed", [](Tree& t) { t.image->engine().Destroy(t.image->gameObject()); }},
        {"a graphic disabled", [](Tree& t) { t.image->SetEnabled(false); }},
        {"a component added",
         [](Tree& t) { t.image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.3f; }},
        {"an object moved out", [](Tree& t) { t.image->transform().SetParent(nullptr); }},
        {"children reordered", [](Tree& t) { t.image->transform().SetAsLastSibling(); }},
        {"a slider moved", [](Tree& t) { t.slider->SetValue(0.75f); }},
        {"a fill set by hand",
         [](Tree& t) { t.fill->GetComponent<RectTransform>()->anchorMax.x = 0.9f; }},
        {"an inner object moved",
         [](Tree& t) {
             t.badge->transform().SetLocalPosition({-3, 4, 0});
         }},
        {"two places changed at once",
         [](Tree& t) {
             // The badge is under the panel and the slider's bar is not, so two separate branches
             // go out of date in one pass.
             t.badge->GetComponent<RectTransform>()->sizeDelta = {60, 10};
             t.slider->SetValue(0.5f);
         }},
        {"an inner object hidden", [](Tree& t) { t.badge->gameObject()->SetActive(false); }},
        {"the canvas resized", [](Tree&) { InputFeed::SetScreenSize(1080, 1920); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree = build();
        // The first call lays out the new tree, and the second, with nothing changed in between,
        // leaves the layout in its kept state.
        ui->Layout();
        ui->Layout();  // kept
        c.change(tree);
        // Runs before the fresh build, because a layout also writes to the scene: it resets the
        // fill's anchor, so the other order would hide a kept pass that missed the hand-set one.
        const UiLayout& kept = ui->Layout();
        UiLayout fresh;
        fresh.Build(engine, UiScreenSize());
        ExpectSameLayout(kept, fresh);
        // The slider's fill is placed by the layout itself.
        EXPECT_FLOAT_EQ(tree.fill->GetComponent<RectTransform>()->anchorMax.x,
                        tree.slider->normalizedValue());
        // The bar is not a child of the panel, so both have to be destroyed before the next case
        // builds its own.
        engine.Destroy(tree.panel);
        engine.Destroy(tree.slider->gameObject());
        engine.Frame();
        // Undoes the canvas resize case, so that its place in the list does not affect other
        // cases.
        InputFeed::SetScreenSize(540, 960);
    }
}

}  // namespace
}  // namespace mv::test
