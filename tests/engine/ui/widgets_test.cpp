// Sliders, animators, the draw list and the scene form of button bindings.
#include "ui_fixture.h"

#include "engine/ui/animator.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_factory.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <variant>

namespace mv::test {
namespace {

// Drives the widgets through the fixture's headless engine and checks the result in screen pixels,
// poses, draw items or loaded bindings. The canvas is 1080 by 1920 units on a 540 by 960 screen,
// so a length in units is halved to get pixels. Slider and draw list checks read the layout
// directly, while animator checks step frames by hand. The binding tests at the end load events
// from JSON through a small name table and then invoke them on live objects.
TEST_F(UiTest, SliderValueIsClampedAndTheFillFollows) {
    // 800 units are 400 px, centred on the middle of the screen at x 270, which gives the range 70
    // to 470.
    GameObject* bar = Rect("Bar", Vec2(0.5f), {0, 0}, {800, 60});  // 70..470 px
    auto* slider = bar->AddComponent<Slider>();
    GameObject* area = Rect("Fill Area", Vec2(0), {0, 0}, {0, 0}, bar);
    // Area and fill both stretch over their parents, so a full slider covers the whole bar. The
    // slider is handed no reference to either object.
    area->GetComponent<RectTransform>()->Stretch();
    GameObject* fill = Rect("Fill", Vec2(0), {0, 0}, {0, 0}, area);
    fill->GetComponent<RectTransform>()->Stretch();
    fill->AddComponent<Image>();

    struct Case {
        float min, max;
        bool whole;
        float set, want;
        // The right edge is 70 + 400 * (value - min) / (max - min). For 2.5 in 0..10 that is 70 +
        // 100 = 170, and for 0 in -5..5 it is 270. Whole numbers round first, so 3.6 becomes 4 and
        // gives 230. An empty range would divide by zero and must show an empty bar instead.
        float fillRight;  // pixels
    } cases[] = {
        {0, 10, false, 2.5f, 2.5f, 170}, {0, 10, false, 15, 10, 470},
        {0, 9, false, -1, 0, 70},  // a rank bar set below its range shows its minimum
        {0, 10, true, 3.6f, 4, 230},     {-5, 5, false, 0, 0, 270},
        {0, 0, false, 3, 0, 70},  // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set " << c.set);
        // The range goes in before the value because SetValue is checked against the range of its
        // own case, and the slider still holds the limits of the case before.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.want);
        const UiElementLocation at = LocateUiElement(fill);
        EXPECT_NEAR(at.min.x, 70, 1e-3);
        EXPECT_NEAR(at.max.x, c.fillRight, 1e-3);
    }
    // Narrowing the range later still gives a value inside it.
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->SetValue(8);
    slider->maxValue = 5;
    // No SetValue follows the narrowing, so the 8 stored earlier must come back as 5 when it is
    // read.
    EXPECT_FLOAT_EQ(slider->value(), 5);
}

TEST_F(UiTest, FactoryBuildsAWorkingLabelledButtonAndGauge) {
    UiRect r;
    r.anchorMin = r.anchorMax = {0.5f, 0.f};
    r.position = {0, 200};
    r.size = {400, 150};
    Button* close = CreateButton(engine, "Close", canvas, r, "关闭");
    int clicks = 0;
    close->onClick.AddListener([&] { ++clicks; });
    Click(CenterOf(close->gameObject()));  // the label over it takes no hits
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(close->gameObject()->GetComponentInChildren<Text>()->text, "关闭");

    r.position = {0, 600};
    r.size = {800, 40};
    // The last three arguments are minimum, maximum and value: 100 of 200 fills half of the 400
    // px, so the fill ends at 270.
    Slider* ink = CreateSlider(engine, "InkPot", canvas, r, 0, 200, 100);  // x 70..470 px
    // Looking the fill up by path also pins the child names that the factory gives its objects.
    const UiElementLocation fill = LocateUiElement(engine, "Canvas/InkPot/Fill Area/Fill");
    EXPECT_NEAR(fill.min.x, 70, 1e-3);
    EXPECT_NEAR(fill.max.x, 270, 1e-3);
    EXPECT_FLOAT_EQ(ink->value(), 100);
}

// A key may leave properties out, and a property runs between the keys that name it. Scale goes 0,
// 1.2, 1, while alpha skips the middle key and is 0.5 at half a second. A single number scales the
// three axes alike.
const char* kShowClip = R"({"name": "Show", "keys": [
    {"t": 0, "scale": 0, "alpha": 0, "active": true},
    {"t": 0.5, "scale": [1.2, 1.2]},
    {"t": 1.0, "scale": 1, "alpha": 1}]})";
