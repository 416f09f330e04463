/*
 * Gives the engine two callbacks that find and build scenes from JSON files. Both turn the name
 * into a path through Resources::FileFor, so a name it refuses counts as absent in exists and as
 * an error in build. A ContentError from reading or parsing becomes a false result with its
 * message in error.
 */
#include "engine/data/scene_files.h"

#include "engine/data/content_file.h"
#include "engine/data/resources.h"

#include <system_error>

namespace mv {

namespace {

std::optional<std::filesystem::path> SceneFile(const std::string& name) {
    return Resources::FileFor("Scenes/" + name, ".json");
}

}  // namespace

void InstallSceneFiles(Engine& engine) {
    SceneSource source;
    source.exists = [](const std::string& name) {
        const auto file = SceneFile(name);
        // With an error code, is_regular_file reports failure as false instead of throwing.
        std::error_code ec;
        return file && std::filesystem::is_regular_file(*file, ec);
    };
    source.build = [](Engine& e, const std::string& name, std::string& error) {
        const auto file = SceneFile(name);
        if (!file) {
            error = "bad scene name \"" + name + "\"";
            return false;
        }
        const std::string label = "Scenes/" + name + ".json";
        try {
            ParseSceneObjects(e, *ReadJsonFileKept(*file, label), label);
            return true;
        } catch (const ContentError& ex) {
            error = ex.what();
            return false;
        }
    };
    engine.SetSceneSource(std::move(source));
}

}  // namespace mv
