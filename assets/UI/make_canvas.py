#!/usr/bin/env python3
"""Writes Canvas.json and FloatTip.json: the game's whole screen canvas at the 1080 x 1920
reference. Run it from anywhere after changing the layout; the output is committed.

Sizes are canvas units: at 540 x 960 one unit is half a pixel, so no label is smaller than 44
units and no button is less than 150 units tall."""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# GameController.rankColors: one per 40 wins, the eighth from 280 on.
RANK_COLORS = ["#7CB342", "#29B6F6", "#AB47BC", "#FFA726", "#EF5350", "#26C6DA", "#FFD54F",
               "#F06292"]
BADGES = list(range(0, 311, 10))

WHITE = "#FFFFFF"
DARK = "#1E2A38E6"
DIM = "#000000B3"
GREEN = "#43A047"
ORANGE = "#FB8C00"
BLUE = "#1E88E5"
RED = "#E53935"
GOLD = "#FFC107"
GRAY = "#78909C"
INK = "#2B1D14E6"  # the dark rim of labels that sit on the world, not on a panel


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "pivot": [0.5, 0.5],
                                                     "anchoredPosition": [0, 0],
                                                     "sizeDelta": [0, 0]}}
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                 "pivot": list(pivot), "anchoredPosition": list(pos),
                                                 "sizeDelta": list(size)}}


# Round rectangles are drawn sliced, so their corners stay round however long the button.
ROUND_BORDER = 48


def image(color=WHITE, sprite="", raycast=True):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    if sprite == "roundrect":
        f["sliceBorder"] = ROUND_BORDER
    return {"type": "Image", "fields": f}


def text(t, size=56, color=WHITE, align="MiddleCenter", outline=0, outline_color=None):
    f = {"text": t, "fontSize": size, "color": color, "alignment": align, "wrap": False}
    if outline:
        f["outlineColor"] = outline_color or INK
        f["outlineWidth"] = outline
    return {"type": "Text", "fields": f}


def node(name, comps, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = comps
    if children:
        n["children"] = children
    return n


def label(name, t, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 90), font=56, color=WHITE,
          align="MiddleCenter", active=True, pivot=(0.5, 0.5), outline=0):
    return node(name, [rect(anchor, pos, size, pivot), text(t, font, color, align, outline)],
                active=active)


def turned(n, degrees):
    """The node turned about its pivot (z, counter-clockwise)."""
    half = math.radians(degrees) / 2
    n["transform"] = {"rotation": [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]}
    return n


def ui_call(operation, target=None, target_type=None, argument=None):
    c = {"operation": operation}
    if target_type:
        c["targetType"] = target_type
    else:
        c["target"] = target
    if argument is not None:
        c["argument"] = argument
    return c


def button(name, caption, anchor, pos, size, color, calls, font=64, active=True, sprite="roundrect",
           extra_children=None, extra=None):
    children = [label("Text", caption, size=(size[0] - 20, size[1] - 10), font=font)]
    if extra_children:
        children = extra_children + children
    return node(name, [rect(anchor, pos, size), image(color, sprite),
                       {"type": "Button", "fields": {"onClick": calls}}] + (extra or []),
                children, active)


# The button that is the next step swells gently a moment after it shows.
PULSE = {"type": "Pulse"}


def video_button(name, caption, anchor, pos, size, color, calls, active=True, font=56,
                 extra=None):
    """A rewarded offer: a play mark at the left says a video comes first."""
    mark = node("VideoMark", [rect((0, 0.5), (70, 0), (76, 76)), image("#FFFFFF40", "circle",
                                                                       False)],
                [turned(node("Play", [rect(size=(40, 40)), image(WHITE, "triangle", False)]), -90)])
    kids = [mark, label("Text", caption, pos=(40, 0), size=(size[0] - 150, size[1] - 10), font=font)]
    return node(name, [rect(anchor, pos, size), image(color, "roundrect"),
                       {"type": "Button", "fields": {"onClick": calls}}] + (extra or []), kids,
                active)


def coin_icon(name, anchor, pos, size):
    """The coin as drawn by tools/art: the same mark on the counters and beside every price."""
    return node(name, [rect(anchor, pos, (size, size)), image(WHITE, "Coin", False)])


