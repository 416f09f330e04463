// Scene and template files are content anyone can edit: any JSON either builds objects or is
// refused with a ContentError, and a template that loaded saves to a tree that loads again.
#include "engine/core/engine.h"
#include "engine/core/field_traits.h"
#include "engine/data/content_file.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"
#include "game/game_setup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mv::RegisterGameTypes();
    mv::Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::log::Capture quiet;
    {
        mv::Engine engine;
        try {
            // The bytes go through the loader's own parse, as a file's would.
            const nlohmann::json node = mv::ParseJsonText(
                std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
            if (node.is_object() && node.contains("objects")) {
                mv::ParseSceneObjects(engine, node, "fuzz");
                engine.Frame();
            } else {
                mv::GameObject* root = mv::ParseTemplate(engine, node, "fuzz");
                const nlohmann::json saved = mv::SaveTree(root);
                try {
                    mv::ParseTemplate(engine, saved, "fuzz-saved");
                } catch (const mv::ContentError&) {
                    std::abort();  // what we wrote ourselves must read back
                }
            }
        } catch (const mv::ContentError&) {
        }
    }
    return 0;
}
