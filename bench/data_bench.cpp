// The content layer's costs: cloning a template, and reloading a scene from its file.
#include "engine/core/type_registry.h"
#include "engine/data/content_file.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/data/scene_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using nlohmann::json;

// Builds a 60-object cart as JSON and times two uses of it: instantiating the parsed template, and
// loading a scene file that holds five such carts. The JSON names component types and fields by
// string, so registration has to run before any of it is parsed. Links between objects are written
// as name paths such as "Piece_3/Sub_1:BenchPiece"; the scene benchmark puts the cart's name in
// front of each, because there the carts sit side by side as roots.
class BenchPiece : public mv::Component {
public:
    int hp = 0;
    float mass = 1.f;
    mv::Color tint;
    mv::Vec3 offset{0.f};
    mv::Ref<BenchPiece> next;
};

class BenchCart : public mv::Component {
public:
    std::vector<mv::Ref<BenchPiece>> pieces;
    mv::Ref<mv::GameObject> seat;
};

// These strings are the vocabulary of the JSON built below: each component "type" and each key
// under "fields" there has to match a name registered here.
void RegisterBenchTypes() {
    mv::TypeRegistry::Register<BenchPiece>("BenchPiece")
        .Field("hp", &BenchPiece::hp)
        .Field("mass", &BenchPiece::mass)
        .Field("tint", &BenchPiece::tint)
        .Field("offset", &BenchPiece::offset)
        .Field("next", &BenchPiece::next);
    mv::TypeRegistry::Register<BenchCart>("BenchCart")
        .Field("pieces", &BenchCart::pieces)
        .Field("seat", &BenchCart::seat);
}

// hp also sets the x position and the z rotation, so 31 gives x 3.1 and a rotation of 31. An empty
// next becomes a JSON null instead of an empty path.
json Piece(const std::string& name, int hp, const std::string& next) {
    return {{"name", name},
            {"transform", {{"position", {hp * 0.1, 0.5, 0}}, {"rotation", {0, 0, hp}}}},
            {"components",
             {{{"type", "BenchPiece"},
               {"fields",
                {{"hp", hp},
                 {"mass", 1.5},
                 {"tint", "#80C040"},
                 {"offset", {0.1, 0.2, 0}},
                 {"next", next.empty() ? json(nullptr) : json(next)}}}}}}};
}

// A cart of 60 objects: the root, 19 groups of a piece with two sub-pieces, a seat and its
// rider. Each sub-piece points at its group's piece; the root lists every piece.
json CartTemplate() {
    json children = json::array();
    json pieces = json::array();
    for (int g = 0; g < 19; ++g) {
        const std::string name = "Piece_" + std::to_string(g);
        // The groups form a chain: Piece_3 points at "Piece_2:BenchPiece", and Piece_0 has nothing
        // before it, so its link is null.
        json piece = Piece(name, g, g > 0 ? "Piece_" + std::to_string(g - 1) + ":BenchPiece" : "");
        for (int s = 0; s < 2; ++s) {
            const std::string sub = "Sub_" + std::to_string(s);
            piece["children"].push_back(Piece(sub, g * 10 + s, name + ":BenchPiece"));
            // Sub_0 and Sub_1 occur in every group, so the path needs the group's name to be
            // unique. The list ends with 19 × 3 = 57 entries.
            pieces.push_back(name + "/" + sub + ":BenchPiece");
        }
        pieces.push_back(name + ":BenchPiece");
        children.push_back(std::move(piece));
    }
    children.push_back({{"name", "Seat"}, {"children", {{{"name", "Rider"}}}}});
    return {{"name", "Cart"},
            {"components",
             {{{"type", "BenchCart"}, {"fields", {{"pieces", pieces}, {"seat", "Seat"}}}}}},
            {"children", children}};
}

void BM_CloneSixtyObjectTemplate(benchmark::State& state) {
    // Google Benchmark may enter this function several times while it settles the iteration count,
    // so the same types get registered repeatedly.
    RegisterBenchTypes();
    mv::Engine engine;
    mv::GameObject* cart = mv::ParseTemplate(engine, CartTemplate(), "bench cart");
    for (auto _ : state) {
        mv::GameObject* clone = mv::Instantiate(cart);
        benchmark::DoNotOptimize(clone);
        // Destroying the clone and running the frame stay off the clock, which leaves Instantiate
        // as the timed work.
        state.PauseTiming();
        engine.Destroy(clone);
        engine.Frame();  // frees it, so the engine's lists stay the same size
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneSixtyObjectTemplate)->Unit(benchmark::kMicrosecond);

// 300 objects: 5 carts of 60 objects as scene roots, written as a scene file.
void BM_ReloadSceneOfThreeHundredObjects(benchmark::State& state) {
    RegisterBenchTypes();
    const auto root = std::filesystem::temp_directory_path() /
                      ("mossvale_data_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Scenes");
    json objects = json::array();
    for (int i = 0; i < 5; ++i) {
        json cart = CartTemplate();
        cart["name"] = "Cart_" + std::to_string(i);
        const std::string prefix = cart["name"].get<std::string>() + "/";
        // Edits the JSON in place through the reference: "Piece_3/Sub_1:BenchPiece" becomes
        // "Cart_2/Piece_3/Sub_1:BenchPiece" for the third cart.
        for (auto& p : cart["components"][0]["fields"]["pieces"]) p = prefix + p.get<std::string>();
        cart["components"][0]["fields"]["seat"] = prefix + "Seat";
        for (auto& piece : cart["children"]) {
            // Skips the seat, which has no fields to rewrite. On a non-const json, operator[]
            // would insert the absent entries instead of failing.
            if (!piece.contains("components")) continue;
            for (auto& part : {std::ref(piece), std::ref(piece["children"][0]),
                               std::ref(piece["children"][1])}) {
                json& next = part.get()["components"][0]["fields"]["next"];
                // The first group's own piece has a null link, and get<std::string>() would throw
                // on it.
                if (next.is_string()) next = prefix + next.get<std::string>();
            }
        }
        objects.push_back(std::move(cart));
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the scene is loaded.
    std::ofstream(root / "Scenes" / "Bench.json") << json{{"objects", objects}}.dump();

    mv::Resources::SetRoot(root);
    mv::Engine engine;
    mv::InstallSceneFiles(engine);
    std::string error;
    // No return is needed after an error: a skipped state runs the timed loop zero times, and
    // control still reaches the removal of the directory.
    if (!engine.LoadSceneNow("Bench", error)) state.SkipWithError(error.c_str());
    if (engine.objectCount() != 300) state.SkipWithError("the scene is not 300 objects");
    for (auto _ : state) {
        engine.LoadSceneNow("Bench", error);
        benchmark::DoNotOptimize(engine.objectCount());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ReloadSceneOfThreeHundredObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