def coin_counter(name, caption_name, anchor=(1, 1), pos=(-30, -40), blocks=False):
    """A coin icon and the count, at the top right of a screen. `blocks`: strokes stop at it."""
    return node(name, [rect(anchor, pos, (380, 112), pivot=(1, 1)), image("#00000066", "roundrect",
                                                                          blocks)],
                [coin_icon("CoinIcon", (0, 0.5), (60, 0), 80),
                 # Centred so the left-aligned count starts beside the icon, not under it.
                 label(caption_name, "0", (0, 0.5), (240, 0), (240, 100), 62, WHITE, "MiddleLeft")])


def badge(value, size=140, active=False):
    """Drawn by tools/art, one per 40 wins: bronze, silver, gold, platinum, emerald, ruby,
    diamond, legend, each with more ornament than the last; the number sits in its middle."""
    tier = min(value // 40, 7)
    return node(str(value), [rect(size=(size, size)), image(WHITE, "Badge_%d" % tier, False)],
                [label("Value", str(value), pos=(0, size * 0.02), size=(size, size * 0.5),
                       font=int(size * 0.26))],
                active)


def badge_set(name, anchor, pos, size=140):
    return node(name, [rect(anchor, pos, (size, size))], [badge(v, size) for v in BADGES])


def shown_sound(clip):
    """A sound that plays each time its screen is shown."""
    return {"type": "AudioSource", "fields": {"clip": clip, "mixerGroup": "Master",
                                              "playOnAwake": True, "volume": 0.8}}


def full(name, comps=None, children=None, active=True):
    return node(name, [rect(stretch=True)] + (comps or []), children, active)


def dim_layer(name, children, active=False, extra=None):
    return full(name, [image(DIM)] + (extra or []), children, active)


def panel(name, size, pos=(0, 0), children=None, color=DARK):
    return node(name, [rect(size=size, pos=pos), image(color, "roundrect")], children)


W = "WinLayer/"
D = "DrawLayer/"
P = "GameplayLayer/"
O = "GameoverLayer/"

# A clip's alpha fades a node with its children only through a canvas group.
FADES = {"type": "CanvasGroup"}

GC = "GameController"
UI = ".:UIManager"

# ---- drawing screen --------------------------------------------------------------------------
ink_pot = node("InkPot", [rect((0.5, 1), (0, -250), (760, 64)),
                          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 20, "value": 20,
                                                         "interactable": False}}],
               # Strokes stop at the pot, as at every panel of the screen.
               [node("Background", [rect(stretch=True), image("#00000080", "roundrect", True)]),
                node("Fill Area", [rect(stretch=True)],
                     [node("Fill", [rect(stretch=True), image("#4FC3F7", "roundrect", False)])]),
                # A dark rim: the skies behind it are pale.
                label("InkText", "墨水", pos=(0, 70), size=(500, 70), font=50, outline=5),
                label("OutInkText", "墨水用完了！", pos=(0, -80), size=(600, 70), font=50,
                      color="#FF7043", active=False, outline=5)])

# Each screen tells the host when it is shown; the first one also starts the host bridge.
# The drawing screen is up from the first frame, so it hands the channel buttons (kept in the
# settings layer) to the host bridge at once.
CHANNEL = "SettingsLayer/ChannelButtons/"
more = {"type": "More", "fields": {"yinSi": CHANNEL + "PrivacyBtn", "keFu": CHANNEL + "ServiceBtn",
                                   "zhuXiao": CHANNEL + "QuitBtn",
                                   "moreGame": CHANNEL + "MoreGamesBtn"}}