// The last key also deactivates the object, so the clip hides its own target when it ends. It
// names neither scale nor alpha, which keep the values that Show left behind.
const char* kHideClip = R"({"name": "Hide", "keys": [
    {"t": 0, "position": [0, 0]}, {"t": 0.25, "position": [0, -300], "active": false}]})";

TEST_F(UiTest, AnimatorTriggerPlaysAClipToItsEnd) {
    GameObject* promo = Rect("Promo", Vec2(0.5f), {0, 0}, {200, 200});
    Image* image = promo->AddComponent<Image>();
    auto* animator = promo->AddComponent<Animator>();
    animator->clips = {AnimationClip::Parse(nlohmann::json::parse(kShowClip)),
                       AnimationClip::Parse(nlohmann::json::parse(kHideClip))};
    // With the time scale at zero, scaled time stands still, so the clip can only advance on
    // unscaled time.
    engine.time().timeScale = 0.f;  // screens animate during a pause too

    animator->SetTrigger("Show");
    EXPECT_EQ(promo->transform().localScale().x, 0.f) << "the first pose shows at once";
    EXPECT_EQ(image->color.a, 0.f);
    for (int i = 0; i < 600 && animator->clipTime() < 0.5f; ++i) engine.Frame();
    // The loop may stop up to a frame past 0.5 s. At 60 frames a second that moves the scale by
    // about 0.007 and alpha by about 0.017, both inside the tolerance.
    EXPECT_NEAR(promo->transform().localScale().x, 1.2f, 0.02f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
    int frames = 0;
    while (animator->isPlaying() && frames < 600) {
        engine.Frame();
        ++frames;
    }
    EXPECT_FALSE(animator->isPlaying());
    // Half a second of the clip is left, which is 30 frames at 60 a second; the margin covers the
    // frame on which either loop stops.
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(promo->transform().localScale(), Vec3(1, 1, 1)) << "the last key holds";
    EXPECT_EQ(image->color.a, 1.f);

    animator->SetTrigger("Hide");
    // Thirty frames are about 0.5 s, twice the length of the Hide clip.
    engine.RunFrames(30);
    EXPECT_FALSE(promo->activeSelf());
    EXPECT_EQ(promo->transform().localPosition().y, -300.f);

    // A trigger fired while hidden plays once the object shows again.
    animator->SetTrigger("Show");
    // The scale stays at 1 because a trigger on an inactive object is only remembered; its first
    // pose must not be applied yet.
    EXPECT_EQ(promo->transform().localScale().x, 1.f);
    promo->SetActive(true);
    // No frame runs after SetActive, so activation itself has to start the remembered clip and
    // apply its first pose.
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(animator->currentClip(), "Show");
    EXPECT_EQ(promo->transform().localScale().x, 0.f);
}

TEST_F(UiTest, AnimatorReadsClipsFromAClipFile) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const auto root = std::filesystem::temp_directory_path() /
                      ("mossvale_ui_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Animations");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the animator reads the file.
    std::ofstream(root / "Animations" / "Popup.json")
        << R"({"clips": [)" << kShowClip << "," << kHideClip << "]}";
    std::ofstream(root / "Animations" / "Broken.json")
        << R"({"name": "X", "keys": [{"t": 1, "size": 2}]})";
    // The clip root is static and shared by the animators of the whole process, which is why it is
    // set back before the folder is deleted.
    Animator::SetClipRoot(root);

    auto* animator = Rect("Panel", Vec2(0.5f), {0, 0}, {10, 10})->AddComponent<Animator>();
    // The name is relative to the clip root and leaves out the .json ending.
    animator->clipFile = "Animations/Popup";
    ASSERT_NE(animator->FindClip("Hide"), nullptr);
    animator->SetTrigger("Show");
    EXPECT_TRUE(animator->isPlaying());

    for (const char* bad : {"Animations/Broken", "Animations/Missing", "../Animations/Popup"}) {
        animator->clipFile = bad;
        // The same animator found Hide in Popup a moment ago, so changing the file must also drop
        // the clips loaded before. A file that cannot be used gives null here, not an exception.
        EXPECT_EQ(animator->FindClip("Hide"), nullptr) << bad;
    }
    Animator::SetClipRoot(std::filesystem::path("assets"));
    std::filesystem::remove_all(root);
}

