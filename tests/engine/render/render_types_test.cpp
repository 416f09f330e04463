// What scene files and the command line hand the renderer: registered fields, materials by name
// or with a colour, window sizes.
#include "engine/render/render_types.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Checks the side of rendering that is driven by text: types, fields and operations looked up by
// name, materials read from and written to JSON, and window sizes parsed from a string. The two
// contexts fill in for a scene's object references, ignoring them on load and giving null on save.
// Materials fetched by the same name are one object, so a colour loaded early in a test is still
// there further down.
struct NoReferences : FieldLoadContext {
    void Resolve(const nlohmann::json&, const std::type_info&, std::function<bool(Object*)>,
                 std::function<void(Object*)>) override {}
};
struct NoSave : FieldSaveContext {
    nlohmann::json ReferenceTo(const Object*) override { return nullptr; }
};

TEST(RenderTypesTest, ComponentsAreRegisteredWithTheirFields) {
    RegisterRenderTypes();
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"Camera", {"orthographic", "orthographicSize", "fieldOfView", "depth", "clearFlags"}},
        {"MeshRenderer", {"mesh", "material"}},
        {"LineRenderer", {"positions", "startWidth", "endWidth", "color", "useWorldSpace"}},
        {"SpriteRenderer", {"sprite", "color", "flipX", "size"}},
        {"ParticleSystem", {"playOnAwake", "loop", "duration", "bursts", "shape"}},
        {"TextMesh", {"text", "fontSize", "characterSize", "anchor"}},
    };
    for (const auto& [type, fields] : expected) {
        const TypeInfo* info = TypeRegistry::Find(type);
        // Ends the test on an unknown type, as the loop below reads through the pointer.
        ASSERT_NE(info, nullptr) << type;
        for (const char* f : fields) EXPECT_NE(info->FindField(f), nullptr) << type << "." << f;
    }
    EXPECT_NE(TypeRegistry::Find("ParticleSystem")->FindOperation("Emit"), nullptr);
}

TEST(RenderTypesTest, MaterialsLoadByNameOrWithAColourAndSaveBack) {
    NoReferences load;
    NoSave save;
    MaterialRef m;
    FieldTraits<MaterialRef>::Load(m, "EnemyRed", load);
    EXPECT_EQ(m, Material::Shared("EnemyRed"));
    // nlohmann turns a list of pairs that begin with strings into an object. The colour lands on
    // the shared material itself, and its three numbers leave alpha at 1.
    FieldTraits<MaterialRef>::Load(m, {{"name", "EnemyRed"}, {"color", {1, 0, 0}}}, load);
    EXPECT_EQ(m, Material::Shared("EnemyRed"));
    EXPECT_EQ(Material::Shared("EnemyRed")->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(FieldTraits<MaterialRef>::Save(m, save), "EnemyRed");
    EXPECT_THROW(FieldTraits<MaterialRef>::Load(m, 42, load), ContentError);

    // A renderer's own copy leaves the shared one alone and keeps its colour in the file.
    MeshRenderer r;
    r.sharedMaterial = Material::Shared("EnemyRed");
    // material() leaves the renderer's own copy in sharedMaterial, which is why saving that field
    // below writes green while the named material stays red.
    r.material().SetColor(Color(0, 1, 0));
    EXPECT_EQ(Material::Shared("EnemyRed")->color(), Color(1, 0, 0, 1));
    const nlohmann::json saved = FieldTraits<MaterialRef>::Save(r.sharedMaterial, save);
    MaterialRef back;
    FieldTraits<MaterialRef>::Load(back, saved, load);
    EXPECT_NE(back, Material::Shared("EnemyRed"));
    EXPECT_EQ(back->color(), Color(0, 1, 0, 1));
}

TEST(WindowSizeTest, ParsesWidthByHeight) {
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"540", false, 0, 0},
        {"x960", false, 0, 0},       {"0x960", false, 0, 0},          {"-5x10", false, 0, 0},
        {"540x960x2", false, 0, 0},  {"99999x10", false, 0, 0},       {"54 0x960", false, 0, 0}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
        // A refused text lacks a side, has one that is 0, negative or too large, or carries a
        // space or a third part; its w and h are not compared.
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

}  // namespace
}  // namespace mv