draw_layer = full("DrawLayer", [{"type": "SelectLevel"}, {"type": "ShowBanner"}, more], children=[
    button("SettingsBtn", "设置", (0, 1), (110, -96), (160, 160), "#455A64",
           [ui_call("ShowSettings", UI)], font=52, sprite="circle"),
    coin_counter("CoinsPanel", "CoinsCaption", blocks=True),
    ink_pot,
    # Boss levels come after the tutorial's levels, so the banner takes its place, clear of
    # the opponent preview at the top right.
    node("BossBanner", [rect((0, 0.5), (50, 130), (620, 130), pivot=(0, 0.5)),
                        image(RED, "roundrect", True)],
         [label("Text", "首领关卡！", size=(600, 110), font=70)], active=False),
    # Left of the rewarded offers, so neither covers the other.
    # On a shade of its own: the arenas' skies are pale.
    node("Tutorial", [rect((0, 0.5), (40, 130), (650, 200), pivot=(0, 0.5)),
                      image("#00000059", "roundrect", False)],
         [label("Text", "从座位画到轮子连成车身", (0, 0.5), (25, 42), (610, 90), 54,
                align="MiddleLeft", pivot=(0, 0.5)),
          # The marks on the seat, wheels and weapon light up once a line holds them.
          label("Hint", "标记亮起就连上了，可画多笔", (0, 0.5), (25, -45), (610, 70), 46,
                "#FFFFFFDD", "MiddleLeft", pivot=(0, 0.5))]),
    # The right column under the opponent preview stays clear of the player's cart.
    node("RVButtons", [rect((1, 0.5), (-40, -10), (330, 360), pivot=(1, 0.5))], [
        video_button("RerollBtn", "换对手", (0.5, 1), (0, -80), (330, 150), BLUE,
                     [ui_call("ResetRV", UI)], extra=[{"type": "HideOnPredefinedLevels"}]),
        video_button("CannonBtn", "加大炮", (0.5, 0), (0, 80), (330, 150), ORANGE,
                     [ui_call("AddCannonRV", target_type="LevelManager")]),
    ]),
    node("CannonPromo", [rect((1, 0.5), (-40, -210), (330, 110), pivot=(1, 1)), FADES,
                         image(GOLD, "roundrect", False),
                         {"type": "Animator", "fields": {"clipFile": "Animations/CannonPromo"}}],
         [label("Text", "▲ 免费大炮！", size=(320, 100), font=50, color="#5D4037")], active=False),
    {"instance": "UI/UpgradePanel", "name": "UpgradePanel", "active": False},
    button("FightBtn", "开战！", (0.5, 0), (120, 230), (560, 200), GREEN,
           [ui_call("StartFight", target_type=GC)], font=84, active=False, extra=[PULSE]),
    button("RestartBtn", "重来", (0.5, 0), (-320, 230), (240, 200), GRAY,
           [ui_call("RestartWhilePlay", target_type=GC)], font=60, active=False),
])

# ---- fight intro and fight screen ------------------------------------------------------------
welcome_layer = full("WelcomeLayer", children=[
    # Below the arena, which the camera's fly-in brings in across the upper half.
    # On a dark ribbon with a dark rim: the ground behind it is brown and the sky pale. The clip
    # never scales it wider than the screen.
    node("Title", [rect(pos=(0, -260), size=(720, 200)), FADES,
                   {"type": "Animator", "fields": {"clipFile": "Animations/FightIntro",
                                                    "entryClip": "Intro"}}],
         [node("Ribbon", [rect(size=(720, 190)), image("#1C120CB0", "roundrect", False)]),
          label("Text", "战斗开始！", size=(700, 180), font=120, color=GOLD, outline=8)]),
], active=False)

player_widget = node("PlayerNickWidget", [rect((0, 1), (30, -40), (460, 170), pivot=(0, 1)),
                                          image("#00000066", "roundrect", False)], [
    badge_set("Rank", (0, 0.5), (95, 0), 140),
    label("Name", "我", (0, 0.5), (190, 34), (250, 70), 52, WHITE, "MiddleLeft", pivot=(0, 0.5)),
    label("WinsLabel", "胜场", (0, 0.5), (190, -36), (100, 70), 44, "#FFFFFFB0", "MiddleLeft",
          pivot=(0, 0.5)),
    label("RankText", "0", (0, 0.5), (300, -36), (150, 70), 56, RANK_COLORS[0], "MiddleLeft",
          pivot=(0, 0.5)),
])

