/*
 * Draws a small text panel with Dear ImGui as the renderer's top layer. The constructor sets up
 * the ImGui context and its GL backend, then hooks Draw into the renderer and Release into the
 * window's closing. ready_ guards both, so they do nothing before a successful set-up or after the
 * first release. Text builds the lines without touching ImGui, so it works headless too.
 */
#include "engine/render/dev_overlay.h"

#include "engine/core/time.h"
#include "engine/platform/gl.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdio>

namespace mv {

DevOverlay::DevOverlay(Engine& engine, RenderSystem& renderer, Lines lines)
    : engine_(engine), renderer_(renderer), lines_(std::move(lines)) {
    Window* window = renderer_.window();
    if (!window || renderer_.headless()) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the panel is worth keeping on disk
    io.FontGlobalScale = 1.5f;
    ImGui::StyleColorsDark();
    ready_ = ImGui_ImplOpenGL3_Init(gl::kGlslVersion);
    // On failure no listener or layer is registered, and ready_ stays false, so the destructor's
    // Release skips a context that is already gone.
    if (!ready_) {
        ImGui::DestroyContext();
        return;
    }
    // The GL objects must go while the window's context still exists.
    closeListener_ = window->AddCloseListener([this] { Release(); });
    renderer_.SetTopLayer([this](int w, int h) { Draw(w, h); });
}

DevOverlay::~DevOverlay() {
    // Unhook first: the layer's lambda holds this and must not outlive it.
    renderer_.SetTopLayer(nullptr);
    if (Window* window = renderer_.window(); window && closeListener_) {
        window->RemoveCloseListener(closeListener_);
        // Deleting the backend's GL objects needs the window's context current.
        window->MakeCurrent();
    }
    Release();
}

void DevOverlay::Release() {
    // Reached from the closing window and again from the destructor; only the first call frees
    // anything.
    if (!ready_) return;
    ready_ = false;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

std::vector<std::string> DevOverlay::Text() const {
    char frame[64];
    // Seconds to milliseconds: 0.0167 prints as "frame 16.7 ms".
    std::snprintf(frame, sizeof frame, "frame %.1f ms", engine_.time().unscaledDeltaTime * 1000.0);
    std::vector<std::string> out{frame};
    if (lines_)
        for (std::string& line : lines_()) out.push_back(std::move(line));
    return out;
}

void DevOverlay::Draw(int width, int height) {
    if (!ready_) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const float dt = static_cast<float>(engine_.time().unscaledDeltaTime);
    // ImGui expects a positive time step, so a zero delta counts as 1/60 s.
    io.DeltaTime = dt > 0.f ? dt : 1.f / 60.f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // Bottom left: the top corners hold the game's own buttons and counters.
    ImGui::SetNextWindowPos(ImVec2(8.f, static_cast<float>(height) - 8.f), ImGuiCond_Always,
                            ImVec2(0.f, 1.f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    constexpr ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("dev", nullptr, flags))
        for (const std::string& line : Text()) ImGui::TextUnformatted(line.c_str());
    // ImGui requires End even when Begin returned false.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace mv
