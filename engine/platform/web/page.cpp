/*
 * Links the game and the browser page in both directions. Outgoing calls pass C strings to
 * functions on Module, which the page must have defined by then, since nothing here checks for
 * them. Incoming calls arrive through the two exported C functions at the end, which look up
 * handlers registered earlier. Those handlers live in function-local statics, built on first use
 * and shared by the registering functions and the exported ones.
 */
#include "engine/platform/page.h"

#include "engine/platform/log.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <map>
#include <utility>
#include <vector>

namespace mv::page {
namespace {

std::vector<std::function<void()>>& HiddenListeners() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

std::function<void(const std::string&, const std::string&)>& ReplyHandler() {
    static std::function<void(const std::string&, const std::string&)> handler;
    return handler;
}

std::map<std::string, std::function<std::string(const std::string&)>>& Answers() {
    static std::map<std::string, std::function<std::string(const std::string&)>> answers;
    return answers;
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!e->hidden) return EM_FALSE;
    // Listeners run before the sync starts, so files they write now can still be part of it.
    for (auto& f : HiddenListeners()) f();
    PersistFiles();
    return EM_FALSE;
}

}  // namespace

bool Exists() {
    return true;
}

// mossvale-page.js keeps one IndexedDB sync in flight and queues the next.
void PersistFiles() {
    EM_ASM({ Module.mossvalePersist(); });
}

void OnHidden(std::function<void()> f) {
    // The browser callback is installed with the first listener only; later ones just join the
    // list. Until one is added, hiding the page does not trigger PersistFiles.
    if (HiddenListeners().empty())
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    HiddenListeners().push_back(std::move(f));
}

void CallHost(const std::string& method, const std::string& arg) {
    EM_ASM({ Module.mossvaleHostCall(UTF8ToString($0), UTF8ToString($1)); }, method.c_str(),
           arg.c_str());
}

void SetHostReplyHandler(std::function<void(const std::string&, const std::string&)> f) {
    ReplyHandler() = std::move(f);
}

void Answer(const std::string& name, std::function<std::string(const std::string&)> f) {
    // An empty function withdraws the answer; a name already present gets the new function.
    if (f)
        Answers()[name] = std::move(f);
    else
        Answers().erase(name);
}

void RecordAnalytics(const std::string& jsonLine) {
    EM_ASM({ Module.mossvaleAnalytics(UTF8ToString($0)); }, jsonLine.c_str());
}

}  // namespace mv::page

// The page's host object answers through this.
extern "C" EMSCRIPTEN_KEEPALIVE void mossvale_host_reply(const char* operation, const char* arg) {
    auto& handler = mv::page::ReplyHandler();
    if (handler)
        handler(operation, arg ? arg : "");
    else
        mv::log::Warn("host reply {0} before the host was installed", operation);
}

// Module.mossvaleAsk in the page. The answer stays valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mossvale_ask(const char* name, const char* arg) {
    // Static because the page reads the pointer after this function has returned.
    static std::string answer;
    auto& answers = mv::page::Answers();
    auto it = answers.find(name);
    // An unknown name yields an empty string, which the page cannot tell from an empty answer.
    answer = it == answers.end() ? std::string() : it->second(arg ? arg : "");
    return answer.c_str();
}