enemy_widget = node("EnemyWidget", [rect((1, 1), (-30, -170), (460, 110), pivot=(1, 1)),
                                    image("#00000066", "roundrect", False)], [
    label("Nick", "对手", (1, 0.5), (-30, 0), (400, 90), 54, "#FFCDD2", "MiddleRight",
          pivot=(1, 0.5)),
    node("Flags", [rect((0, 0.5), (40, 0), (60, 40))],
         [node("Flag%d" % i, [rect(size=(60, 40)), image(c, "roundrect", False)], active=False)
          for i, c in enumerate(["#E53935", "#1E88E5", "#43A047", "#FDD835", "#8E24AA"])]),
])

gameplay_layer = full("GameplayLayer", [{"type": "GameStart"}], children=[
    player_widget,
    coin_counter("CoinsPanel", "CoinsCaption", pos=(-30, -40)),
    enemy_widget,
    node("BossBanner", [rect((0.5, 1), (0, -380), (720, 120)), image(RED, "roundrect", False)],
         [label("Text", "首领关卡！", size=(700, 110), font=66)], active=False),
    label("ScoreText", "", (0.5, 1), (0, -510), (400, 80), 56, WHITE),
    # Above the banner and right of the restart button.
    label("SteerHint", "左右拖动来驾驶", (0.5, 0), (30, 250), (520, 80), 48, "#FFFFFFE6",
          outline=5),
    button("RestartBtn", "重来", (0, 0), (150, 300), (240, 170), GRAY,
           [ui_call("RestartWhilePlay", target_type=GC)], font=58, active=False),
], active=False)

# ---- win screen ------------------------------------------------------------------------------
progress_bar = node("ProgressBar", [rect(pos=(0, 180), size=(960, 260)),
                                    {"type": "Animator",
                                     "fields": {"clipFile": "Animations/ProgressBar"}}], [
    # "Ranks/Left/{0}" and "Ranks/Right/{0}".
    node("Ranks", [rect(stretch=True)], [badge_set("Left", (0, 0.5), (90, 20), 150),
                                         badge_set("Right", (1, 0.5), (-90, 20), 150)]),
    node("Slider", [rect(pos=(0, 20), size=(560, 56)),
                    # From -1: the first win of a rank (value 0) already shows a step.
                    {"type": "Slider", "fields": {"minValue": -1, "maxValue": 9, "value": -1,
                                                   "wholeNumbers": True,
                                                   "interactable": False}}],
         [node("Background", [rect(stretch=True), image("#00000080", "roundrect", False)]),
          node("Fill Area", [rect(stretch=True)],
               [node("Fill", [rect(stretch=True), image(GOLD, "roundrect", False)])])]),
    label("FirstLevel", "0", (0, 0.5), (90, -100), (200, 70), 56),
    label("LastLevel", "10", (1, 0.5), (-90, -100), (200, 70), 56),
])
# Under the rank progress it grows from, leaving the payout above readable.
# Dark and neutral: the rank number takes any of the eight rank colours.
CONFETTI = ["#FFC107", "#EF5350", "#29B6F6", "#66BB6A", "#AB47BC", "#FFFFFF"]


def confetti(i, n=14):
    """One scrap of the rank-up's shower, thrown out from the panel along its own ray."""
    a = 2 * math.pi * i / n + 0.3 * (i % 3)
    r = 330 + 40 * (i % 4)
    shape = "star" if i % 3 == 0 else "roundrect"
    size = (44, 44) if shape == "star" else (26, 52)
    return turned(node("Confetti%d" % i, [rect(pos=(round(r * math.cos(a)), round(r * math.sin(a) * 0.7)),
                                               size=size),
                                          image(CONFETTI[i % len(CONFETTI)], shape, False)]),
                  (i * 37) % 180)


rank_up = node("RankUp", [rect(pos=(0, -150), size=(640, 300)), image("#1C262EF2", "roundrect"), FADES,
                          {"type": "Animator", "fields": {"clipFile": "Animations/RankUp",
                                                           "entryClip": "Pop"}}], [
    node("Rays", [rect(pos=(-150, -40), size=(420, 420)),
                  {"type": "Animator", "fields": {"clipFile": "Animations/RankUp",
                                                   "entryClip": "Rays"}}],
         [turned(node("Ray%d" % i, [rect(size=(420, 60)), image("#FFD54F40", "roundrect", False)]),
                 i * 30) for i in range(6)]),
    node("Shower", [rect(stretch=True),
                    {"type": "Animator", "fields": {"clipFile": "Animations/RankUp",
                                                     "entryClip": "Shower"}}, FADES],
         [confetti(i) for i in range(14)]),
    label("Title", "段位提升！", pos=(0, 105), size=(600, 90), font=68, color=GOLD, outline=4),
    node("Icon", [rect(pos=(-150, -40), size=(170, 170))], [badge(v, 170) for v in BADGES]),
    label("RankText", "10", pos=(110, -40), size=(300, 130), font=110),
], active=False)

