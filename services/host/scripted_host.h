#pragma once
// A host for tests: records every call and answers the ones it was told to, as a real host
// would, with a message to "AndroidObj" delivered in the next frame.

#include "services/host/host_activity.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mv {

class ScriptedHost final : public HostActivity {
public:
    struct Record {
        std::string method;
        std::optional<std::string> arg;
    };
    struct Answer {
        std::string operation;
        std::string arg;
        bool forwardArg = false;  // answer with the call's own argument instead
    };

    void Call(const std::string& method, const std::optional<std::string>& arg) override;

    // From now on a call of `method` is answered with `operation`.
    void AnswerWith(const std::string& method, Answer answer);
    std::vector<Record> Calls() const;
    int Count(const std::string& method) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> calls_;
    std::map<std::string, Answer> answers_;
};

}  // namespace mv
