// What the pointer is over, clicks on buttons and their bound operations, the locator.
#include "ui_fixture.h"

#include "engine/core/type_registry.h"
#include "engine/platform/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"

#include <stdexcept>
#include <variant>

namespace mv::test {
namespace {

// Stands in for game code that buttons call by name: `total` and `args` record what arrived, and
// Fail throws on purpose.
class Counter : public Component {
public:
    int total = 0;
    std::vector<std::string> args;
    void Add(int n) { total += n; }
    void Note(const std::string& s) { args.push_back(s); }
    void Fail() { throw std::runtime_error("handler broke"); }
};

class PointerTest : public UiTest {
protected:
    PointerTest() {
        // Names the operations that a bound call can look up; the argument of such a call is text,
        // so "3" reaches Add as the number 3.
        TypeRegistry::Register<Counter>("Counter")
            .Operation("Add", &Counter::Add)
            .Operation("Note", &Counter::Note)
            .Operation("Fail", &Counter::Fail);
        counter = engine.CreateGameObject("Game")->AddComponent<Counter>();
        // 200 × 100 units at the centre: pixels 220..320 × 455..505 at 540 × 960.
        button = ButtonAt("Fight", {0, 0}, {200, 100});
        button->onClick.calls.push_back({counter, "Add", "3"});
    }
    // The colour the button is drawn in (its image is the first graphic).
    Color DrawnColor() {
        // Builds a separate draw list, so the shared one is untouched. Item 0 is the button only
        // while nothing is drawn before it.
        OverlayDrawList list;
        ui->BuildDrawList(list);
        return std::get<OverlayQuad>(list.items().at(0)).color;
    }
    Counter* counter = nullptr;
    Button* button = nullptr;
};

TEST_F(PointerTest, PressOnAnElementIsOverUiAndBesideItIsNot) {
    // The canvas is 1080 × 1920 units on 540 × 960 pixels, so a unit is half a pixel: 270 + 300 /
    // 2 = 420 and 480 + 300 / 2 = 630.
    Image* cover = ImageAt("Cover", {300, 300}, {100, 100});   // at 420, 630 px
    Image* label = ImageAt("Label", {-300, 300}, {100, 100});  // at 120, 630 px
    label->raycastTarget = false;
    Image* faded = ImageAt("Faded", {300, -300}, {100, 100});  // at 420, 330 px
    faded->color.a = 0.f;                                      // invisible still takes hits
    GameObject* hiddenPanel = Rect("Hidden", Vec2(0.5f), {-300, -300}, {100, 100});
    ImageAt("InHidden", {0, 0}, {100, 100}, hiddenPanel);  // at 120, 330 px
    hiddenPanel->SetActive(false);
    GameObject* grouped = Rect("Grouped", Vec2(0.5f), {0, -600}, {100, 100});
    ImageAt("InGroup", {0, 0}, {100, 100}, grouped);  // at 270, 180 px
    grouped->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    (void)cover;

    struct Case {
        const char* what;
        Vec2 at;
        bool over;
    } cases[] = {
        {"the button's centre", {270, 480}, true},
        {"inside the button's edge", {221, 456}, true},
        {"just beside the button", {218, 480}, false},
        {"empty screen", {50, 50}, false},
        {"a visible image", {420, 630}, true},
        {"a label that takes no hits", {120, 630}, false},
        {"a transparent image", {420, 330}, true},
        {"an image under an inactive parent", {120, 330}, false},
        {"an image in a group that blocks no hits", {270, 180}, false},
    };
    for (const Case& c : cases) {
        Press(c.at);
        // Asked while the pointer is still down; the release then ends the press before the next
        // case.
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.over) << c.what;
        Release(c.at);
    }
}

TEST_F(PointerTest, TopmostElementWinsAndCoversWhatIsBelow) {
    // A later sibling is drawn over an earlier one, a child over its parent.
    Image* back = ImageAt("Back", {0, 300}, {300, 300});
    // Takes pixels 245..295 across, while the image behind takes 195..345, so x = 320 hits the
    // back one alone.
    Image* front = ImageAt("Front", {0, 300}, {100, 100});
    Press({270, 630});
    EXPECT_EQ(ui->pointerOver(), front->gameObject());
    Release({270, 630});
    Press({320, 630});  // outside the front square, inside the back one
    EXPECT_EQ(ui->pointerOver(), back->gameObject());
    Release({320, 630});

    Image* child = ImageAt("Child", {0, 0}, {50, 50}, back->gameObject());
    front->gameObject()->SetActive(false);
    // Queries a point without any press, and finds the child because the front image is now
    // inactive.
    EXPECT_EQ(EventSystem::RaycastAt({270, 630}), child->gameObject());

    // A panel over the button takes its clicks, until it is destroyed.
    Image* popup = ImageAt("Popup", {0, 0}, {400, 400});
    Click({270, 480});
    EXPECT_EQ(counter->total, 0);
    engine.Destroy(popup->gameObject());
    // No frame has been stepped since Destroy, so a destroyed object has to stop taking hits at
    // once.
    EXPECT_EQ(EventSystem::RaycastAt({270, 480}), button->gameObject());
}

TEST_F(PointerTest, ClickRunsTheBoundOperationsAndListeners) {
    button->onClick.calls.push_back({counter, "Note", std::nullopt});  // the event's value: ""
    int heard = 0;
    button->onClick.AddListener([&] { ++heard; });
    Press({270, 480});
    EXPECT_EQ(counter->total, 0) << "a click needs the release";
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(DrawnColor(), button->pressedColor);
    Release({270, 480});
    EXPECT_EQ(DrawnColor(), Color::White());
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(counter->args, std::vector<std::string>{""});
    EXPECT_EQ(heard, 1);
}

TEST_F(PointerTest, NoClickWithoutPressAndReleaseOnTheSameInteractableButton) {
    Button* other = ButtonAt("Other", {0, 400}, {200, 100});  // at 270, 680 px
    other->onClick.calls.push_back({counter, "Add", "100"});

    // Three gestures in which press and release differ in place: button to empty screen, empty
    // screen to button, and button to another button.
    Press({270, 480});
    Release({50, 50});  // dragged off
    Press({50, 50});
    Release({270, 480});  // dragged on
    Press({270, 480});
    Release({270, 680});  // onto another button
    EXPECT_EQ(counter->total, 0);

    Press({270, 480});
    // Cancelling drops the press without a release, so the button must neither stay pressed nor
    // count a click.
    InputFeed::PointerCancel();  // the window lost the pointer
    engine.Frame();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(counter->total, 0);

    button->interactable = false;
    Click({270, 480});
    EXPECT_EQ(counter->total, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject()) << "a disabled button still covers";
    EXPECT_EQ(DrawnColor(), button->disabledColor);

    button->interactable = true;
    // The button's own flag is true again, so what stops this click is the group on the same
    // object.
    button->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Click({270, 480});
    EXPECT_EQ(counter->total, 0);
}

TEST_F(PointerTest, BoundCallsSurviveBadTargetsAndHandlers) {
    log::Capture logs;
    GameObject* panel = engine.CreateGameObject("Panel");
    auto* doomed = engine.CreateGameObject("Doomed")->AddComponent<Counter>();
    // Replaces the call bound by the fixture. The last entry proves that the throwing, unknown and
    // dead ones before it do not end the run: the total is 5.
    button->onClick.calls = {
        {counter, "Fail", std::nullopt},  // throws: logged
        {counter, "NoSuchThing", "1"},    // unknown: logged
        {doomed, "Add", "1"},             // destroyed below: nothing
        {panel, "SetActive", "false"},    // a plain object
        {counter, "Add", "5"},
    };
    // The binding stays in the list with its target gone, and the click has to notice that instead
    // of calling into it.
    engine.DestroyImmediate(doomed->gameObject());
    Click({270, 480});
    EXPECT_EQ(counter->total, 5);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(logs.Contains("handler broke"));
    EXPECT_TRUE(logs.Contains("NoSuchThing"));
}

TEST_F(PointerTest, LocatorGivesTheCentreAndWhetherAClickWouldLand) {
    UiElementLocation at = LocateUiElement(engine, "Canvas/Fight");
    ASSERT_TRUE(at.clickable) << at.why;
    EXPECT_NEAR(at.center.x, 270, 1e-3);
    EXPECT_NEAR(at.center.y, 480, 1e-3);
    std::string why;
    // Has to hold before the result is dereferenced below; an ASSERT ends the test here if there
    // is no target.
    ASSERT_TRUE(LocateClickTarget("Canvas/Fight", why).has_value()) << why;

    // Clicking where the locator says is a click on the button.
    Click(*LocateClickTarget("Canvas/Fight", why));
    EXPECT_EQ(counter->total, 3);

    button->interactable = false;
    EXPECT_EQ(LocateUiElement(engine, "Canvas/Fight").why, "not interactable");
    button->interactable = true;
    GameObject* popup = ImageAt("Popup", {0, 0}, {400, 400})->gameObject();
    EXPECT_EQ(LocateUiElement(engine, "Canvas/Fight").why, "covered by Popup");
    // With the popup out of the way, the reason given below is the button's own state, not the
    // cover.
    popup->SetActive(false);
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(LocateClickTarget("Canvas/Fight", why).has_value());
    EXPECT_EQ(why, "inactive");
    EXPECT_FALSE(LocateUiElement(engine, "Canvas/Nowhere").found);
}

TEST_F(PointerTest, SliderFollowsADragOnlyWhenInteractable) {
    GameObject* bar = Rect("Bar", Vec2(0.5f), {0, -400}, {800, 60});  // 70..470 px, y 280
    bar->AddComponent<Image>();
    auto* slider = bar->AddComponent<Slider>();
    slider->maxValue = 10;
    Press({170, 280});  // a quarter of the way
    // The bar starts at 70 px and is 400 px wide, so (170 - 70) / 400 = 0.25 of maxValue 10.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    InputFeed::PointerMove({520, 280});  // beyond the end while held
    engine.Frame();
    // 520 lies past the bar's end at 470, and the value stops at the maximum; the drag keeps hold
    // of the slider outside its rectangle.
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
    Release({520, 280});

    slider->interactable = false;
    // The left end would set the value to 0, so an unchanged 10 shows that the click was ignored.
    Click({70, 280});
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
}

TEST_F(PointerTest, InputFieldTakesTypedTextAndReportsTheEndOfTheEdit) {
    GameObject* box = Rect("Level", Vec2(0.5f), {0, 400}, {400, 100});  // at 270, 680 px
    box->AddComponent<Image>();
    auto* field = box->AddComponent<InputField>();
    // The field shows what is typed in this child text, which the test does not connect to it by
    // hand.
    Text* shown = Rect("Text", Vec2(0.5f), {0, 0}, {400, 100}, box)->AddComponent<Text>();
    field->onEndEdit.calls.push_back({counter, "Note", std::nullopt});

    Click({270, 680});
    ASSERT_TRUE(field->isFocused());
    // The text goes 1, 12, 1, 17, 17a: Backspace removes the last character, and A without Shift
    // types a small letter.
    for (const char* key : {"1", "2", "Backspace", "7", "A"}) {
        InputFeed::KeyDown(key);
        engine.Frame();
        InputFeed::KeyUp(key);
        engine.Frame();
    }
    EXPECT_EQ(field->text(), "17a");
    EXPECT_EQ(shown->text, "17a");
    EXPECT_TRUE(counter->args.empty());

    Click({50, 50});  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    // The call was bound without an argument, so Note receives the event's value, the finished
    // text, and it does so once.
    EXPECT_EQ(counter->args, std::vector<std::string>{"17a"});
}

}  // namespace
}  // namespace mv::test