win_layer = dim_layer("WinLayer", [
    coin_counter("MoneyPanel", "MoneyCaption"),
    label("Title", "胜利！", (0.5, 1), (0, -270), (900, 170), 130, GOLD),
    # "CoinsCaption" holds the payout as paid; "Shown" counts up to it beside the coin counter.
    node("CoinsPanel", [rect((0.5, 1), (0, -480), (620, 170)), image(DARK, "roundrect", False),
                        {"type": "PayoutCounter",
                         "fields": {"caption": W + "CoinsPanel/CoinsCaption:Text",
                                    "shown": W + "CoinsPanel/Shown:Text",
                                    "before": W + "CoinsPanel/Before",
                                    "times": W + "CoinsPanel/Before/Times:Text"}}], [
        coin_icon("CoinIcon", (0, 0.5), (100, 0), 110),
        label("CoinsCaption", "+0", (0, 0.5), (390, 0), (400, 150), 100, "#FFC10700",
              "MiddleLeft"),
        label("Shown", "+0", (0, 0.5), (370, 0), (360, 150), 100, GOLD, "MiddleLeft"),
        # A raise keeps the amount before it in view, crossed out, with the multiplier.
        node("Before", [rect((1, 0.5), (-95, 0), (170, 150))], [
            label("Amount", "+0", pos=(0, 38), size=(170, 64), font=48, color="#B0BEC5"),
            node("Strike", [rect(pos=(0, 38), size=(150, 7)), image("#EF5350", "roundrect",
                                                                     False)]),
            label("Times", "", pos=(0, -34), size=(170, 80), font=70, color=GOLD, outline=4),
        ], active=False),
    ]),
    progress_bar,
    rank_up,
    node("TripleCoinParticles", [rect((0.5, 1), (0, -480), (700, 300)), FADES,
                                 {"type": "Animator", "fields": {"clipFile": "Animations/TripleCoins",
                                                                  "entryClip": "Burst"}}],
         # Around the payout panel rather than over its figure.
         [node("Coin%d" % i, [rect(pos=(x, y), size=(s, s)), image("#F9A825", "circle", False)],
               [node("Face", [rect(size=(s * 0.8, s * 0.8)), image(GOLD, "circle", False)]),
                label("Mark", "¥", size=(s, s), font=int(s * 0.55), color="#8D6E00")])
          for i, (x, y, s) in enumerate([(-350, 70, 70), (-360, -70, 56), (-190, 140, 60),
                                         (-110, -140, 64), (170, 140, 58), (360, 60, 72),
                                         (330, -80, 50), (130, -140, 52)])], active=False),
    node("RvButtons", [rect((0.5, 0), (0, 380), (760, 420))], [
        video_button("TripleBtn", "三倍领取", (0.5, 1), (0, -100), (700, 200), GREEN,
                     [ui_call("TripleCoinRV", UI)], font=76),
        button("NoThanksBtn", "不用了，下一关", (0.5, 0), (0, 60), (520, 150), "#546E7A",
               [ui_call("NextLevel", target_type=GC)], font=52),
    ]),
    # Where the triple offer was.
    button("NextBtn", "下一关", (0.5, 0), (0, 490), (600, 200), GREEN,
           [ui_call("NextLevel", target_type=GC)], font=84, active=False, extra=[PULSE]),
], extra=[{"type": "FloatWindow"}, shown_sound("win")])

