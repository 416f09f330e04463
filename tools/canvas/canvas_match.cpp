// The layers around a match: drawing, the fight's intro and its screen, win and lose, and the
// feedback over them.

#include "canvas_layers.h"

#include <cmath>
#include <numbers>

namespace canvas {
namespace {

// Builds a display-only slider: "interactable" is false, so dragging cannot move it. The three
// numbers are cut to int, so a fraction is lost (2.5 becomes 2); both callers pass whole numbers.
// "wholeNumbers" is written only when true, and otherwise the field is left out.
J Slider(double min, double max, double value, bool wholeNumbers) {
    J fields = J::object();
    fields["minValue"] = static_cast<int>(min);
    fields["maxValue"] = static_cast<int>(max);
    fields["value"] = static_cast<int>(value);
    if (wholeNumbers) fields["wholeNumbers"] = true;
    fields["interactable"] = false;
    return J{{"type", "Slider"}, {"fields", fields}};
}

// A bar's background and the fill the slider moves.
J BarParts(const std::string& fill, bool backgroundBlocks) {
    // The two callers differ in backgroundBlocks: the ink pot passes true so that its bar stops
    // the pointer, the win screen's progress bar passes false. The fill itself takes no hits in
    // either case.
    return List(
        {Node("Background", List({Stretched(), Image("#00000080", "roundrect", backgroundBlocks)})),
         Node("Fill Area", List({Stretched()}),
              List({Node("Fill", List({Stretched(), Image(fill, "roundrect", false)}))}))});
}

// Appends the two labels to the list BarParts returns, so bar and captions end up as children of
// one node, the same node that carries the slider.
J InkPot() {
    // Strokes stop at the pot, as at every panel of the screen.
    J parts = BarParts("#4FC3F7", true);
    // A dark rim: the skies behind it are pale.
    parts.push_back(Label("InkText", "墨水",
                          {.pos = Xy(0, 70), .size = Xy(500, 70), .font = 50, .outline = 5}));
    // Starts inactive. It sits 80 below the bar's centre while "InkText" sits 70 above it, so both
    // can be visible together without overlapping.
    parts.push_back(Label("OutInkText", "墨水用完了！",
                          {.pos = Xy(0, -80),
                           .size = Xy(600, 70),
                           .font = 50,
                           .color = "#FF7043",
                           .active = false,
                           .outline = 5}));
    // The range 0 to 20 starts at 20, a full pot. Fractions are allowed here, so the bar can
    // shrink smoothly instead of in 20 steps.
    return Node("InkPot",
                List({Rect(Xy(0.5, 1), Xy(0, -250), Xy(760, 64)), Slider(0, 20, 20, false)}),
                std::move(parts));
}

// Each screen tells the host when it is shown; the first one also starts the host bridge. The
// drawing screen is up from the first frame, so it hands the channel buttons (kept in the
// settings layer) to the host bridge at once.
J More() {
    // These paths reach the nodes ChannelButtons() makes in canvas_menus.cpp. The row must stay a
    // direct child of the settings layer, and the four button names must match there. The settings
    // panel holds another "PrivacyBtn", which the "ChannelButtons/" part keeps apart from this
    // one.
    const std::string channel = "SettingsLayer/ChannelButtons/";
    J fields = J::object();
    fields["yinSi"] = channel + "PrivacyBtn";
    fields["keFu"] = channel + "ServiceBtn";
    fields["zhuXiao"] = channel + "QuitBtn";
    fields["moreGame"] = channel + "MoreGamesBtn";
    return J{{"type", "More"}, {"fields", fields}};
}

// A component that needs no settings: just its type, with no "fields" entry.
J Kind(const std::string& type) {
    return J{{"type", type}};
}

// The three labels share one left-aligned look with the pivot on the left edge, so a label's x is
// where its text begins, however wide its box is.
J PlayerWidget() {
    const LabelLook left{.anchor = Xy(0, 0.5), .align = "MiddleLeft", .pivot = Xy(0, 0.5)};
    // Copies the shared look before filling in what differs, so one label's settings cannot leak
    // into the next.
    auto at = [&](J pos, J size, int font, std::string color) {
        LabelLook l = left;
        l.pos = std::move(pos);
        l.size = std::move(size);
        l.font = font;
        l.color = std::move(color);
        return l;
    };
    // Text begins at x 190, to the right of the badge. On the second line "WinsLabel" runs from
    // 190 to 290 and "RankText" from 300 to 450, just inside the panel's width of 460; a wider
    // number box would stick out. The UIManager's "play_rankText" field points at "RankText" by
    // path.
    return Node("PlayerNickWidget",
                List({Rect(Xy(0, 1), Xy(30, -40), Xy(460, 170), Xy(0, 1)),
                      Image("#00000066", "roundrect", false)}),
                List({BadgeSet("Rank", Xy(0, 0.5), Xy(95, 0), 140),
                      Label("Name", "我", at(Xy(190, 34), Xy(250, 70), 52, kWhite)),
                      Label("WinsLabel", "胜场", at(Xy(190, -36), Xy(100, 70), 44, "#FFFFFFB0")),
                      Label("RankText", "0", at(Xy(300, -36), Xy(150, 70), 56, kRankColors[0]))}));
}

// Builds all five flags on the same spot, each inactive, so that one can be switched on for the
// current opponent. UiManager() lists them as "Flag0" to "Flag4" with its own loop to 5; change
// both counts together.
J EnemyWidget() {
    J flags = J::array();
    // One colour per flag: the loop below indexes this array up to 4, so it must keep at least
    // five entries.
    const char* colors[] = {"#E53935", "#1E88E5", "#43A047", "#FDD835", "#8E24AA"};
    for (int i = 0; i < 5; ++i)
        flags.push_back(
            Node("Flag" + std::to_string(i),
                 List({Rect({.size = Xy(60, 40)}), Image(colors[i], "roundrect", false)}),
                 J::array(), false));
    // The nick hangs from the right edge and is right-aligned, so a longer name grows leftwards,
    // toward the flag at the other end.
    return Node("EnemyWidget",
                List({Rect(Xy(1, 1), Xy(-30, -170), Xy(460, 110), Xy(1, 1)),
                      Image("#00000066", "roundrect", false)}),
                List({Label("Nick", "对手",
                            {.anchor = Xy(1, 0.5),
                             .pos = Xy(-30, 0),
                             .size = Xy(400, 90),
                             .font = 54,
                             .color = "#FFCDD2",
                             .align = "MiddleRight",
                             .pivot = Xy(1, 0.5)}),
                      Node("Flags", List({Rect(Xy(0, 0.5), Xy(40, 0), Xy(60, 40))}), flags)}));
}

// The range -1 to 9 gives ten steps between two ranks. Value 0 therefore fills (0 + 1) / 10, a
// tenth of the bar, and 9 fills it whole.
J ProgressBar() {
    // From -1: the first win of a rank (value 0) already shows a step.
    J slider = Node("Slider",
                    List({Rect({.pos = Xy(0, 20), .size = Xy(560, 56)}), Slider(-1, 9, -1, true)}),
                    BarParts(kGold, false));
    // The slider takes 560 of the panel's 960, leaving 200 at each end for a badge 150 wide. Each
    // rank number shares its badge's x and sits below it. UiManager() reaches the slider as
    // "ProgressBar/Slider:Slider", so neither name can change alone.
    return Node(
        "ProgressBar",
        List({Rect({.pos = Xy(0, 180), .size = Xy(960, 260)}), Animator("Animations/ProgressBar")}),
        // "Ranks/Left/{0}" and "Ranks/Right/{0}".
        List({Node("Ranks", List({Stretched()}),
                   List({BadgeSet("Left", Xy(0, 0.5), Xy(90, 20), 150),
                         BadgeSet("Right", Xy(1, 0.5), Xy(-90, 20), 150)})),
              slider,
              Label("FirstLevel", "0",
                    {.anchor = Xy(0, 0.5), .pos = Xy(90, -100), .size = Xy(200, 70), .font = 56}),
              Label(
                  "LastLevel", "10",
                  {.anchor = Xy(1, 0.5), .pos = Xy(-90, -100), .size = Xy(200, 70), .font = 56})}));
}

// One scrap of the rank-up's shower, thrown out from the panel along its own ray.
J Confetti(int i, int n = 14) {
    // Dark and neutral panel: the rank number takes any of the eight rank colours.
    const char* colors[] = {"#FFC107", "#EF5350", "#29B6F6", "#66BB6A", "#AB47BC", "#FFFFFF"};
    // Even spokes of 2π / n, pushed on by 0, 0.3 or 0.6 radians so that the ring looks scattered.
    // With n at 14 a spoke is about 0.449, so the push can even swap neighbours: scrap 2 lands at
    // 1.498 and scrap 3 at 1.346. Nothing here is random, so every build gives the same positions.
    const double a = 2 * std::numbers::pi * i / n + 0.3 * (i % 3);
    // Cycles through 330, 370, 410 and 450. With the 0.7 below, which flattens the circle into an
    // ellipse to suit the wide panel, scrap 1 has radius 370 and angle 0.749 and lands at (271,
    // 176).
    const int r = 330 + 40 * (i % 4);
    // Every third scrap is a star. As the colours repeat every six, stars only get entries 0 and 3
    // of the list, while the strips share the other four.
    const bool star = i % 3 == 0;
    // Halves to even, as the committed positions were rounded.
    const J pos = Xy(static_cast<int>(std::nearbyint(r * std::cos(a))),
                     static_cast<int>(std::nearbyint(r * std::sin(a) * 0.7)));
    // Stars are square to keep their shape; the others are strips twice as tall as wide.
    const J size = star ? Xy(44, 44) : Xy(26, 52);
    // Steps of 37 wrapped at 180 give neighbouring scraps clearly different tilts: scrap 4 gets
    // 148 and scrap 5 gets 185 - 180 = 5. No two of the fourteen share a tilt.
    return Turned(Node("Confetti" + std::to_string(i),
                       List({Rect({.pos = pos, .size = size}),
                             Image(colors[i % 6], star ? "star" : "roundrect", false)})),
                  (i * 37) % 180);
}

// Under the rank progress it grows from, leaving the payout above readable.
J RankUp() {
    // The three groups are filled first and then hung under their own parent nodes, so that rays
    // and shower can each be animated as a whole.
    J rays = J::array(), shower = J::array(), icons = J::array();
    // Each bar passes through the common centre and shows on both sides of it, so six bars turned
    // by 0 to 150 in steps of 30 look like twelve rays.
    for (int i = 0; i < 6; ++i)
        rays.push_back(Turned(
            Node("Ray" + std::to_string(i),
                 List({Rect({.size = Xy(420, 60)}), Image("#FFD54F40", "roundrect", false)})),
            i * 30));
    // The count must equal Confetti's default n of 14; otherwise the spokes would leave a gap or
    // run round the circle again.
    for (int i = 0; i < 14; ++i) shower.push_back(Confetti(i));
    // One badge for each value 0, 10, 20 up to and including 310, 32 in all, stacked at the same
    // place and size under "Icon".
    for (int v = 0; v <= 310; v += 10) icons.push_back(Badge(v, 170));
    // The panel is 300 tall and centred at -150, so its top edge is at 0, while the progress bar
    // above ends at 180 - 130 = 50. "Rays" and "Icon" share the centre (-150, -40), which keeps
    // the rays around the badge. Panel, rays and shower play separate states of the same animation
    // set, so each needs its own Animator. The whole node starts inactive.
    return Node(
        "RankUp",
        List({Rect({.pos = Xy(0, -150), .size = Xy(640, 300)}), Image("#1C262EF2", "roundrect"),
              Fades(), Animator("Animations/RankUp", "Pop")}),
        List({Node("Rays",
                   List({Rect({.pos = Xy(-150, -40), .size = Xy(420, 420)}),
                         Animator("Animations/RankUp", "Rays")}),
                   rays),
              Node("Shower", List({Stretched(), Animator("Animations/RankUp", "Shower"), Fades()}),
                   shower),
              Label("Title", "段位提升！",
                    {.pos = Xy(0, 105),
                     .size = Xy(600, 90),
                     .font = 68,
                     .color = kGold,
                     .outline = 4}),
              Node("Icon", List({Rect({.pos = Xy(-150, -40), .size = Xy(170, 170)})}), icons),
              Label("RankText", "10", {.pos = Xy(110, -40), .size = Xy(300, 130), .font = 110})}),
        false);
}

// "CoinsCaption" holds the payout as paid; "Shown" counts up to it beside the coin counter.
J PayoutPanel() {
    // The counter finds its nodes by full path from the canvas, so these four strings must follow
    // any renaming or moving of the nodes built below, or of this panel inside the win layer.
    J counter = J::object();
    counter["caption"] = kWin + "CoinsPanel/CoinsCaption:Text";
    counter["shown"] = kWin + "CoinsPanel/Shown:Text";
    counter["before"] = kWin + "CoinsPanel/Before";
    counter["times"] = kWin + "CoinsPanel/Before/Times:Text";
    // "CoinsCaption" and "Shown" start from the same look, so their figures match in font and
    // alignment.
    const LabelLook left{.anchor = Xy(0, 0.5), .font = 100, .align = "MiddleLeft"};
    LabelLook caption = left, shown = left;
    caption.pos = Xy(390, 0);
    caption.size = Xy(400, 150);
    // The last two digits are the alpha: at 00 the caption is fully transparent. It stays an
    // active label whose text can be read and written, while only "Shown" is seen.
    caption.color = "#FFC10700";
    // The caption is 40 wider than this label and its centre 20 further right, so both boxes begin
    // at the same x: 390 - 200 = 190 and 370 - 180 = 190.
    shown.pos = Xy(370, 0);
    shown.size = Xy(360, 150);
    shown.color = kGold;
    // A raise keeps the amount before it in view, crossed out, with the multiplier.
    J before =
        Node("Before", List({Rect(Xy(1, 0.5), Xy(-95, 0), Xy(170, 150))}),
             List({Label("Amount", "+0",
                         {.pos = Xy(0, 38), .size = Xy(170, 64), .font = 48, .color = "#B0BEC5"}),
                   Node("Strike", List({Rect({.pos = Xy(0, 38), .size = Xy(150, 7)}),
                                        Image("#EF5350", "roundrect", false)})),
                   Label("Times", "",
                         {.pos = Xy(0, -34),
                          .size = Xy(170, 80),
                          .font = 70,
                          .color = kGold,
                          .outline = 4})}),
             false);
    // TripleCoinParticles() uses the same anchor and the same offset of -480 so that its burst
    // surrounds this panel. Move the two together.
    return Node("CoinsPanel",
                List({Rect(Xy(0.5, 1), Xy(0, -480), Xy(620, 170)), Image(kDark, "roundrect", false),
                      J{{"type", "PayoutCounter"}, {"fields", counter}}}),
                List({CoinIcon("CoinIcon", Xy(0, 0.5), Xy(100, 0), 110),
                      Label("CoinsCaption", "+0", caption), Label("Shown", "+0", shown), before}));
}

// Places eight coins by hand around one centre, all under a node that starts inactive and carries
// the single "Burst" animation and the fade for the whole group.
J TripleCoinParticles() {
    struct Spot {
        int x, y, s;
    };
    // Around the payout panel rather than over its figure.
    const Spot spots[] = {{-350, 70, 70}, {-360, -70, 56}, {-190, 140, 60}, {-110, -140, 64},
                          {170, 140, 58}, {360, 60, 72},   {330, -80, 50},  {130, -140, 52}};
    // The payout panel reaches 310 to each side and 85 up and down from the shared centre. The
    // coin at (-190, 140) with size 60, for example, starts at height 110 and so stays above it.
    J coins = J::array();
    int i = 0;
    // Everything in a coin scales from its size: at 70 the face is 56 wide, leaving a darker rim
    // of 7 all round, and the font is 38.5 cut to 38. Only the font is cut to int; the face may
    // keep a fraction, such as 44.8 for size 56.
    for (const Spot& c : spots) {
        coins.push_back(Node("Coin" + std::to_string(i++),
                             List({Rect({.pos = Xy(c.x, c.y), .size = Xy(c.s, c.s)}),
                                   Image("#F9A825", "circle", false)}),
                             List({Node("Face", List({Rect({.size = Xy(c.s * 0.8, c.s * 0.8)}),
                                                      Image(kGold, "circle", false)})),
                                   Label("Mark", "¥",
                                         {.size = Xy(c.s, c.s),
                                          .font = static_cast<int>(c.s * 0.55),
                                          .color = "#8D6E00"})})));
    }
    return Node("TripleCoinParticles",
                List({Rect(Xy(0.5, 1), Xy(0, -480), Xy(700, 300)), Fades(),
                      Animator("Animations/TripleCoins", "Burst")}),
                coins, false);
}

}  // namespace

// Children are named for the paths the UIManager binds under "DrawLayer/". The banner starts
// inactive and the tutorial active, at nearly the same place. Their images differ in the last
// argument: the banner stops the pointer, the tutorial's shade lets strokes pass through.
J DrawLayer() {
    // Boss levels come after the tutorial's levels, so the banner takes its place, clear of the
    // opponent preview at the top right.
    J bossBanner =
        Node("BossBanner",
             List({Rect(Xy(0, 0.5), Xy(50, 130), Xy(620, 130), Xy(0, 0.5)),
                   Image(kRed, "roundrect", true)}),
             List({Label("Text", "首领关卡！", {.size = Xy(600, 110), .font = 70})}), false);
    // Left of the rewarded offers, so neither covers the other; on a shade of its own, as the
    // arenas' skies are pale. The marks on the seat, wheels and weapon light up once a line
    // holds them.
    J tutorial = Node("Tutorial",
                      List({Rect(Xy(0, 0.5), Xy(40, 130), Xy(650, 200), Xy(0, 0.5)),
                            Image("#00000059", "roundrect", false)}),
                      List({Label("Text", "从座位画到轮子连成车身",
                                  {.anchor = Xy(0, 0.5),
                                   .pos = Xy(25, 42),
                                   .size = Xy(610, 90),
                                   .font = 54,
                                   .align = "MiddleLeft",
                                   .pivot = Xy(0, 0.5)}),
                            Label("Hint", "标记亮起就连上了，可画多笔",
                                  {.anchor = Xy(0, 0.5),
                                   .pos = Xy(25, -45),
                                   .size = Xy(610, 70),
                                   .font = 46,
                                   .color = "#FFFFFFDD",
                                   .align = "MiddleLeft",
                                   .pivot = Xy(0, 0.5)})}));
    // The right column under the opponent preview stays clear of the player's cart.
    J offers =
        Node("RVButtons", List({Rect(Xy(1, 0.5), Xy(-40, -10), Xy(330, 360), Xy(1, 0.5))}),
             List({VideoButton("RerollBtn", "换对手", Xy(0.5, 1), Xy(0, -80), Xy(330, 150), kBlue,
                               List({UiCall("ResetRV", kUiManager)}),
                               {.extra = List({Kind("HideOnPredefinedLevels")})}),
                   VideoButton("CannonBtn", "加大炮", Xy(0.5, 0), Xy(0, 80), Xy(330, 150), kOrange,
                               List({UiCallType("AddCannonRV", "LevelManager")}))}));
    // The offers' column is 360 tall around -10, so it ends at -190. This label hangs by its top
    // edge from -210, which leaves 20 between them, and its arrow points up at the cannon button,
    // the lower of the two. It takes the column's right margin and width to stay in line.
    J promo = Node("CannonPromo",
                   List({Rect(Xy(1, 0.5), Xy(-40, -210), Xy(330, 110), Xy(1, 1)), Fades(),
                         Image(kGold, "roundrect", false), Animator("Animations/CannonPromo")}),
                   List({Label("Text", "▲ 免费大炮！",
                               {.size = Xy(320, 100), .font = 50, .color = "#5D4037"})}),
                   false);
    // The upgrade panel is not built here but placed as an instance of another template. The name
    // given to the instance has to be "UpgradePanel", since the UIManager's "upgradePanel" field
    // looks for that path under this layer.
    J upgrades = J::object();
    upgrades["instance"] = "UI/UpgradePanel";
    upgrades["name"] = "UpgradePanel";
    upgrades["active"] = false;
    // UiCall aims at a component by path, UiCallType by the name of its type. The fight and
    // restart buttons both start inactive. They sit side by side: restart ends at -320 + 120 =
    // -200 and fight begins at 120 - 280 = -160, a gap of 40.
    return Full(
        "DrawLayer", List({Kind("SelectLevel"), Kind("ShowBanner"), More()}),
        List({Button("SettingsBtn", "设置", Xy(0, 1), Xy(110, -96), Xy(160, 160), "#455A64",
                     List({UiCall("ShowSettings", kUiManager)}), {.font = 52, .sprite = "circle"}),
              CoinCounter("CoinsPanel", "CoinsCaption", Xy(1, 1), Xy(-30, -40), true), InkPot(),
              bossBanner, tutorial, offers, promo, upgrades,
              Button("FightBtn", "开战！", Xy(0.5, 0), Xy(120, 230), Xy(560, 200), kGreen,
                     List({UiCallType("StartFight", kController)}),
                     {.font = 84, .active = false, .extra = List({Pulse()})}),
              Button("RestartBtn", "重来", Xy(0.5, 0), Xy(-320, 230), Xy(240, 200), kGray,
                     List({UiCallType("RestartWhilePlay", kController)}),
                     {.font = 60, .active = false})}));
}

// The fade and the animation sit on "Title", the parent, so the ribbon and its text move and fade
// as one. At 720 wide against the 1080 reference, the clip has room for a scale of up to 1.5. The
// layer itself starts inactive.
J WelcomeLayer() {
    // Below the arena, which the camera's fly-in brings in across the upper half; on a dark
    // ribbon with a dark rim, as the ground behind it is brown and the sky pale. The clip never
    // scales it wider than the screen.
    J title = Node(
        "Title",
        List({Rect({.pos = Xy(0, -260), .size = Xy(720, 200)}), Fades(),
              Animator("Animations/FightIntro", "Intro")}),
        List({Node("Ribbon",
                   List({Rect({.size = Xy(720, 190)}), Image("#1C120CB0", "roundrect", false)})),
              Label("Text", "战斗开始！",
                    {.size = Xy(700, 180), .font = 120, .color = kGold, .outline = 8})}));
    return Full("WelcomeLayer", J::array(), List({title}), false);
}

// The fight's heads-up display, inactive at first. Its banner is a separate node from the drawing
// screen's and, unlike that one, lets the pointer through, so it does not get in the way of the
// drag that steers the cart. The UIManager holds a field for each of the two.
J GameplayLayer() {
    J bossBanner =
        Node("BossBanner",
             List({Rect(Xy(0.5, 1), Xy(0, -380), Xy(720, 120)), Image(kRed, "roundrect", false)}),
             List({Label("Text", "首领关卡！", {.size = Xy(700, 110), .font = 66})}), false);
    // At the reference width the restart button spans x 30 to 270 and the steering hint 310 to
    // 830, so the two stay 40 apart even though one is anchored to the corner and the other to the
    // middle.
    return Full(
        "GameplayLayer", List({Kind("GameStart")}),
        List({PlayerWidget(), CoinCounter("CoinsPanel", "CoinsCaption", Xy(1, 1), Xy(-30, -40)),
              EnemyWidget(), bossBanner,
              Label("ScoreText", "",
                    {.anchor = Xy(0.5, 1), .pos = Xy(0, -510), .size = Xy(400, 80), .font = 56}),
              // Above the banner and right of the restart button.
              Label("SteerHint", "左右拖动来驾驶",
                    {.anchor = Xy(0.5, 0),
                     .pos = Xy(30, 250),
                     .size = Xy(520, 80),
                     .font = 48,
                     .color = "#FFFFFFE6",
                     .outline = 5}),
              Button("RestartBtn", "重来", Xy(0, 0), Xy(150, 300), Xy(240, 170), kGray,
                     List({UiCallType("RestartWhilePlay", kController)}),
                     {.font = 58, .active = false})}),
        false);
}

// There are two ways on from here: the pair in "RvButtons", or "NextBtn" alone. "NextBtn" is a
// sibling of the pair, not a child, so hiding the pair does not hide it. "NoThanksBtn" and
// "NextBtn" make the same "NextLevel" call.
J WinLayer() {
    J offers =
        Node("RvButtons", List({Rect(Xy(0.5, 0), Xy(0, 380), Xy(760, 420))}),
             List({VideoButton("TripleBtn", "三倍领取", Xy(0.5, 1), Xy(0, -100), Xy(700, 200),
                               kGreen, List({UiCall("TripleCoinRV", kUiManager)}), {.font = 76}),
                   Button("NoThanksBtn", "不用了，下一关", Xy(0.5, 0), Xy(0, 60), Xy(520, 150),
                          "#546E7A", List({UiCallType("NextLevel", kController)}), {.font = 52})}));
    // The inactive "NextBtn" sits at 490 because the triple button does too: "RvButtons" is
    // centred at 380 and 420 tall, so its top is at 590, and the button is 100 below that. Move
    // one and the other must follow. "MoneyPanel" is the coin counter; "CoinsPanel", from
    // PayoutPanel(), is this win's payout.
    return DimLayer("WinLayer",
                    List({CoinCounter("MoneyPanel", "MoneyCaption"),
                          Label("Title", "胜利！",
                                {.anchor = Xy(0.5, 1),
                                 .pos = Xy(0, -270),
                                 .size = Xy(900, 170),
                                 .font = 130,
                                 .color = kGold}),
                          PayoutPanel(), ProgressBar(), RankUp(), TripleCoinParticles(), offers,
                          // Where the triple offer was.
                          Button("NextBtn", "下一关", Xy(0.5, 0), Xy(0, 490), Xy(600, 200), kGreen,
                                 List({UiCallType("NextLevel", kController)}),
                                 {.font = 84, .active = false, .extra = List({Pulse()})})}),
                    false, List({Kind("FloatWindow"), ShownSound("win")}));
}

// Offers the same two actions in two layouts, one anchored to the bottom and one to the centre.
// Each action is built once and given to both of its buttons, so the layouts cannot drift apart in
// what they do.
J GameoverLayer() {
    const J restart = List({UiCallType("RestartAfterLose", kController)});
    const J rewarded = List({UiCallType("RewardedRestart", kController)});
    // Only "RestartBtn" starts active; the other three wait to be switched on through the
    // UIManager's "over_" fields. Both layouts keep the rewarded button 260 below the plain one:
    // 560 and 300 from the bottom, 0 and -260 from the centre.
    return DimLayer(
        "GameoverLayer",
        List({Label("Title", "失败了…",
                    {.anchor = Xy(0.5, 1),
                     .pos = Xy(0, -420),
                     .size = Xy(900, 170),
                     .font = 130,
                     .color = "#FF8A80"}),
              Label("Hint", "换个车身再试试吧",
                    {.anchor = Xy(0.5, 1),
                     .pos = Xy(0, -590),
                     .size = Xy(900, 80),
                     .font = 56,
                     .color = "#FFFFFFCC"}),
              Button("RestartBtn", "再试一次", Xy(0.5, 0), Xy(0, 560), Xy(600, 200), kGreen,
                     restart, {.font = 80, .extra = List({Pulse()})}),
              VideoButton("RewardedRestartBtn", "同一对手再战", Xy(0.5, 0), Xy(0, 300),
                          Xy(600, 180), kBlue, rewarded, {.active = false}),
              Button("CenteredRestartBtn", "再试一次", Xy(0.5, 0.5), Xy(0, 0), Xy(600, 200), kGreen,
                     restart, {.font = 80, .active = false}),
              VideoButton("CenteredRewardedRestartBtn", "同一对手再战", Xy(0.5, 0.5), Xy(0, -260),
                          Xy(600, 180), kBlue, rewarded, {.active = false})}),
        false, List({Kind("GameOver"), ShownSound("lose")}));
}

// Over the fight and win screens; it takes no pointer hits.
J FeedbackLayer() {
    // Names the coin node and the three counters a flight can end at, one on each screen that has
    // a counter. The win screen's target is the icon in "MoneyPanel", not the one in the payout
    // panel, which bears the same name.
    J flight = J::object();
    flight["coin"] = "FeedbackLayer/CoinFlights/Coin";
    flight["targets"] = List({kPlay + "CoinsPanel/CoinIcon", kWin + "MoneyPanel/CoinIcon",
                              kDraw + "CoinsPanel/CoinIcon"});
    // "Coin" starts inactive and is anchored to the bottom left corner of a parent stretched over
    // the layer, so its position counts from that corner. "KnockOut" starts inactive as well.
    return Full("FeedbackLayer", J::array(),
                List({Label("KnockOut", "击倒！",
                            {.pos = Xy(0, 330),
                             .size = Xy(900, 240),
                             .font = 190,
                             .color = "#FFEB3B",
                             .active = false,
                             .outline = 12}),
                      Node("CoinFlights",
                           List({Stretched(), J{{"type", "CoinFlight"}, {"fields", flight}}}),
                           List({Node("Coin",
                                      List({Rect(Xy(0, 0), Xy(0, 0), Xy(76, 76)),
                                            Image(kWhite, "Coin", false)}),
                                      J::array(), false)}))}));
}

}  // namespace canvas
