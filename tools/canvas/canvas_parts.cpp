/*
 * Builds canvas nodes as JSON values from the bottom up. Small builders return one component, an
 * object with a type and usually its fields, and Node joins a list of them with child nodes under
 * a name. The larger pieces, such as buttons, counters and badges, call those builders and hand
 * the result to Node, with the RectTransform first in the list. Nothing is kept between calls. The
 * JSON type keeps keys in insertion order, so reordering assignments here changes the text of the
 * written files.
 */
#include "canvas_parts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace canvas {
namespace {

// Round rectangles are drawn sliced, so their corners stay round however long the button.
constexpr int kRoundBorder = 48;

// To six decimals, rounding the double's exact value as a decimal would: the committed
// rotations were written that way.
double SixDecimals(double v) {
    // The text holds any sine or cosine with room to spare; a far larger number would be cut
    // short. Example: -0.70710678 becomes "-0.707107" and is read back as the double nearest to
    // that.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return std::strtod(text, nullptr);
}

// Takes the first list by value, so callers can move it in, and adds the second list's items after
// it in order. An empty second list changes nothing.
J Concat(J a, const J& b) {
    for (const J& item : b) a.push_back(item);
    return a;
}

}  // namespace

J Rect(const Place& p) {
    return Rect(p.anchor, p.pos, p.size, p.pivot);
}

J Rect(const J& anchor, const J& pos, const J& size, const J& pivot) {
    J fields = J::object();
    // Both anchors get the same point, so the size does not depend on the parent's, unlike in
    // Stretched.
    fields["anchorMin"] = anchor;
    fields["anchorMax"] = anchor;
    fields["pivot"] = pivot;
    fields["anchoredPosition"] = pos;
    fields["sizeDelta"] = size;
    return J{{"type", "RectTransform"}, {"fields", fields}};
}

J Stretched() {
    J fields = J::object();
    fields["anchorMin"] = Xy(0, 0);
    fields["anchorMax"] = Xy(1, 1);
    fields["pivot"] = Xy(0.5, 0.5);
    fields["anchoredPosition"] = Xy(0, 0);
    fields["sizeDelta"] = Xy(0, 0);
    return J{{"type", "RectTransform"}, {"fields", fields}};
}

J Image(const std::string& color, const std::string& sprite, bool raycast) {
    J fields = J::object();
    fields["color"] = color;
    fields["raycastTarget"] = raycast;
    // An absent key, not an empty string, means no sprite. The slice border goes only with the one
    // sprite that is drawn sliced.
    if (!sprite.empty()) fields["sprite"] = sprite;
    if (sprite == "roundrect") fields["sliceBorder"] = kRoundBorder;
    return J{{"type", "Image"}, {"fields", fields}};
}

J Text(const std::string& text, int size, const std::string& color, const std::string& align,
       int outline) {
    J fields = J::object();
    fields["text"] = text;
    fields["fontSize"] = size;
    fields["color"] = color;
    fields["alignment"] = align;
    fields["wrap"] = false;
    // Zero leaves both outline keys out, so a plain label has no trace of them.
    if (outline) {
        fields["outlineColor"] = kInk;
        fields["outlineWidth"] = outline;
    }
    return J{{"type", "Text"}, {"fields", fields}};
}

J Node(const std::string& name, J components, J children, bool active) {
    J n = J::object();
    n["name"] = name;
    // Defaults are left out: an active node has no "active" key and a leaf has no "children" key.
    if (!active) n["active"] = false;
    n["components"] = std::move(components);
    if (!children.empty()) n["children"] = std::move(children);
    return n;
}

J Label(const std::string& name, const std::string& text, const LabelLook& look) {
    return Node(name,
                List({Rect(look.anchor, look.pos, look.size, look.pivot),
                      Text(text, look.font, look.color, look.align, look.outline)}),
                J::array(), look.active);
}

J Turned(J node, double degrees) {
    // A turn about z is the quaternion (0, 0, sin(a/2), cos(a/2)), hence the half angle. For -90
    // degrees the half is -45, which gives (0, 0, -0.707107, 0.707107).
    const double half = degrees * (std::numbers::pi / 180.0) / 2;
    node["transform"] =
        J{{"rotation", List({0, 0, SixDecimals(std::sin(half)), SixDecimals(std::cos(half))})}};
    return node;
}

J UiCall(const std::string& operation, const std::string& target) {
    J c = J::object();
    c["operation"] = operation;
    c["target"] = target;
    return c;
}

// Differs from UiCall in its key: "targetType" instead of "target".
J UiCallType(const std::string& operation, const std::string& type) {
    J c = J::object();
    c["operation"] = operation;
    c["targetType"] = type;
    return c;
}

J Button(const std::string& name, const std::string& caption, const J& anchor, const J& pos,
         const J& size, const std::string& color, J calls, const ButtonLook& look) {
    // The size must hold two numbers; reading them as int drops any fraction and keeps the
    // caption's size an integer. A 300 x 150 button gets a 280 x 140 caption, 10 units in at the
    // sides and 5 at top and bottom.
    const J captionSize = Xy(size[0].get<int>() - 20, size[1].get<int>() - 10);
    J children = List({Label("Text", caption, {.size = captionSize, .font = look.font})});
    J components = List({Rect(anchor, pos, size), Image(color, look.sprite),
                         J{{"type", "Button"}, {"fields", J{{"onClick", std::move(calls)}}}}});
    return Node(name, Concat(std::move(components), look.extra), std::move(children), look.active);
}