# ---- lose screen -----------------------------------------------------------------------------
gameover_layer = dim_layer("GameoverLayer", [
    label("Title", "失败了…", (0.5, 1), (0, -420), (900, 170), 130, "#FF8A80"),
    label("Hint", "换个车身再试试吧", (0.5, 1), (0, -590), (900, 80), 56, "#FFFFFFCC"),
    button("RestartBtn", "再试一次", (0.5, 0), (0, 560), (600, 200), GREEN,
           [ui_call("RestartAfterLose", target_type=GC)], font=80, extra=[PULSE]),
    video_button("RewardedRestartBtn", "同一对手再战", (0.5, 0), (0, 300), (600, 180), BLUE,
                 [ui_call("RewardedRestart", target_type=GC)], active=False),
    button("CenteredRestartBtn", "再试一次", (0.5, 0.5), (0, 0), (600, 200), GREEN,
           [ui_call("RestartAfterLose", target_type=GC)], font=80, active=False),
    video_button("CenteredRewardedRestartBtn", "同一对手再战", (0.5, 0.5), (0, -260), (600, 180),
                 BLUE, [ui_call("RewardedRestart", target_type=GC)], active=False),
], extra=[{"type": "GameOver"}, shown_sound("lose")])

# ---- settings and exit -----------------------------------------------------------------------
def switch(name, calls, pos=(-150, 0)):
    """A two-state switch (SwitchBtn): its button flips it through the bound calls."""
    return node(name, [rect((1, 0.5), pos, (220, 110)), image("#00000000"),
                       {"type": "Button", "fields": {"onClick": calls}},
                       {"type": "SwitchBtn"}], [
        node("markOff", [rect(stretch=True), image("#9E9E9E", "roundrect", False)],
             [node("Knob", [rect((0, 0.5), (55, 0), (90, 90)), image(WHITE, "circle", False)]),
              label("Text", "关", (1, 0.5), (-55, 0), (90, 90), 48)]),
        node("bgOn", [rect(stretch=True), image(GREEN, "roundrect", False)],
             [node("Knob", [rect((1, 0.5), (-55, 0), (90, 90)), image(WHITE, "circle", False)]),
              label("Text", "开", (0, 0.5), (55, 0), (90, 90), 48)], active=False),
    ])


sound_switch = switch("SoundSwitch", [ui_call("SetSoundSwitch", UI)])
SETTINGS = ".:SettingsMenu"
PAUSE = ".:PauseMenu"


def settings_row(name, caption, y, widget):
    return node(name, [rect((0.5, 1), (0, y), (800, 130)), image("#FFFFFF14", "roundrect", False)],
                [label("Label", caption, (0, 0.5), (40, 0), (380, 100), 56, WHITE, "MiddleLeft",
                       pivot=(0, 0.5)),
                 widget])


def volume_slider(operation):
    """A slider the player drags, 0 to 1; each change is passed to the operation."""
    return node("Slider", [rect((1, 0.5), (-180, 0), (300, 56)),
                           {"type": "Slider", "fields": {
                               "minValue": 0, "maxValue": 1, "value": 1, "interactable": True,
                               "onValueChanged": [ui_call(operation, SETTINGS)]}}],
                [node("Background", [rect(stretch=True), image("#00000080", "roundrect")]),
                 node("Fill Area", [rect(stretch=True)],
                      [node("Fill", [rect(stretch=True), image("#4FC3F7", "roundrect", False)])])])


