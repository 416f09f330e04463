#pragma once
// The pieces the screens are built from: rectangles, images, labels, buttons, badges, coin
// counters. Each returns the scene-file JSON of one node or component, keys in the order the
// engine writes them.
//
// Sizes are canvas units at the 1080 x 1920 reference: at 540 x 960 one unit is half a pixel, so
// no label is smaller than 44 units and no button is less than 150 units tall. A number keeps the
// kind it is written with (40 stays an integer, 0.5 a fraction), as the committed files have it.

#include <nlohmann/json.hpp>

#include <string>

namespace canvas {

using J = nlohmann::ordered_json;

// A pair of canvas numbers: an anchor, a position, a size or a pivot.
inline J Xy(const J& x, const J& y) {
    return J::array({x, y});
}

// The scene files' list type, written out so a list of two never reads as a key and a value.
inline J List(std::initializer_list<J> items) {
    J list = J::array();
    for (const J& item : items) list.push_back(item);
    return list;
}

inline const std::string kWhite = "#FFFFFF";
inline const std::string kDark = "#1E2A38E6";
inline const std::string kDim = "#000000B3";
inline const std::string kGreen = "#43A047";
inline const std::string kOrange = "#FB8C00";
inline const std::string kBlue = "#1E88E5";
inline const std::string kRed = "#E53935";
inline const std::string kGold = "#FFC107";
inline const std::string kGray = "#78909C";
inline const std::string kInk = "#2B1D14E6";  // the dark rim of labels on the world, not a panel

// GameController.rankColors: one per 40 wins, the eighth from 280 on.
inline const std::string kRankColors[] = {"#7CB342", "#29B6F6", "#AB47BC", "#FFA726",
                                          "#EF5350", "#26C6DA", "#FFD54F", "#F06292"};

struct Place {
    J anchor = Xy(0.5, 0.5);
    J pos = Xy(0, 0);
    J size = Xy(100, 100);
    J pivot = Xy(0.5, 0.5);
};
J Rect(const Place& p);
J Rect(const J& anchor, const J& pos, const J& size, const J& pivot = Xy(0.5, 0.5));
// Filling its parent.
J Stretched();

J Image(const std::string& color = kWhite, const std::string& sprite = "", bool raycast = true);
J Text(const std::string& text, int size = 56, const std::string& color = kWhite,
       const std::string& align = "MiddleCenter", int outline = 0);

J Node(const std::string& name, J components, J children = J::array(), bool active = true);

struct LabelLook {
    J anchor = Xy(0.5, 0.5);
    J pos = Xy(0, 0);
    J size = Xy(600, 90);
    int font = 56;
    std::string color = kWhite;
    std::string align = "MiddleCenter";
    bool active = true;
    J pivot = Xy(0.5, 0.5);
    int outline = 0;
};
J Label(const std::string& name, const std::string& text, const LabelLook& look = {});

// The node turned about its pivot (z, counter-clockwise).
J Turned(J node, double degrees);

// A bound call: on the component at `target` (a path, ".:Type" for one on the canvas).
J UiCall(const std::string& operation, const std::string& target);
// On the live component of a type.
J UiCallType(const std::string& operation, const std::string& type);

struct ButtonLook {
    int font = 64;
    bool active = true;
    std::string sprite = "roundrect";
    J extra = J::array();  // further components
};
J Button(const std::string& name, const std::string& caption, const J& anchor, const J& pos,
         const J& size, const std::string& color, J calls, const ButtonLook& look = {});

// A rewarded offer: a play mark at the left says a video comes first.
struct VideoLook {
    bool active = true;
    int font = 56;
    J extra = J::array();
};
J VideoButton(const std::string& name, const std::string& caption, const J& anchor, const J& pos,
              const J& size, const std::string& color, J calls, const VideoLook& look = {});

// The coin as drawn by tools/art: the same mark on the counters and beside every price.
J CoinIcon(const std::string& name, const J& anchor, const J& pos, int size);
// A coin icon and the count, at the top right of a screen. `blocks`: strokes stop at it.
J CoinCounter(const std::string& name, const std::string& captionName, const J& anchor = Xy(1, 1),
              const J& pos = Xy(-30, -40), bool blocks = false);

// Drawn by tools/art, one per 40 wins: bronze, silver, gold, platinum, emerald, ruby, diamond,
// legend, each with more ornament than the last; the number sits in its middle.
J Badge(int value, int size = 140, bool active = false);
// Every badge from 0 to 310, all hidden: the game shows the one that is due.
J BadgeSet(const std::string& name, const J& anchor, const J& pos, int size = 140);

// A sound that plays each time its screen is shown.
J ShownSound(const std::string& clip);

J Full(const std::string& name, J components = J::array(), J children = J::array(),
       bool active = true);
J DimLayer(const std::string& name, J children, bool active = false, J extra = J::array());
J Panel(const std::string& name, const J& size, J children, const std::string& color = kDark);

// The button that is the next step swells gently a moment after it shows.
J Pulse();
// A clip's alpha fades a node with its children only through a canvas group.
J Fades();
J Animator(const std::string& clipFile, const std::string& entryClip = "");

}  // namespace canvas
