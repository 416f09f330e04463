/*
 * Records calls and replies to those methods that were given an answer, with one mutex guarding
 * both tables.
 */
#include "services/host/scripted_host.h"

namespace mv {

void ScriptedHost::Call(const std::string& method, const std::optional<std::string>& arg) {
    // Copied under the lock and used after it is released, so Reply never runs with the mutex
    // held.
    std::optional<Answer> answer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({method, arg});
        if (auto it = answers_.find(method); it != answers_.end()) answer = it->second;
    }
    if (answer) Reply(answer->operation, answer->forwardArg ? arg.value_or("") : answer->arg);
}

void ScriptedHost::AnswerWith(const std::string& method, Answer answer) {
    std::lock_guard lock(mutex_);
    // A later answer for the same method replaces the earlier one.
    answers_[method] = std::move(answer);
}

std::vector<ScriptedHost::Record> ScriptedHost::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int ScriptedHost::Count(const std::string& method) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Record& r : calls_) n += r.method == method;
    return n;
}

void ScriptedHost::Clear() {
    std::lock_guard lock(mutex_);
    // The configured answers stay.
    calls_.clear();
}

}  // namespace mv