ROW = 150
settings_layer = dim_layer("SettingsLayer", [
    panel("Panel", (900, 1560), children=[
        label("Title", "设置", (0.5, 1), (0, -90), (600, 110), 80),
        settings_row("SoundRow", "声音", -230, sound_switch),
        settings_row("MasterRow", "总音量", -230 - ROW, volume_slider("SetMasterVolume")),
        settings_row("MusicRow", "音乐", -230 - 2 * ROW, volume_slider("SetMusicVolume")),
        settings_row("EffectsRow", "音效", -230 - 3 * ROW, volume_slider("SetEffectsVolume")),
        settings_row("FullscreenRow", "全屏", -230 - 4 * ROW,
                     switch("FullscreenSwitch", [ui_call("ToggleFullscreen", SETTINGS)])),
        settings_row("FocusRow", "失去焦点时暂停", -230 - 5 * ROW,
                     switch("FocusSwitch", [ui_call("TogglePauseOnFocusLoss", SETTINGS)])),
        settings_row("LanguageRow", "语言", -230 - 6 * ROW,
                     button("LanguageBtn", "中文", (1, 0.5), (-150, 0), (260, 110), "#546E7A",
                            [ui_call("NextLanguage", SETTINGS)], font=52)),
        button("PrivacyBtn", "隐私政策", (0.5, 1), (0, -230 - 7 * ROW - 10), (460, 130), "#546E7A",
               [ui_call("OpenPrivacy", UI), ui_call("OpenCredits", SETTINGS)], font=52),
        button("CloseBtn", "关闭", (0.5, 0), (0, 100), (460, 150), BLUE,
               [ui_call("HideSettings", UI)], font=64),
    ]),
    # The channel's own pages; the host's answer to "JudgeChannel" shows the ones it has.
    node("ChannelButtons", [rect((0.5, 0), (0, 200), (1000, 150))], [
        button(name, caption, (0.5, 0.5), (x, 0), (236, 150), "#546E7A",
               [ui_call(op, target_type="AndroidTool")], font=48, active=False)
        for name, caption, x, op in (("PrivacyBtn", "隐私政策", -378, "YinSiButton"),
                                     ("ServiceBtn", "联系客服", -126, "KeFu"),
                                     ("MoreGamesBtn", "更多游戏", 126, "MoreGame"),
                                     ("QuitBtn", "退出游戏", 378, "QuitGame"))]),
], extra=[{"type": "Pause"}])

credits_layer = dim_layer("CreditsLayer", [
    panel("Panel", (960, 1780), children=[
        label("Title", "隐私政策", (0.5, 1), (0, -90), (700, 110), 72),
        node("Body", [rect((0.5, 0.5), (0, 20), (860, 1300)),
                      {"type": "Text", "fields": {"text": "", "fontSize": 32, "color": "#FFFFFFDD",
                                                  "alignment": "UpperLeft", "wrap": True}}]),
        button("CloseBtn", "关闭", (0.5, 0), (0, 100), (460, 150), BLUE,
               [ui_call("HideCredits", SETTINGS)], font=64),
    ]),
])

pause_layer = dim_layer("PauseLayer", [
    panel("Panel", (840, 900), children=[
        label("Title", "暂停", (0.5, 1), (0, -100), (600, 120), 88),
        button("ResumeBtn", "继续", (0.5, 1), (0, -300), (560, 170), GREEN,
               [ui_call("Resume", PAUSE)], font=68),
        button("SettingsBtn", "设置", (0.5, 1), (0, -500), (560, 150), "#546E7A",
               [ui_call("OpenSettings", PAUSE)], font=60),
        button("QuitBtn", "退出游戏", (0.5, 1), (0, -690), (560, 150), RED,
               [ui_call("Quit", PAUSE)], font=60),
    ]),
])

exit_layer = dim_layer("ExitLayer", [
    panel("Panel", (840, 560), children=[
        label("Title", "退出游戏", (0.5, 1), (0, -90), (600, 110), 76),
        label("Question", "确定要退出游戏吗？", (0.5, 1), (0, -220), (760, 90), 58, "#FFFFFFDD"),
        button("SureBtn", "退出", (0.5, 0), (-190, 120), (320, 170), RED,
               [ui_call("SureClick", "ExitLayer:ExitPanel")], font=66),
        button("CancelBtn", "取消", (0.5, 0), (190, 120), (320, 170), GREEN,
               [ui_call("CancleClick", "ExitLayer:ExitPanel"),
                ui_call("onCancelExitGameBtn", UI)], font=66),
    ]),
], extra=[{"type": "ExitPanel"}])

COIN_COUNTERS = [P + "CoinsPanel/CoinIcon", W + "MoneyPanel/CoinIcon", D + "CoinsPanel/CoinIcon"]

# Over the fight and win screens; it takes no pointer hits.
feedback_layer = full("FeedbackLayer", children=[
    label("KnockOut", "击倒！", pos=(0, 330), size=(900, 240), font=190, color="#FFEB3B",
          active=False, outline=12),
    node("CoinFlights", [rect(stretch=True),
                         {"type": "CoinFlight",
                          "fields": {"coin": "FeedbackLayer/CoinFlights/Coin",
                                     "targets": COIN_COUNTERS}}],
         [node("Coin", [rect((0, 0), (0, 0), (76, 76)), image(WHITE, "Coin", False)],
               active=False)]),
])