J VideoButton(const std::string& name, const std::string& caption, const J& anchor, const J& pos,
              const J& size, const std::string& color, J calls, const VideoLook& look) {
    // The marks are not raycast targets, so they don't take touches meant for the button below
    // them.
    const J play =
        Node("Play", List({Rect({.size = Xy(40, 40)}), Image(kWhite, "triangle", false)}));
    const J mark =
        Node("VideoMark",
             List({Rect(Xy(0, 0.5), Xy(70, 0), Xy(76, 76)), Image("#FFFFFF40", "circle", false)}),
             List({Turned(play, -90)}));
    // The mark spans 32 to 108 units from the left edge. The caption is 150 narrower than the
    // button and sits 40 right of centre, so it runs from 115 to 35 short of the right edge at any
    // width. Changing the 150 or the 40 alone can push it under the mark.
    const J captionSize = Xy(size[0].get<int>() - 150, size[1].get<int>() - 10);
    J kids = List(
        {mark, Label("Text", caption, {.pos = Xy(40, 0), .size = captionSize, .font = look.font})});
    J components = List({Rect(anchor, pos, size), Image(color, "roundrect"),
                         J{{"type", "Button"}, {"fields", J{{"onClick", std::move(calls)}}}}});
    return Node(name, Concat(std::move(components), look.extra), std::move(kids), look.active);
}

J CoinIcon(const std::string& name, const J& anchor, const J& pos, int size) {
    return Node(name, List({Rect(anchor, pos, Xy(size, size)), Image(kWhite, "Coin", false)}));
}

J CoinCounter(const std::string& name, const std::string& captionName, const J& anchor,
              const J& pos, bool blocks) {
    // With the pivot at the top right corner, the position places that corner, not the middle.
    // Inside the 380 units the icon covers 20 to 100 and the count 120 to 360.
    return Node(
        name,
        List({Rect(anchor, pos, Xy(380, 112), Xy(1, 1)), Image("#00000066", "roundrect", blocks)}),
        List({CoinIcon("CoinIcon", Xy(0, 0.5), Xy(60, 0), 80),
              // Centred so the left-aligned count starts beside the icon, not under it.
              Label(captionName, "0",
                    {.anchor = Xy(0, 0.5),
                     .pos = Xy(240, 0),
                     .size = Xy(240, 100),
                     .font = 62,
                     .align = "MiddleLeft"})}));
}

J Badge(int value, int size, bool active) {
    // Integer division gives a tier to each 40: 270 is tier 6 and 280 is tier 7. The cap matters
    // from 320 on, which would otherwise name a ninth badge.
    const int tier = std::min(value / 40, 7);
    const std::string v = std::to_string(value);
    // The node's name is the number itself, which tells the badges of a set apart. Text scales
    // with the badge: at size 140 the font is 36.4, cut to 36.
    return Node(v,
                List({Rect({.size = Xy(size, size)}),
                      Image(kWhite, "Badge_" + std::to_string(tier), false)}),
                List({Label("Value", v,
                            {.pos = Xy(0, size * 0.02),
                             .size = Xy(size, size * 0.5),
                             .font = static_cast<int>(size * 0.26)})}),
                active);
}

J BadgeSet(const std::string& name, const J& anchor, const J& pos, int size) {
    J badges = J::array();
    // The steps of 10 give 32 badges, four to a tier. They rely on Badge's default of inactive to
    // start hidden.
    for (int v = 0; v <= 310; v += 10) badges.push_back(Badge(v, size));
    return Node(name, List({Rect(anchor, pos, Xy(size, size))}), std::move(badges));
}

J ShownSound(const std::string& clip) {
    J fields = J::object();
    fields["clip"] = clip;
    fields["mixerGroup"] = "Master";
    fields["playOnAwake"] = true;
    fields["volume"] = 0.8;
    return J{{"type", "AudioSource"}, {"fields", fields}};
}

// The stretched rectangle is added here, so the components passed in must not bring their own.
J Full(const std::string& name, J components, J children, bool active) {
    return Node(name, Concat(List({Stretched()}), components), std::move(children), active);
}

// The dim image keeps the default raycast setting, so the layer is itself a touch target.
J DimLayer(const std::string& name, J children, bool active, J extra) {
    return Full(name, Concat(List({Image(kDim)}), extra), std::move(children), active);
}

J Panel(const std::string& name, const J& size, J children, const std::string& color) {
    return Node(name, List({Rect({.size = size}), Image(color, "roundrect")}), std::move(children));
}

J Pulse() {
    return J{{"type", "Pulse"}};
}

J Fades() {
    return J{{"type", "CanvasGroup"}};
}

J Animator(const std::string& clipFile, const std::string& entryClip) {
    J fields = J::object();
    fields["clipFile"] = clipFile;
    if (!entryClip.empty()) fields["entryClip"] = entryClip;
    return J{{"type", "Animator"}, {"fields", fields}};
}

}  // namespace canvas