TEST_F(UiTest, ClipErrorsNameWhatIsWrong) {
    struct Case {
        const char* json;
        // A fragment that must occur somewhere in the error text, so the rest of the wording can
        // change freely.
        const char* message;
    } cases[] = {
        {R"({"keys": [{"t": 0}]})", "needs a name"},
        {R"({"name": "A", "keys": [{"t": 1, "alpha": 1}, {"t": 0.5, "alpha": 0}]})", "time order"},
        {R"({"name": "A", "keys": [{"t": 0, "colour": 1}]})", "unknown key property \"colour\""},
        {R"({"name": "A", "keys": [{"t": 0, "scale": [1]}]})", "scale"},
    };
    for (const Case& c : cases) {
        try {
            // The inputs are valid JSON, so the errors come from the clip parser. A syntax error
            // would be the JSON library's own exception and would not be caught below.
            AnimationClip::Parse(nlohmann::json::parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(UiTest, DrawListFollowsTheHierarchyAndCanvasOrder) {
    Image* panel = ImageAt("Panel", {0, 0}, {600, 600});
    ImageAt("Icon", {0, 0}, {100, 100}, panel->gameObject())->color = Color(1, 0, 0, 1);
    Text* label =
        Rect("Label", Vec2(0.5f), {0, -100}, {400, 80}, panel->gameObject())->AddComponent<Text>();
    label->text = "等级 3";
    ImageAt("Hidden", {0, 0}, {10, 10})->gameObject()->SetActive(false);
    // A disabled component on an active object, next to an inactive object with an enabled
    // component: both must stay out of the list.
    ImageAt("Off", {0, 0}, {10, 10})->SetEnabled(false);
    Image* top = ImageAt("Top", {0, 0}, {50, 50});
    top->sprite = "coin";
    top->fillAmount = 0.25f;
    // The group's alpha multiplies the image's own: 1 * 0.5 gives the 0.5 checked at the end.
    top->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // A second canvas ordered below the first.
    GameObject* back = engine.CreateGameObject("Backdrop");
    back->AddComponent<Canvas>()->sortingOrder = -1;
    ImageAt("Sky", {0, 0}, {1080, 1920}, back);

    OverlayDrawList list;
    ui->BuildDrawList(list);
    // Sky, panel, icon, label and top remain. A parent comes before its children and siblings keep
    // their creation order, so later items are drawn over earlier ones. The size must hold before
    // the items are indexed.
    ASSERT_EQ(list.items().size(), 5u);
    EXPECT_NEAR(std::get<OverlayQuad>(list.items()[0]).size.y, 960, 1e-3);  // the sky first
    EXPECT_NEAR(std::get<OverlayQuad>(list.items()[1]).size.x, 300, 1e-3);  // the panel
    EXPECT_EQ(std::get<OverlayQuad>(list.items()[2]).color, Color(1, 0, 0, 1));
    // std::get throws if the item is of another kind, so this also checks that the label became
    // text and not a quad.
    const auto& text = std::get<OverlayText>(list.items()[3]);
    EXPECT_EQ(text.text, "等级 3");
    EXPECT_NEAR(text.fontSize, 20, 1e-3);  // 40 canvas units at half scale
    // The label sits 100 units below the centre of the screen: 480 - 50 = 430 px, counted from the
    // bottom.
    EXPECT_NEAR(text.center.y, 430, 1e-3);
    const auto& coin = std::get<OverlayQuad>(list.items()[4]);
    EXPECT_EQ(coin.sprite, "coin");
    EXPECT_FLOAT_EQ(coin.fill, 0.25f);
    EXPECT_FLOAT_EQ(coin.color.a, 0.5f);
}

// Resolves references by name, as the scene loader does by path.
class NameContext : public FieldLoadContext, public FieldSaveContext {
public:
    // Does not own the objects; they must outlive the context. If an object is entered twice,
    // saving uses the name that sorts first.
    std::map<std::string, Object*> objects;
    // The accepts callback is asked before assign runs, so an object of the wrong type is refused
    // with the same error as an unknown name and the field is left alone.
    void Resolve(const nlohmann::json& reference, const std::type_info&,
                 std::function<bool(Object*)> accepts,
                 std::function<void(Object*)> assign) override {
        auto it = objects.find(reference.get<std::string>());
        if (it == objects.end() || !accepts(it->second)) throw ContentError("no such object");
        assign(it->second);
    }
    // A target that is not in the table is written as JSON null.
    nlohmann::json ReferenceTo(const Object* target) override {
        for (const auto& [name, o] : objects)
            if (o == target) return name;
        return nullptr;
    }
};

TEST_F(UiTest, BindingsLoadFromTheirSceneFormAndWriteBack) {
    GameObject* layer = engine.CreateGameObject("WinLayer");
    auto* animator = layer->AddComponent<Animator>();
    NameContext ctx;
    ctx.objects = {{"WinLayer", layer}, {"WinLayer:Animator", animator}};
    const auto scene = nlohmann::json::parse(R"([
        {"target": "WinLayer:Animator", "operation": "SetTrigger", "argument": "Show"},
        {"target": "WinLayer", "operation": "SetActive", "argument": false},
        {"target": null, "operation": "Anything"}])");
    UiEvent event;
    FieldTraits<UiEvent>::Load(event, scene, ctx);
    ASSERT_EQ(event.calls.size(), 3u);
    EXPECT_EQ(event.calls[0].target.Get(), animator);
    // The scene holds a JSON boolean, but arguments are kept as text and converted when the call
    // runs.
    EXPECT_EQ(event.calls[1].argument, "false");
    EXPECT_FALSE(event.calls[2].argument.has_value());
    EXPECT_EQ(FieldTraits<UiEvent>::Save(event, ctx)[0]["target"], "WinLayer:Animator");

    // The calls include one with a null target, which must be passed over without throwing.
    event.Invoke();
    EXPECT_FALSE(layer->activeSelf());

    // In turn: no operation, an unknown key, no target at all, and a name that does not resolve. A
    // null target is accepted, but leaving the key out is an error.
    for (const char* bad :
         {R"([{"target": "WinLayer"}])", R"([{"target": null, "operation": "X", "args": "1"}])",
          R"([{"operation": "X"}])", R"([{"target": "Nowhere", "operation": "X"}])"}) {
        UiEvent e;
        EXPECT_THROW(FieldTraits<UiEvent>::Load(e, nlohmann::json::parse(bad), ctx), ContentError)
            << bad;
    }
}

TEST_F(UiTest, ACallByTypeReachesTheLiveComponentWhenItRuns) {
    NameContext ctx;
    UiEvent event;
    FieldTraits<UiEvent>::Load(event, nlohmann::json::parse(R"([
        {"targetType": "Slider", "operation": "SetValue", "argument": "0.5"}])"),
                               ctx);
    EXPECT_EQ(FieldTraits<UiEvent>::Save(event, ctx)[0]["targetType"], "Slider");
    event.Invoke();  // none live yet: logged, nothing else

    GameObject* gauge = engine.CreateGameObject("Gauge");
    auto* slider = gauge->AddComponent<Slider>();
    // The event is the one invoked before the slider existed. Finding it now shows that the type
    // is looked up at each Invoke and not fixed at load.
    event.Invoke();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);

    // The two ways to name a target exclude each other, even when the plain target is null.
    UiEvent bad;
    EXPECT_THROW(FieldTraits<UiEvent>::Load(bad, nlohmann::json::parse(R"([
        {"targetType": "Slider", "target": null, "operation": "X"}])"),
                                            ctx),
                 ContentError);
}

}  // namespace
}  // namespace mv::test