float_tips = node("FloatTips", [rect(pos=(0, 260), size=(10, 10)),
                                {"type": "FloatTipManager",
                                 "fields": {"prefabTip": {"template": "UI/FloatTip"}}}])

ui_manager = {"type": "UIManager", "fields": {
    "GameoverLayer": "GameoverLayer", "GameplayLayer": "GameplayLayer",
    "WelcomeLayer": "WelcomeLayer", "WinLayer": "WinLayer", "DrawLayer": "DrawLayer",
    "SettingsLayer": "SettingsLayer", "OfflineEarnLayer": "OfflineEarnLayer",
    "ExitLayer": "ExitLayer",
    "scoreText": P + "ScoreText:Text",
    "progressBar": W + "ProgressBar",
    "draw_fightBtn": D + "FightBtn", "draw_restartBtn": D + "RestartBtn",
    "draw_RVButtons": [D + "RVButtons/RerollBtn", D + "RVButtons/CannonBtn"],
    "draw_moneyCaption": D + "CoinsPanel/CoinsCaption:Text",
    "upgradePanel": D + "UpgradePanel",
    "draw_bossBanner": D + "BossBanner",
    "draw_cannonPromo": D + "CannonPromo",
    "win_tripleCoinParticles": W + "TripleCoinParticles",
    "win_NextButton": W + "NextBtn",
    "win_RvButtons": W + "RvButtons",
    "win_progressBarSlider": W + "ProgressBar/Slider:Slider",
    "win_rankUp": W + "RankUp",
    "win_rankText": W + "RankUp/RankText:Text",
    "win_moneyCaption": W + "MoneyPanel/MoneyCaption:Text",
    "play_restartBtn": P + "RestartBtn",
    "play_rankText": P + "PlayerNickWidget/RankText:Text",
    "play_enemyNick": P + "EnemyWidget/Nick:Text",
    "play_enemyFlags": [P + "EnemyWidget/Flags/Flag%d" % i for i in range(5)],
    "play_moneyCaption": P + "CoinsPanel/CoinsCaption:Text",
    "play_bossBanner": P + "BossBanner",
    "over_rewardedRestartBtn": O + "RewardedRestartBtn",
    "over_restartBtn": O + "RestartBtn",
    "over_centeredRestartBtn": O + "CenteredRestartBtn",
    "over_centeredRewardedRestartBtn": O + "CenteredRewardedRestartBtn",
    "btnSwitchSound": "SettingsLayer/Panel/SoundRow/SoundSwitch:SwitchBtn",
}}

S = "SettingsLayer/Panel/"
pause_menu = {"type": "PauseMenu", "fields": {"pauseLayer": "PauseLayer"}}
settings_menu = {"type": "SettingsMenu", "fields": {
    "masterSlider": S + "MasterRow/Slider:Slider",
    "musicSlider": S + "MusicRow/Slider:Slider",
    "effectsSlider": S + "EffectsRow/Slider:Slider",
    "fullscreenSwitch": S + "FullscreenRow/FullscreenSwitch:SwitchBtn",
    "focusPauseSwitch": S + "FocusRow/FocusSwitch:SwitchBtn",
    "languageCaption": S + "LanguageRow/LanguageBtn/Text:Text",
    "creditsLayer": "CreditsLayer",
    "creditsText": "CreditsLayer/Panel/Body:Text",
}}

canvas = {
    "name": "Canvas",
    "components": [{"type": "Canvas"}, ui_manager, pause_menu, settings_menu],
    "children": [
        draw_layer, welcome_layer, gameplay_layer, win_layer, gameover_layer, feedback_layer,
        {"instance": "UI/OfflineEarnLayer", "name": "OfflineEarnLayer"},
        pause_layer, settings_layer, credits_layer, exit_layer, float_tips,
    ],
}

float_tip = node("FloatTip", [rect(size=(600, 130)), image("#000000C0", "roundrect", False)],
                 [label("Text", "", size=(580, 110), font=58)])

for name, tree in (("Canvas.json", canvas), ("FloatTip.json", float_tip)):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
print("rank colours:", RANK_COLORS)
