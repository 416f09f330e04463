// A whole frame through the real window and GL (SDL's offscreen driver on Mesa, or Xvfb): a
// box, a cylinder, a mirrored box, a line of 20 points, a sprite, an overlay label "等级 3" and a
// slider at half, each checked where it belongs in the picture.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/resources.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/font_atlas.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace mv {
namespace {

// Renders whole frames and compares single pixels with colours worked out by hand. A test builds
// objects or fills the overlay list, runs Engine::Frame, then copies the picture out with
// ReadFrame; a change to the scene shows only after another Frame and ReadFrame. World positions
// become pixels through ToPixel, and PixelAt turns the picture's top-down rows into heights
// counted from the bottom. The overlay list is reached through a static call and emptied by each
// frame, so it must be filled again before the next. Where no window can be made, the fixture
// skips its tests.
struct Rgb {
    int r, g, b;
};

// Rows are stored from the top, four bytes a pixel, while world and overlay heights grow upwards:
// in a picture 960 high, height 70 is row 889. Nothing checks the range, so x and the height must
// lie inside the picture.
Rgb PixelAt(const PixelImage& img, int x, int yFromBottom) {
    const int y = img.height - 1 - yFromBottom;
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Near(Rgb a, Rgb b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// The front face of a lit box: 0.55 + 0.45 × (its normal · the light).
int FrontShade(float channel) {
    // The camera stands at z -10 looking towards +z, so the face it sees has the normal (0, 0,
    // -1). Here d is about 0.553 and the factor about 0.80, which turns a red of 0.9 into 183. The
    // max keeps a face turned from the light at 0.55 instead of going darker.
    const float d =
        std::max(glm::dot(Vec3(0, 0, -1), glm::normalize(Vec3(0.35f, 0.75f, -0.55f))), 0.f);
    return static_cast<int>(std::lround(channel * (0.55f + 0.45f * d) * 255.f));
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment, such as a real
        // display under Xvfb. It has to come before the window is made, when SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        WindowOptions options;
        options.vsync = false;
        window = Window::Create(options, error);
        if (!window) GTEST_SKIP() << "no GL window here: " << error;
        render = engine.AddSystem<RenderSystem>(engine, window.get());
    }

    // The orthographic camera shows x in ±2.8125 and y in ±5 on 540 × 960: 96 pixels a unit,
    // the world origin at pixel (270, 480).
    static Vec2 ToPixel(Vec2 world) { return {270.f + 96.f * world.x, 480.f + 96.f * world.y}; }

    GameObject* Mesh(const char* kind, Vec3 pos, Vec3 scale, Color color) {
        GameObject* g = engine.CreateGameObject(kind);
        g->transform().SetPosition(pos);
        g->transform().SetLocalScale(scale);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = kind;
        // material() gives this renderer its own copy, so the meshes of one scene do not recolour
        // each other.
        r->material().SetColor("_Color", color);
        return g;
    }

    Engine engine;
    std::unique_ptr<Window> window;
    RenderSystem* render = nullptr;
};

TEST_F(ScreenshotTest, TheTestSceneRendersWhereItBelongs) {
    GameObject* camObj = engine.CreateGameObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.f;
    cam->backgroundColor = Color::FromBytes(48, 77, 120);

    const Color red(0.9f, 0.15f, 0.1f), green(0.1f, 0.8f, 0.2f), blue(0.15f, 0.35f, 0.95f);
    Mesh("box", {-1.5f, 3.f, 0.f}, {1.2f, 1.2f, 1.2f}, red);
    // The cylinder is 2 high before scaling, so a y scale of 0.6 makes it 1.2 high, from 2.4 to
    // 3.6 like the box beside it.
    Mesh("cylinder", {1.5f, 3.f, 0.f}, {1.f, 0.6f, 1.f}, green);
    // The same box twice, once mirrored: both must show their lit front face.
    Mesh("box", {-1.5f, 0.5f, 0.f}, {-1.2f, 1.2f, 1.2f}, blue);
    Mesh("box", {1.5f, 0.5f, 0.f}, {1.2f, 1.2f, 1.2f}, blue);

    auto* line = engine.CreateGameObject("Stroke")->AddComponent<LineRenderer>();
    line->SetPositionCount(20);
    for (int i = 0; i < 20; ++i)
        line->SetPosition(i, {-2.5f + 5.f * i / 19.f, -1.5f + 0.4f * std::sin(i * 0.6f), 0.f});
    line->startWidth = line->endWidth = 0.16f;
    line->color = Color(1.f, 0.9f, 0.1f);

    GameObject* spriteObj = engine.CreateGameObject("Coin");
    spriteObj->transform().SetPosition({0.f, -3.2f, 0.f});
    auto* sprite = spriteObj->AddComponent<SpriteRenderer>();
    sprite->sprite = "circle";
    // The radius is 0.75. The probe further down, 0.65 right and 0.65 up from the centre, is
    // inside the square but 0.92 away, so it tells a circle from its box.
    sprite->size = {1.5f, 1.5f};
    sprite->color = Color(0.95f, 0.2f, 0.85f);

    // Drawn as the UI would hand it over: a label and a slider's track and fill.
    auto fillOverlay = [] {
        OverlayDrawList& list = OverlayDrawList::Current();
        OverlayText label;
        label.center = {270.f, 890.f};
        label.size = {400.f, 90.f};
        label.text = "等级 3";
        label.fontSize = 64.f;
        label.color = Color::White();
        list.Add(label);
        OverlayQuad track;
        track.center = {270.f, 70.f};
        track.size = {400.f, 36.f};
        track.color = Color::FromBytes(60, 60, 60);
        // Items are painted in the order they are added, so the track has to go in before the fill
        // that covers part of it.
        list.Add(track);
        OverlayQuad fill = track;
        fill.color = Color::FromBytes(255, 150, 20);
        // The track runs from x 70 to 470, so half of it is orange up to 270. The probes at 150
        // and 390 fall on either side.
        fill.fill = 0.5f;
        list.Add(fill);
    };
    fillOverlay();
    engine.Frame();
    EXPECT_TRUE(OverlayDrawList::Current().items().empty()) << "the renderer clears the list";

    PixelImage img;
    ASSERT_TRUE(render->ReadFrame(img));
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    std::string error;
    const char* out = std::getenv("MOSSVALE_SCREENSHOT_OUT");
    EXPECT_TRUE(render->SaveScreenshot(out ? out : "render_scene.png", error)) << error;

    const Rgb background{48, 77, 120};
    auto at = [&](Vec2 world) {
        const Vec2 p = ToPixel(world);
        return PixelAt(img, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto shade = [](Color c) { return Rgb{FrontShade(c.r), FrontShade(c.g), FrontShade(c.b)}; };

    EXPECT_TRUE(Near(at({0.f, 4.7f}), background)) << Show(at({0.f, 4.7f}));
    EXPECT_TRUE(Near(at({-1.5f, 3.f}), shade(red))) << "box " << Show(at({-1.5f, 3.f}));
    EXPECT_TRUE(Near(at({-1.5f, 3.7f}), background)) << "box is 1.2 high";
    // The cylinder from the side: 1 wide, 1.2 high, its shading darkening towards the left.
    EXPECT_GT(at({1.5f, 3.f}).g, 150) << "cylinder " << Show(at({1.5f, 3.f}));
    EXPECT_TRUE(Near(at({1.5f, 3.5f}), at({1.5f, 2.5f}), 8)) << "cylinder side is uniform in y";
    EXPECT_TRUE(Near(at({2.2f, 3.f}), background)) << "cylinder is 1 wide";
    EXPECT_TRUE(Near(at({1.5f, 3.8f}), background)) << "cylinder is 1.2 high";

    const Rgb mirrored = at({-1.5f, 0.5f}), plain = at({1.5f, 0.5f});
    EXPECT_TRUE(Near(plain, shade(blue))) << "box " << Show(plain);
    // A negative x scale reverses the winding of the triangles, so culling that ignored it would
    // drop the front face and show the inside. Both boxes have the same colour and face the same
    // way, hence the tight tolerance of 3.
    EXPECT_TRUE(Near(mirrored, plain, 3))
        << "mirrored box shows its back? " << Show(mirrored) << " vs " << Show(plain);

    // The line's colour times 255, with no shading: lines and sprites are drawn unlit, unlike the
    // meshes.
    const Rgb yellow{255, 230, 26};
    for (int i : {3, 10, 16}) {
        const Vec2 p(-2.5f + 5.f * i / 19.f, -1.5f + 0.4f * std::sin(i * 0.6f));
        EXPECT_TRUE(Near(at(p), yellow, 20)) << "line point " << i << " " << Show(at(p));
        // Half the line's width is 0.08. Even where the wave is steepest, a point 0.3 higher is
        // still about 0.2 from the stroke.
        EXPECT_TRUE(Near(at(p + Vec2(0.f, 0.3f)), background)) << "line is thin at " << i;
    }

    EXPECT_TRUE(Near(at({0.f, -3.2f}), {242, 51, 217})) << "sprite " << Show(at({0.f, -3.2f}));
    // A circle, not its square: the corner of its box shows the background.
    EXPECT_TRUE(Near(at({0.65f, -3.2f + 0.65f}), background));

    // The label: white ink in the left half of the text (the two Chinese characters) and in
    // the right part (the digit), none far beside it.
    auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(PixelAt(img, x, y), {255, 255, 255}, 30);
        return n;
    };
    // The label is centred on x 270. Two characters about 64 wide, a space and a digit make
    // roughly 180 pixels, so the ink starts near 180: the first range holds most of the two
    // characters, and the second must stay empty.
    const int chinese = inkIn(190, 300, 860, 920), beside = inkIn(0, 150, 860, 920);
    EXPECT_GT(chinese, 400) << "Chinese label ink";
    EXPECT_EQ(beside, 0);

    EXPECT_TRUE(Near(PixelAt(img, 150, 70), {255, 150, 20})) << "slider fill";
    EXPECT_TRUE(Near(PixelAt(img, 390, 70), {60, 60, 60})) << "slider track";
    EXPECT_TRUE(Near(PixelAt(img, 270, 30), background)) << "below the slider";
}

TEST_F(ScreenshotTest, CamerasDrawByDepthAndADisabledCameraDrawsNothing) {
    auto camera = [&](const char* name, float depth, Color bg, CameraClearFlags clear) {
        GameObject* g = engine.CreateGameObject(name);
        g->transform().SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->depth = depth;
        c->backgroundColor = bg;
        c->clearFlags = clear;
        return c;
    };
    // The cameras are created in the order of depth 1, 0, 2, so drawing them as created would let
    // Back's blue clear wipe out what Front drew.
    Camera* front = camera("Front", 1.f, Color(1, 0, 0), CameraClearFlags::Depth);
    Camera* back = camera("Back", 0.f, Color(0, 0, 1), CameraClearFlags::SolidColor);
    Camera* late = camera("Late", 2.f, Color(0, 1, 0), CameraClearFlags::SolidColor);
    late->SetEnabled(false);
    Mesh("box", {0, 0, 0}, {1, 1, 1}, Color::White());

    engine.Frame();
    PixelImage img;
    ASSERT_TRUE(render->ReadFrame(img));
    // The back camera cleared blue; the front one only cleared depth and drew the box again.
    EXPECT_TRUE(Near(PixelAt(img, 10, 10), {0, 0, 255}));
    // The middle of the picture is the white box at the origin, lit to about 204; the blue clear
    // alone would leave red at 0.
    EXPECT_GT(PixelAt(img, 270, 480).r, 150);

    late->SetEnabled(true);
    engine.Frame();
    ASSERT_TRUE(render->ReadFrame(img));
    EXPECT_TRUE(Near(PixelAt(img, 10, 10), {0, 255, 0})) << "the latest camera clears last";
    (void)front;
    (void)back;
}

// A picture file keeps its orientation (and flipX mirrors it); 3D text leaves ink in the world.
TEST_F(ScreenshotTest, PngSpritesAndTextMeshesShowTheRightWayRound) {
    const auto oldRoot = Resources::Root();
    const auto root = std::filesystem::temp_directory_path() / "mossvale_render_sprites";
    std::filesystem::create_directories(root / "Sprites");
    PixelImage quadrants;
    quadrants.width = quadrants.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Top left red, top right green, bottom left blue, bottom right white.
            const bool top = y < 4, left = x < 4;
            const bool white = !top && !left;
            // The || binds tighter than the ?:, so each channel reads as ((...) || white) ? 255 :
            // 0, and the bottom right quarter gets all three.
            const uint8_t px[4] = {static_cast<uint8_t>((top && left) || white ? 255 : 0),
                                   static_cast<uint8_t>((top && !left) || white ? 255 : 0),
                                   static_cast<uint8_t>((!top && left) || white ? 255 : 0), 255};
            quadrants.rgba.insert(quadrants.rgba.end(), px, px + 4);
        }
    std::string error;
    ASSERT_TRUE(WritePng((root / "Sprites" / "quadrants.png").string(), quadrants, error)) << error;
    // The sprite is named without folder or ending, and is looked for in Sprites under this root,
    // so the root must be set before the first frame.
    Resources::SetRoot(root);

    GameObject* camObj = engine.CreateGameObject("Cam");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.f;
    cam->backgroundColor = Color::Black();
    GameObject* s = engine.CreateGameObject("Picture");
    s->transform().SetPosition({0, 1, 0});
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->sprite = "quadrants";
    sprite->size = {4, 4};
    GameObject* t = engine.CreateGameObject("Label");
    // Height -3.5 is pixel 144. The picture above ends at -1, pixel 384, so the rows 100 to 189
    // counted below hold ink from the text only.
    t->transform().SetPosition({0, -3.5f, 0});
    auto* text = t->AddComponent<TextMesh>();
    text->text = "88";
    text->color = Color::White();

    PixelImage img;
    // The picture's centre, at height 1, is pixel 576. Each probe is 96 pixels, one unit, from it
    // both ways, the middle of a quarter 2 units wide and clear of the blended seams. It reads img
    // by reference, so it follows the latest ReadFrame.
    auto quadrant = [&](int sx, int sy) { return PixelAt(img, 270 + sx * 96, 576 + sy * 96); };
    engine.Frame();
    ASSERT_TRUE(render->ReadFrame(img));
    EXPECT_TRUE(Near(quadrant(-1, 1), {255, 0, 0})) << Show(quadrant(-1, 1));
    EXPECT_TRUE(Near(quadrant(1, 1), {0, 255, 0})) << Show(quadrant(1, 1));
    EXPECT_TRUE(Near(quadrant(-1, -1), {0, 0, 255})) << Show(quadrant(-1, -1));
    EXPECT_TRUE(Near(quadrant(1, -1), {255, 255, 255})) << Show(quadrant(1, -1));
    int ink = 0;  // one line is 1 unit (96 pixels) high around (0, -3.5)
    for (int y = 100; y < 190; ++y)
        for (int x = 200; x < 340; ++x) ink += PixelAt(img, x, y).r > 200;
    EXPECT_GT(ink, 300);
    EXPECT_EQ(PixelAt(img, 100, 144).r, 0);

    sprite->flipX = true;
    engine.Frame();
    ASSERT_TRUE(render->ReadFrame(img));
    EXPECT_TRUE(Near(quadrant(-1, 1), {0, 255, 0})) << "flipped " << Show(quadrant(-1, 1));
    // The root is shared by the whole process, so later tests need the old one back.
    Resources::SetRoot(oldRoot);
}

// Text laid out before the glyph atlas grows in the same frame still shows its own glyphs.
TEST_F(ScreenshotTest, TextKeepsItsLooksWhenTheAtlasGrowsMidFrame) {
    GameObject* camObj = engine.CreateGameObject("Cam");
    camObj->transform().SetPosition({0, 0, -10});
    camObj->AddComponent<Camera>()->backgroundColor = Color::Black();
    auto label = [](const std::string& text, Vec2 center, float size) {
        OverlayText t;
        t.center = center;
        t.size = {520.f, 400.f};
        t.text = text;
        t.fontSize = size;
        t.wrap = true;
        t.color = Color::White();
        OverlayDrawList::Current().Add(t);
    };
    auto top = [](const PixelImage& img) {
        // The first 200 stored rows are heights 760 to 959. They hold the label around 860 but
        // none of the small text around 300, which is new in the second frame.
        return std::vector<uint8_t>(img.rgba.begin(), img.rgba.begin() + img.width * 4 * 200);
    };
    label("等级 3", {270.f, 860.f}, 64.f);
    engine.Frame();
    PixelImage before;
    ASSERT_TRUE(render->ReadFrame(before));

    std::string many;  // more different characters than the first atlas holds
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c)
        many += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
    const int size = render->font()->size();
    // The order matters: this label is laid out against the small atlas, and only then do the 400
    // new characters force it to grow. The ASSERT on the size below makes sure that growth took
    // place, as the comparison would prove nothing without it.
    label("等级 3", {270.f, 860.f}, 64.f);
    label(many, {270.f, 300.f}, 12.f);
    engine.Frame();
    ASSERT_GT(render->font()->size(), size);
    PixelImage after;
    ASSERT_TRUE(render->ReadFrame(after));
    EXPECT_TRUE(top(after) == top(before)) << "the label drawn before the growth changed";
}

TEST(HeadlessRenderTest, NoWindowDrawsNothingAndClearsTheOverlay) {
    Engine engine;
    auto* render = engine.AddSystem<RenderSystem>(engine, nullptr);
    EXPECT_TRUE(render->headless());
    // The list outlives the frame, so without a window it still has to be emptied, or the overlay
    // would pile up from frame to frame.
    OverlayDrawList::Current().Add(OverlayQuad{});
    engine.Frame();
    EXPECT_TRUE(OverlayDrawList::Current().items().empty());
    std::string error;
    EXPECT_FALSE(render->SaveScreenshot("never.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos);
}

}  // namespace
}  // namespace mv
