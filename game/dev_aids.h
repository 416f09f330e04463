#pragma once
// The development aids of --dev: Space joins the drawing to the cart's parts, the camera tryout
// keys, the upgrade panel's test input and the overlay. Normal play never sees them.

#include <string>
#include <vector>

namespace mv {

class Engine;

bool DevAidsOn();
void SetDevAids(bool on);

// The overlay's lines about the match: state, coins and cohort.
std::vector<std::string> DevPanelLines(const Engine& engine);

}  // namespace mv
