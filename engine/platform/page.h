#pragma once
// What the page around the game offers when it runs in a browser; on the desktop each of these
// does nothing (there is no page), so callers need not know which of the two they run on.

#include <functional>
#include <string>

namespace mv::page {

// True in the browser.
bool Exists();

// Makes files written under the data directory durable: the browser keeps them in IndexedDB and
// copies them there only when asked. Called after every preferences save.
void PersistFiles();

// Runs `f` when the page is hidden (a tab switch, the phone's home button), while the game can
// still save: a hidden page gets no more frames.
void OnHidden(std::function<void()> f);

// A call to the page's host object (window.mossvaleHost.call(method, arg)).
void CallHost(const std::string& method, const std::string& arg);

// Receives the host object's messages back (mossvaleHost.reply(operation, arg) in the page).
void SetHostReplyHandler(std::function<void(const std::string&, const std::string&)> f);

// Answers the page's questions by name: Module.mossvaleAsk(name, arg) in the page returns what
// `f` returns (tests read the game's state this way). An empty `f` withdraws the answer.
void Answer(const std::string& name, std::function<std::string(const std::string&)> f);

// One line for the page's analytics sink (the console and local storage).
void RecordAnalytics(const std::string& jsonLine);

}  // namespace mv::page
