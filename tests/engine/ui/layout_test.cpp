// Anchored rectangles on the 1080 × 1920 reference canvas, at several window sizes.
#include "ui_fixture.h"

#include <variant>

namespace mv::test {
namespace {

struct Box {
    Vec2 min, max;
};

struct LayoutCase {
    int screenW, screenH;
    Box centred;    // anchor and pivot at the centre, at (100, 200), 200 × 100
    Box topLeft;    // pinned to the top-left corner by its own top-left, at (20, -30), 300 × 100
    Box inset;      // stretched over the canvas, 20 units in from every edge
    Box bottomBar;  // stretched along the bottom, 200 tall, 50 up
};

const LayoutCase kLayoutCases[] = {
    {540,
     960,
     {{270, 555}, {370, 605}},
     {{10, 895}, {160, 945}},
     {{10, 10}, {530, 950}},
     {{0, 25}, {540, 125}}},
    {1080,
     1920,
     {{540, 1110}, {740, 1210}},
     {{20, 1790}, {320, 1890}},
     {{20, 20}, {1060, 1900}},
     {{0, 50}, {1080, 250}}},
    // A square window: the whole reference height fits (scale 0.5625), so the canvas is 1920
    // units wide and the stretched elements still reach the sides.
    {1080,
     1080,
     {{540, 624.375f}, {652.5f, 680.625f}},
     {{11.25f, 1006.875f}, {180, 1063.125f}},
     {{11.25f, 11.25f}, {1068.75f, 1068.75f}},
     {{0, 28.125f}, {1080, 140.625f}}},
};

void ExpectBox(const UiElementLocation& at, const Box& want, const char* what) {
    ASSERT_TRUE(at.found) << what << ": " << at.why;
    EXPECT_NEAR(at.min.x, want.min.x, 1e-3) << what;
    EXPECT_NEAR(at.min.y, want.min.y, 1e-3) << what;
    EXPECT_NEAR(at.max.x, want.max.x, 1e-3) << what;
    EXPECT_NEAR(at.max.y, want.max.y, 1e-3) << what;
}

TEST_F(UiTest, AnchoredRectanglesAtEachScreenSize) {
    GameObject* centred = Rect("Centred", Vec2(0.5f), {100, 200}, {200, 100});
    GameObject* topLeft = Rect("TopLeft", Vec2(0, 1), {20, -30}, {300, 100});
    topLeft->GetComponent<RectTransform>()->pivot = {0, 1};
    GameObject* inset = Rect("Inset", Vec2(0), {0, 0}, {0, 0});
    auto* insetRect = inset->GetComponent<RectTransform>();
    insetRect->Stretch();
    insetRect->sizeDelta = {-40, -40};
    GameObject* bar = Rect("Bar", Vec2(0), {0, 50}, {0, 200});
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->anchorMax = {1, 0};
    barRect->pivot = {0.5f, 0};

    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        InputFeed::SetScreenSize(c.screenW, c.screenH);
        ExpectBox(LocateUiElement(centred), c.centred, "centred");
        ExpectBox(LocateUiElement(topLeft), c.topLeft, "top left");
        ExpectBox(LocateUiElement(inset), c.inset, "inset");
        ExpectBox(LocateUiElement(bar), c.bottomBar, "bottom bar");
    }
}

TEST_F(UiTest, ChildrenSitInTheirParentAndTheTransformTurnsScalesAndOffsets) {
    // A 400-unit square whose centre is 200, 300 units from the bottom-left corner; a child
    // pinned to its top-right corner, doubled and turned a quarter.
    GameObject* panel = Rect("Panel", Vec2(0), {200, 300}, {400, 400});
    GameObject* badge = Rect("Badge", Vec2(1), {0, 0}, {100, 50}, panel);
    badge->AddComponent<Image>()->sliceBorder = 12;
    badge->transform().SetLocalScale({2, 2, 1});
    badge->transform().SetLocalEulerAngles({0, 0, 90});
    ExpectBox(LocateUiElement(badge), {{175, 200}, {225, 300}}, "badge");

    OverlayDrawList list;
    ui->BuildDrawList(list);
    ASSERT_EQ(list.items().size(), 1u);
    const auto& quad = std::get<OverlayQuad>(list.items()[0]);
    EXPECT_NEAR(quad.center.x, 200, 1e-3);
    EXPECT_NEAR(quad.center.y, 250, 1e-3);
    EXPECT_NEAR(quad.size.x, 100, 1e-3);  // drawn unturned, then turned by `rotation`
    EXPECT_NEAR(quad.size.y, 50, 1e-3);
    EXPECT_NEAR(quad.rotation, 90, 1e-3);
    EXPECT_NEAR(quad.border, 12, 1e-3);  // scaled like the rectangle: doubled, then halved

    // The local position is an offset on top of the anchored place (what animators move).
    panel->transform().SetLocalPosition({40, 0, 0});
    ExpectBox(LocateUiElement(badge), {{195, 200}, {245, 300}}, "moved badge");
}

// Nothing empties the shared draw list where no renderer runs (tools, fuzzing, tests): frames
// there must not add to it, or a long run grows without bound.
TEST_F(UiTest, FramesWithoutARendererLeaveTheDrawListEmpty) {
    ImageAt("panel", {0, 0}, {200, 100});
    OverlayDrawList::Current().Clear();
    for (int i = 0; i < 50; ++i) engine.Frame();
    EXPECT_TRUE(OverlayDrawList::Current().items().empty());
}

}  // namespace
}  // namespace mv::test
