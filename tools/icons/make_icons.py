#!/usr/bin/env python3
"""Writes the program's icon set: one SVG file per picture into resources/icons.

Every icon is drawn on a 16-unit grid from a small set of parts, so that the variants of one
thing (a valve straight or flanged, for two pipes or one, a radiator with or without bottom
connections ...) share their drawing and differ only where their meaning does. Outlines are 1
unit wide on half units (crisp at 16 and 32 pixels), pipes 2 units on whole units. Colours: the
drawing's supply red and return blue, and ink, paper and amber.

Usage: make_icons.py [output folder]   (default: resources/icons beside this tool's project)
"""
import math
import os
import sys

INK = "#2b2b2b"
PAPER = "#ffffff"
AMBER = "#f2b300"
SUP = "#d7261e"
RET = "#1f5fd1"


# ---------------------------------------------------------------- primitives
def ln(x1, y1, x2, y2, c=INK, w=1, cap="butt", dash=None):
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{c}" stroke-width="{w}" '
            f'stroke-linecap="{cap}"{d}/>')


def pl(pts, c=INK, w=1, fill="none", close=False, dash=None, join="miter"):
    tag = "polygon" if close else "polyline"
    p = " ".join(f"{x},{y}" for x, y in pts)
    d = f' stroke-dasharray="{dash}"' if dash else ""
    return (f'<{tag} points="{p}" fill="{fill}" stroke="{c}" stroke-width="{w}" '
            f'stroke-linejoin="{join}"{d}/>')


def rc(x, y, w, h, fill=PAPER, c=INK, sw=1, rx=0):
    s = f' stroke="{c}" stroke-width="{sw}"' if c else ' stroke="none"'
    r = f' rx="{rx}"' if rx else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{r} fill="{fill}"{s}/>'


def ci(cx, cy, r, fill=PAPER, c=INK, sw=1):
    s = f' stroke="{c}" stroke-width="{sw}"' if c else ' stroke="none"'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>'


def pa(d, fill="none", c=INK, sw=1, join="miter", cap="butt", dash=None):
    s = f' stroke="{c}" stroke-width="{sw}" stroke-linejoin="{join}" stroke-linecap="{cap}"' if c else ' stroke="none"'
    da = f' stroke-dasharray="{dash}"' if dash else ""
    return f'<path d="{d}" fill="{fill}"{s}{da}/>'


def move(dx, dy, *parts):
    return f'<g transform="translate({dx},{dy})">' + "".join(parts) + "</g>"


def turn(deg, *parts):
    return f'<g transform="rotate({deg} 8 8)">' + "".join(parts) + "</g>"


def mirror(*parts):
    return '<g transform="matrix(-1 0 0 1 16 0)">' + "".join(parts) + "</g>"


def arrow_head(x, y, dx, dy, c, s=2.5):
    """A filled head at (x, y) pointing along (dx, dy) (one of the four axes or a diagonal)."""
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    bx, by = x - ux * s, y - uy * s
    px, py = -uy * s * 0.8, ux * s * 0.8
    return pl([(x, y), (round(bx + px, 2), round(by + py, 2)), (round(bx - px, 2), round(by - py, 2))],
              c=c, w=0.5, fill=c, close=True)


def arrow(x1, y1, x2, y2, c=INK, w=1, s=2.5):
    n = math.hypot(x2 - x1, y2 - y1)
    ex, ey = x2 - (x2 - x1) / n * s * 0.8, y2 - (y2 - y1) / n * s * 0.8
    return ln(x1, y1, round(ex, 2), round(ey, 2), c, w) + arrow_head(x2, y2, x2 - x1, y2 - y1, c, s)


# Seven-segment digits, 3 x 6 units between stroke centres, top-left at (x, y).
SEGMENTS = {"a": ((0, 0), (3, 0)), "b": ((3, 0), (3, 3)), "c": ((3, 3), (3, 6)), "d": ((0, 6), (3, 6)),
            "e": ((0, 3), (0, 6)), "f": ((0, 0), (0, 3)), "g": ((0, 3), (3, 3))}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit(ch, x, y, c=INK):
    out = []
    for s in DIGITS[ch]:
        (a, b), (cc, d) = SEGMENTS[s]
        out.append(ln(x + a, y + b, x + cc, y + d, c, 1, cap="square"))
    return "".join(out)


def number_badge(n, top=True):
    """A digit on paper in the top-right (or bottom-right) corner."""
    y = 0 if top else 7
    return rc(10, y, 6, 9, PAPER, None) + digit(str(n), 11.5, y + 1.5)


# ---------------------------------------------------------------- badges shared by families
def book_badge():
    """Catalog: a closed book in the bottom-left corner."""
    return rc(1.5, 9.5, 6, 6, AMBER, INK) + ln(3, 10, 3, 15) + ln(4, 12, 6.5, 12)


def sum_badge():
    """Results: a sum sign on paper in the bottom-right corner."""
    return rc(8.5, 8.5, 7, 7, PAPER, INK) + pl([(14, 10.5), (10.5, 10.5), (12.5, 12), (10.5, 13.5), (14, 13.5)], INK, 1)


def list_badge():
    """Bill of materials: a list sheet in the bottom-right corner."""
    return (rc(9.5, 7.5, 6, 8, PAPER, INK) + ln(11, 10, 14, 10) + ln(11, 12, 14, 12) + ln(11, 14, 14, 14))


def plan_walls():
    """Plan view: walls along the top and the right edge."""
    return pl([(0.5, 1.5), (14.5, 1.5), (14.5, 15.5)], INK, 2)


def pencil(x=0, y=0):
    """A pencil from bottom-left to top-right, its tip at (x + 2, y + 14)."""
    return move(x, y, pa("M2 14L3 11L11.5 2.5L13.5 4.5L5 13Z", AMBER, INK), ln(10, 4, 12, 6), pa("M2 14L3 11L5 13Z", INK, INK, 0.5))


def magnifier():
    return ci(6.5, 6.5, 4.5, PAPER, INK, 1.5) + ln(10, 10, 14.5, 14.5, INK, 2.5, cap="round")


def sheet(x=2.5, y=1.5, w=10, h=13, fold=3):
    return pa(f"M{x} {y}H{x + w - fold}L{x + w} {y + fold}V{y + h}H{x}Z", PAPER) + pl(
        [(x + w - fold, y), (x + w - fold, y + fold), (x + w, y + fold)], INK, 1)


def floppy():
    return (pa("M1.5 1.5H12.5L14.5 3.5V14.5H2L1.5 14Z", RET, INK) + rc(4.5, 1.5, 7, 4.5, PAPER, INK)
            + rc(9, 2.5, 1.5, 2.5, INK, None) + rc(3.5, 8.5, 9, 6, PAPER, INK))


def printer(paper_extra=""):
    return (rc(4.5, 1.5, 7, 5, PAPER, INK) + paper_extra + rc(1.5, 6.5, 13, 6, PAPER, INK, rx=1)
            + rc(4.5, 10.5, 7, 4, PAPER, INK) + ln(6, 12.5, 10, 12.5) + ci(12, 8.5, 0.6, AMBER, None))


def gear(cx=8, cy=8, r=4):
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        rr = r + (1.5 if i % 2 == 0 else 0)
        pts.append((round(cx + rr * math.cos(a), 2), round(cy + rr * math.sin(a), 2)))
    return pl(pts, INK, 1, PAPER, close=True, join="round") + ci(cx, cy, r * 0.4, PAPER, INK)


def folder(open_=False):
    s = pa("M1.5 3.5H6L7.5 5H14.5V13.5H1.5Z", AMBER, INK)
    if open_:
        s += pa("M1.5 13.5L4 7.5H15.5L13 13.5Z", PAPER, INK)
    return s


def window(x, y, w, h, fill=PAPER):
    return rc(x, y, w, h, fill, INK) + rc(x, y, w, 2, INK, INK)


def layers(top=AMBER):
    return (pa("M8 9.5L14.5 12L8 14.5L1.5 12Z", PAPER) + pa("M8 6.5L14.5 9L8 11.5L1.5 9Z", PAPER)
            + pa("M8 3.5L14.5 6L8 8.5L1.5 6Z", top))


def cube():
    return (pa("M8 1.5L14 4.5V11.5L8 14.5L2 11.5V4.5Z", PAPER) + pl([(2, 4.5), (8, 7.5), (14, 4.5)])
            + ln(8, 7.5, 8, 14.5) + pa("M8 1.5L14 4.5L8 7.5L2 4.5Z", AMBER))


def house(x=0, y=0):
    return move(x, y, pa("M2.5 7.5L8 2.5L13.5 7.5V14.5H2.5Z", PAPER, INK), ln(1.5, 8.5, 8, 2.5), ln(8, 2.5, 14.5, 8.5))


def table_grid(x=1.5, y=2.5, w=13, h=11):
    rows = "".join(ln(x, y + i * h / 4, x + w, y + i * h / 4) for i in range(2, 4))
    return rc(x, y, w, h, PAPER) + rc(x, y, w, h / 4, INK, INK) + rows + ln(x + w / 2.6, y, x + w / 2.6, y + h)


def flame(x=0, y=0):
    return move(x, y, pa("M8 4C10.5 6.5 11 8 10.5 9.5C10 11 6 11 5.5 9.5C5 8 6 7 7 6.5C7 7.5 7.5 8 8 8C8.5 7 8.5 5.5 8 4Z", AMBER, INK))


# ---------------------------------------------------------------- pipes and fittings
def hpipe(y=8, c=SUP, x1=1, x2=15, w=2):
    return ln(x1, y, x2, y, c, w)


def valve_body(flanged=False):
    s = pa("M3.5 4.5V11.5L8 8ZM12.5 4.5V11.5L8 8Z", PAPER)
    if flanged:
        s += ln(1.5, 5, 1.5, 11, INK, 1) + ln(14.5, 5, 14.5, 11, INK, 1)
    return s


def stubs(left=SUP, right=SUP):
    return ln(1, 8, 3.5, 8, left, 2) + ln(12.5, 8, 15, 8, right, 2)


def one_pipe_bypass():
    """One-pipe: the short circuit under the valve."""
    return pl([(2.5, 8), (2.5, 13.5), (13.5, 13.5), (13.5, 8)], INK, 1)


TOPS = {
    "wheel": lambda: ln(8, 8, 8, 3.5) + ln(5, 3.5, 11, 3.5, INK, 1.5),
    "oblique": lambda: ln(8, 8, 11, 3) + ln(9.3, 2, 12.7, 4, INK, 1.5),
    "ball": lambda: ci(8, 8, 2, INK, INK) + ln(8, 6, 8, 3.5) + ln(8, 3.5, 13, 3.5, INK, 1.5),
    "thermo": lambda: ln(8, 8, 8, 5) + rc(5.5, 1.5, 5, 3.5, AMBER, INK, rx=1),
    "handwheel": lambda: ln(8, 8, 8, 5.5) + ci(8, 3.5, 2, PAPER, INK) + ln(6, 3.5, 10, 3.5),
    "lockshield": lambda: ln(8, 8, 8, 5.5) + rc(6.5, 2.5, 3, 3, INK, INK),
    "dome": lambda: ln(8, 8, 8, 5.5) + pa("M4.5 5.5A3.5 3.5 0 0 1 11.5 5.5Z", PAPER) + ln(11.5, 5.5, 15, 5.5, RET, 1, dash="1.5,1"),
    "flow": lambda: ln(8, 8, 8, 5.5) + rc(4.5, 0.5, 7, 5, PAPER, INK) + arrow(5.5, 3, 9.3, 3, INK, 1, 2) + ln(10.5, 1.5, 10.5, 4.5),
    "motor": lambda: ln(8, 8, 8, 5.5) + rc(5.5, 0.5, 5, 5, PAPER, INK) + pl([(6.5, 4.5), (6.5, 1.5), (8, 3), (9.5, 1.5), (9.5, 4.5)], INK, 1),
    "none": lambda: "",
}


def valve(top, flanged=False, left=SUP, right=SUP, one_pipe=False):
    s = stubs(left, right if not one_pipe else RET)
    if one_pipe:
        s += one_pipe_bypass()
    return s + valve_body(flanged) + TOPS[top]()


def three_way(top="motor", flanged=False, one_pipe=False):
    s = stubs(SUP, SUP if not one_pipe else RET) + ln(8, 12, 8, 15, RET, 2)
    s += pa("M3.5 4.5V11.5L8 8ZM12.5 4.5V11.5L8 8ZM4.5 12.5H11.5L8 8Z", PAPER)
    if flanged:
        s += ln(1.5, 5, 1.5, 11) + ln(14.5, 5, 14.5, 11) + ln(5, 14.5, 11, 14.5)
    return s + TOPS[top]()


def four_way(flanged=False):
    s = (ln(1, 9, 4, 9, SUP, 2) + ln(12, 9, 15, 9, SUP, 2) + ln(8, 13, 8, 15, RET, 2)
         + ci(8, 9, 4, PAPER) + ln(5.2, 11.8, 10.8, 6.2) + ln(8, 5, 8, 5))
    if flanged:
        s += ln(2.5, 6.5, 2.5, 11.5) + ln(13.5, 6.5, 13.5, 11.5)
    return s + rc(10.5, 0.5, 5, 4, PAPER, INK) + pl([(11.5, 3.5), (11.5, 1.5), (13, 2.5), (14.5, 1.5), (14.5, 3.5)], INK, 0.8) + ln(10, 5, 11.5, 4.5)


def check_valve(flanged=False):
    s = stubs() + pa("M3.5 4.5V11.5L11.5 8Z", PAPER) + ln(12, 4, 12, 12, INK, 1.5)
    if flanged:
        s += ln(1.5, 5, 1.5, 11) + ln(14.5, 5, 14.5, 11)
    return s


def valve_set(head, one_pipe=False, lower=False, vk=False):
    """Radiator valve sets: supply and return side by side under the radiator."""
    s = ln(5, 9, 5, 15, SUP, 2) + ln(11, 9, 11, 15, RET, 2)
    if lower:
        s += ln(5, 1, 5, 6.5, SUP, 2) + ln(11, 1, 11, 6.5, RET, 2)
    s += rc(2.5, 6.5, 11, 3.5, PAPER, INK)
    if vk:
        s += ci(5, 4, 1.7, PAPER) + ci(11, 4, 1.7, PAPER) + ln(5, 5.7, 5, 6.5) + ln(11, 5.7, 11, 6.5)
    if head == "thermo":
        s += ln(5, 6.5, 5, 5) + rc(2.5, 1.5, 5, 3.5, AMBER, INK, rx=1) + rc(9.5, 3.5, 3, 3, INK, INK)
    elif head == "hand":
        s += ln(5, 6.5, 5, 5) + ci(5, 3.5, 2, PAPER) + ln(3, 3.5, 7, 3.5) + rc(9.5, 3.5, 3, 3, INK, INK)
    if one_pipe:
        s += ln(5, 12.5, 11, 12.5, INK, 1.5)
    return s


def distributor(middle, one_pipe=False):
    """Radiator connection distributors: under the radiator's end or its middle."""
    x = 7 if middle else 3
    s = rc(1.5, 1.5, 13, 4.5, PAPER) + "".join(ln(i, 2, i, 5.5) for i in (4, 6.5, 9, 11.5))
    s += ln(x + 1, 6, x + 1, 9) + rc(x - 0.5, 8.5, 5, 3, PAPER)
    s += ln(x + 0.5, 11.5, x + 0.5, 15, SUP, 2) + ln(x + 3.5, 11.5, x + 3.5, 15, RET, 2)
    s += rc(x - 1.5, 6.5, 2, 2, AMBER, INK)
    if one_pipe:
        s += ln(x + 0.5, 13.5, x + 3.5, 13.5, INK, 1.5)
    return s


def manifold(outlets_down=True, valves=False, pipe=False):
    s = ""
    xs = (3.5, 6.5, 9.5, 12.5)
    for i, x in enumerate(xs):
        if pipe:
            s += ln(x, 8, x, 3 if i % 2 else 13, INK, 1)
        else:
            s += ln(x, 9.5, x, 14.5, INK, 1)
            if valves:
                s += rc(x - 1, 11, 2, 2, INK, INK)
    if pipe:
        s += ln(1, 8, 15, 8, SUP, 3)
    else:
        s += rc(1.5, 5.5, 13, 4, SUP, INK) + ln(1, 7.5, 0, 7.5)
    return s


def manifold_pair(feed, outlets, cu=False):
    """A supply and a return manifold; feed from the side or from below, outlets up or down."""
    s = ""
    oc = AMBER if cu else INK
    ow = 1.5 if cu else 1
    for x in (5.5, 8.5, 11.5):
        if outlets == "down":
            s += ln(x, 10, x, 15, oc, ow)
        else:
            s += ln(x, 1, x, 5.5, oc, ow)
    if outlets == "down":
        s += rc(3.5, 4.5, 11, 2.5, SUP, INK) + rc(3.5, 8.5, 11, 2.5, RET, INK)
    else:
        s += rc(3.5, 5.5, 11, 2.5, SUP, INK) + rc(3.5, 9.5, 11, 2.5, RET, INK)
    if feed == "side":
        top, bot = (5.75, 9.75) if outlets != "down" else (5.75, 9.75)
        s += ln(0, top, 3.5, top, SUP, 2) + ln(1, bot, 3.5, bot, RET, 2)
    else:
        s += ln(2, 7, 2, 15, SUP, 2) + ln(2, 7, 3.5, 7, SUP, 2) if outlets != "down" else ""
        if outlets == "down":
            s += pl([(2, 15), (2, 5.75), (3.5, 5.75)], SUP, 2) + pl([(4.5, 14.5), (4.5, 11.5)], RET, 2)
        else:
            s += ln(4.5, 12, 4.5, 15, RET, 2)
    return s


def radiator_body(kind):
    if kind == "generic":
        return rc(1.5, 3.5, 13, 8.5) + pa("M4 10C5 8.5 3 7.5 4 6M8 10C9 8.5 7 7.5 8 6M12 10C13 8.5 11 7.5 12 6", "none", AMBER, 1.2)
    if kind == "sectional":
        s = ""
        for x in (2, 5, 8, 11):
            s += rc(x + 0.5, 2.5, 3, 10, PAPER, INK, rx=1.2)
        return s
    if kind == "panel":
        return rc(1.5, 3.5, 13, 8.5) + ln(2, 6.5, 14, 6.5) + ln(2, 9.5, 14, 9.5) + ln(1.5, 2.5, 14.5, 2.5)
    if kind == "convector":
        return (rc(1.5, 6.5, 13, 6) + pl([(2, 11.5), (3.5, 7.5), (5, 11.5), (6.5, 7.5), (8, 11.5), (9.5, 7.5),
                                           (11, 11.5), (12.5, 7.5), (14, 11.5)], INK, 1)
                + arrow(5, 5.5, 5, 1.5, AMBER, 1, 2) + arrow(11, 5.5, 11, 1.5, AMBER, 1, 2))
    if kind == "towel":
        return (ln(3, 1.5, 3, 13.5, INK, 2) + ln(13, 1.5, 13, 13.5, INK, 2)
                + "".join(ln(3, y, 13, y, INK, 1.5) for y in (3.5, 6, 8.5, 11)))
    raise ValueError(kind)


def radiator(kind, conn=None):
    """conn: None (side connections, left out), "vk" (bottom pair at the right) or "vkdown" (the
    same with the valve below)."""
    s = radiator_body(kind)
    if conn == "vk":
        s += ln(10.5, 12.5, 10.5, 15, SUP, 1.5) + ln(13, 12.5, 13, 15, RET, 1.5)
    elif conn == "vkdown":
        s += ln(10.5, 12.5, 10.5, 15.5, SUP, 1.5) + ln(13, 12.5, 13, 15.5, RET, 1.5) + rc(9.5, 13.5, 4.5, 1.5, INK, INK)
    return s


def finned(rows):
    ys = {1: [8], 2: [5, 11], 3: [3.5, 8, 12.5], 4: [2.5, 6.2, 9.8, 13.5]}[rows]
    half = {1: 4, 2: 2.5, 3: 1.5, 4: 1.2}[rows]
    s = ""
    for y in ys:
        for x in (3.5, 5.5, 7.5, 9.5, 11.5):
            s += ln(x, y - half, x, y + half, INK, 1)
        s += ln(1, y, 15, y, SUP, 1.5)
    return s


def smooth(rows):
    ys = {1: [8], 2: [5, 11], 3: [3, 8, 13], 4: [2.5, 6, 9.5, 13]}[rows]
    w = {1: 4, 2: 3, 3: 2.5, 4: 2}[rows]
    s = "".join(ln(2.5, y, 13.5, y, SUP, w) for y in ys)
    if rows > 1:
        s += ln(2, ys[0] - w / 2, 2, ys[-1] + w / 2, INK, 1) + ln(14, ys[0] - w / 2, 14, ys[-1] + w / 2, INK, 1)
    else:
        s += ln(2, 6, 2, 10) + ln(14, 6, 14, 10)
    return s


def meander(x0=2, x1=14, y0=3, y1=13, n=5):
    xs = [x0 + (x1 - x0) * i / (n - 1) for i in range(n)]
    pts = []
    for i, x in enumerate(xs):
        pts += [(x, y1), (x, y0)] if i % 2 == 0 else [(x, y0), (x, y1)]
    half = len(pts) // 2
    return pl(pts[:half + 1], SUP, 1.5) + pl(pts[half:], RET, 1.5)


def pump(cx=8, cy=8, r=5.5, pipes=True):
    s = ""
    if pipes:
        s += ln(0.5, cy, cx - r, cy, SUP, 2) + ln(cx + r, cy, 15.5, cy, SUP, 2)
    k = r / 5.5
    return s + ci(cx, cy, r, PAPER, INK) + pa(
        f"M{cx - 2.5 * k} {cy - r * 0.82}L{cx + r} {cy}L{cx - 2.5 * k} {cy + r * 0.82}Z", INK, INK, 0.5)


def small_pump(cx, cy, c=INK):
    return ci(cx, cy, 2, PAPER, INK) + pa(f"M{cx - 0.9} {cy - 1.5}L{cx + 2} {cy}L{cx - 0.9} {cy + 1.5}Z", c, None)


def pipe_tool(kind):
    if kind == "supply":
        return ln(2, 13, 12.5, 2.5, SUP, 2) + arrow_head(14, 1, 1, -1, SUP, 3.5) + ci(2.5, 12.5, 1.5, INK, INK)
    if kind == "return":
        return ln(3.5, 11.5, 14, 1, RET, 2) + arrow_head(2, 14, -1, 1, RET, 3.5) + ci(13.5, 2.5, 1.5, INK, INK)
    if kind == "one":
        return ln(2.5, 12.5, 8, 7, SUP, 2) + ln(8, 7, 12.5, 2.5, RET, 2) + arrow_head(14, 1, 1, -1, RET, 3.5) + ci(2.5, 12.5, 1.5, INK, INK)
    raise ValueError(kind)


def pipe_material(fill, ring):
    return (rc(1.5, 5.5, 10, 6, fill, INK) + ln(1.5, 5.5, 1.5, 11.5) + pa("M11.5 5.5A2.5 3 0 0 1 11.5 11.5A2.5 3 0 0 1 11.5 5.5Z", fill)
            + pa("M11.5 7A1 1.5 0 0 1 11.5 10A1 1.5 0 0 1 11.5 7Z", ring))


def connector_end(kind):
    """Pipe ends by connection: a pipe stub with the end that tells the joint."""
    base = ln(1, 8, 8, 8, SUP, 3)
    if kind in ("GW", "MW"):  # inner thread: a socket with thread lines inside
        s = base + rc(7.5, 3.5, 7, 9) + "".join(ln(x, 5, x + 1, 11) for x in (9, 11, 13))
        if kind == "MW":
            s += rc(7.5, 3.5, 7, 2, INK, INK)
        return s
    if kind in ("GZ", "MZ"):  # outer thread: thread lines outside the pipe end
        s = ln(1, 8, 15, 8, SUP, 3) + "".join(ln(x, 5.5, x + 1, 10.5) for x in (8, 10, 12, 14))
        if kind == "MZ":
            s += rc(1.5, 3.5, 5, 2, INK, INK)
        return s
    if kind.startswith("F") or kind == "DW":  # flange, its pressure stage by the number of bolts
        bolts = {"F10": 1, "F16": 2, "F20": 3, "DW": 0}[kind]
        s = base + rc(8.5, 1.5, 2.5, 13, PAPER) + ln(11, 8, 15, 8, SUP, 3)
        ys = {0: [], 1: [8], 2: [4.5, 11.5], 3: [3.5, 8, 12.5]}[bolts]
        for y in ys:
            s += ln(12, y, 14.5, y, INK, 1.5)
        if kind == "DW":
            s += rc(11.5, 1.5, 2.5, 13, PAPER)
        return s
    if kind in ("CUW", "CUZ"):  # copper solder joint, sleeve inside or outside
        s = ln(1, 8, 15, 8, AMBER, 3)
        if kind == "CUW":
            s += rc(7.5, 4.5, 7, 7, PAPER) + ln(8.5, 8, 14, 8, AMBER, 3) + ln(7.5, 4.5, 7.5, 11.5, INK, 2)
        else:
            s += rc(2.5, 6, 6, 4, AMBER, INK) + pa("M9 5.5L10.5 4M9 10.5L10.5 12", "none", INK)
        return s
    if kind == "P":  # press fitting: the sleeve with its two crimp beads
        return base + rc(6.5, 4.5, 8, 7) + rc(7.5, 3.5, 2, 9, INK, INK) + rc(11.5, 3.5, 2, 9, INK, INK)
    if kind == "S":  # compression: a nut with its hex edges
        return base + pa("M7.5 4.5H12.5L14.5 8L12.5 11.5H7.5Z", PAPER) + ln(7.5, 8, 14.5, 8)
    if kind == "DZ":  # outside diameter: the pipe end with a diameter arrow
        return ln(1, 8, 9, 8, SUP, 3) + ln(9.5, 2, 9.5, 14) + arrow(13, 8, 13, 2.5, INK, 1, 2) + arrow(13, 8, 13, 13.5, INK, 1, 2)
    raise ValueError(kind)


def mixing(variant):
    """Mixing sets: primary at the left, secondary at the right; supply above, return below."""
    s = ln(0.5, 4, 15.5, 4, SUP, 1.5) + ln(0.5, 12, 15.5, 12, RET, 1.5)
    pump_at = (12, 4)
    if variant == 0:  # two valves: control valve on the supply, valve on the bridge
        s += ln(8, 4, 8, 12, INK, 1) + pa("M3 2V6L5.5 4ZM8 2V6L5.5 4Z", PAPER) + pa("M6 6.5H10L8 8.5ZM6 10.5H10L8 8.5Z", PAPER)
    elif variant in (1, 9):
        s += ln(6, 4, 6, 12, INK, 1) + pa("M3 2V6L6 4ZM9 2V6L6 4ZM4 7H8L6 4Z", PAPER)
        if variant == 9:
            s += ln(9.5, 4, 9.5, 12, INK, 1, dash="1,1")
    elif variant in (2, 10):
        s += ci(6, 8, 3) + ln(3.9, 10.1, 8.1, 5.9) + ln(6, 4, 6, 5) + ln(6, 11, 6, 12)
        if variant == 10:
            s += ln(10.5, 4, 10.5, 12, INK, 1, dash="1,1")
    elif variant in (6, 11):
        s += ln(6, 4, 6, 12, INK, 1) + pa("M3 10V14L6 12ZM9 10V14L6 12ZM4 9H8L6 12Z", PAPER)
        if variant == 6:
            pump_at = (12, 12)
    elif variant == 7:
        pass
    elif variant == 8:
        s += ln(7, 4, 7, 12, INK, 1, dash="1,1")
    else:
        raise ValueError(variant)
    return s + small_pump(*pump_at)


def pump_module(valve_kind, bypass):
    s = rc(1.5, 0.5, 13, 14.5, PAPER, INK, rx=1.5) + ln(5, 0.5, 5, 15.5, SUP, 2) + ln(11, 0.5, 11, 15.5, RET, 2)
    s += small_pump(5, 5.5)
    if valve_kind == "3":
        s += pa("M3 9.5H7L5 11.5ZM3 13.5H7L5 11.5Z", PAPER) + ln(7, 11.5, 11, 11.5, INK, 1)
    elif valve_kind == "4":
        s += ci(8, 11.5, 2.3) + ln(6.5, 13, 9.5, 10) + ln(5, 11.5, 5.7, 11.5) + ln(10.3, 11.5, 11, 11.5)
    if bypass:
        s += ln(5, 2.5, 11, 2.5, INK, 1, dash="1,1")
    return s


def vessel(x, y, w, h):
    return rc(x, y, w, h, PAPER, INK, rx=min(w, h) / 2.5)


# ---------------------------------------------------------------- the icon set
ICONS = {}


def icon(name, *parts):
    if name in ICONS:
        raise SystemExit(f"icon {name} twice")
    ICONS[name] = "".join(parts)


# Radiators by type
for name, kind, conn in [
        ("gl_Grz", "generic", None), ("gl_GrzCzlonowy", "sectional", None), ("gl_GrzPlytowy", "panel", None),
        ("gl_GrzPlytowyVK", "panel", "vk"), ("gl_GrzKonwektorowy", "convector", None),
        ("gl_GrzKonwektorowyVK", "convector", "vk"), ("gl_GrzKLazienkowy", "towel", None),
        ("gl_GrzPlytowyVKDol", "panel", "vkdown"), ("gl_GrzKonwektorowyVKDol", "convector", "vkdown"),
        ("gl_GrzKLazienkowyVKDol", "towel", "vkdown"), ("gl_GrzCzlonowyVk", "sectional", "vk"),
        ("gl_GrzCzlonowyVkDol", "sectional", "vkdown")]:
    icon(name, radiator(kind, conn))
for n in range(1, 5):
    icon(f"gl_GrzRuraOzebr{n}", finned(n))
    icon(f"gl_GrzRuraGlad{n}", smooth(n))
icon("gl_Sciana", rc(1.5, 1.5, 13, 13, PAPER), *(ln(1.5 + i * 3, 14.5, 1.5 + i * 3 + 4, 10.5, INK, 0.6) for i in range(4)),
     pl([(3, 3.5), (13, 3.5), (13, 6.5), (3, 6.5), (3, 9.5), (13, 9.5)], SUP, 1.5))
icon("GL_GrzPodl", meander(2, 14, 2.5, 11.5), ln(1, 14.5, 15, 14.5, INK, 2))

# Fittings
icon("gl_Dzt", ln(0.5, 7, 2.5, 7, SUP, 2), ln(13.5, 7, 15.5, 7, SUP, 2), ln(8, 12.5, 8, 15.5, SUP, 2),
     pa("M2.5 4.5H13.5V9.5H10.5V12.5H5.5V9.5H2.5Z", PAPER))
for flanged, suffix in ((False, ""), (True, "Kol")):
    icon(f"gl_DztZawor{suffix}", valve("wheel", flanged))
    icon(f"gl_DztZaworSkosny{suffix}", valve("oblique", flanged))
    icon(f"gl_DztRdP{suffix}", valve("dome", flanged))
    icon(f"gl_DztRG{suffix}", valve("flow", flanged))
for flanged, suffix in ((False, ""), (True, "Koln")):
    icon(f"gl_DztZaworKulowy{suffix}", valve("ball", flanged))
    icon(f"gl_DztZaworZwr{suffix}", check_valve(flanged))
    icon(f"gl_DztZawor3D{suffix}", three_way("motor", flanged))
    icon(f"gl_DztZawor4D{suffix}", four_way(flanged))
    icon(f"gl_DztZawor2D{suffix}", valve("motor", flanged))
icon("gl_DztPrzepluwom", stubs(), rc(3.5, 3.5, 9, 9, PAPER), ci(8, 8, 3), ln(8, 8, 10, 6), ci(8, 8, 0.7, INK, None))
for one, suffix in ((False, ""), (True, "1Rur")):
    icon(f"gl_DztZaworTermost{suffix}", valve("thermo", one_pipe=one))
    icon(f"gl_DztZaworGrzZas{suffix}", valve("handwheel", one_pipe=one))
    icon(f"gl_DztZaworGrzPow{suffix}", valve("lockshield", left=RET, right=RET, one_pipe=one))
    icon(f"gl_DztZaworTermZesp{suffix}", valve_set("thermo", one_pipe=one))
    icon(f"gl_DztZaworGrzZesp{suffix}", valve_set("hand", one_pipe=one))
    icon(f"gl_DztZaworGrzZespDol{suffix}", valve_set(None, one_pipe=one, lower=True))
    icon(f"gl_DztDystrGrzTerm{suffix}", distributor(False, one))
    icon(f"gl_DztDystrGrzTermS{suffix}", distributor(True, one))
    icon(f"gl_DZTZaworGrzVK{suffix}", valve_set(None, one_pipe=one, vk=True))
icon("gl_DztZaworTerm3D1Rur", three_way("thermo", one_pipe=True), one_pipe_bypass())
icon("gl_DztFiltr", stubs(), pa("M8 3.5L12.5 8L8 12.5L3.5 8Z", PAPER), ln(8, 4.5, 8, 11.5, INK, 1, dash="1.5,1"))
icon("gl_DztOdmulacz", hpipe(6), rc(5.5, 2.5, 5, 10, PAPER, INK, rx=1.5), ci(7, 10.5, 0.7, INK, None), ci(9, 10.5, 0.7, INK, None),
     ci(8, 9, 0.7, INK, None), ln(8, 12.5, 8, 15, INK, 1))
icon("gl_DztKolano90", pl([(1, 6), (10, 6), (10, 15)], SUP, 2), ln(4.5, 4, 4.5, 8), ln(8, 9.5, 12, 9.5), pl([(7.5, 6), (10, 6), (10, 8.5)], INK, 1))
icon("gl_DztLuk90", pa("M1 5H5A7 7 0 0 1 12 12V15", "none", SUP, 2))
icon("gl_DztKolano45", pl([(1, 11), (7, 11), (14, 4)], SUP, 2), ln(4.5, 9, 4.5, 13), ln(8.5, 7.1, 11.3, 9.9))
icon("gl_DztLuk45", pa("M1 11H4C7 11 8 10 9.5 8.5L14 4", "none", SUP, 2))
icon("gl_DztKompU", pl([(0.5, 12), (4, 12), (4, 3), (12, 3), (12, 12), (15.5, 12)], SUP, 2))
icon("gl_DztKompM", hpipe(8, SUP, 1, 4), hpipe(8, SUP, 12, 15), rc(4.5, 4.5, 7, 7, PAPER),
     pl([(5.5, 5), (6.5, 11), (7.5, 5), (8.5, 11), (9.5, 5), (10.5, 11)], INK, 1))
icon("gl_DztRed", ln(0.5, 8, 3.5, 8, SUP, 4), ln(12.5, 8, 15.5, 8, SUP, 1.5), pa("M3.5 3.5L12.5 6.5V9.5L3.5 12.5Z", PAPER))
icon("gl_DztRoz", ln(0.5, 8, 3.5, 8, SUP, 1.5), ln(12.5, 8, 15.5, 8, SUP, 4), pa("M3.5 6.5L12.5 3.5V12.5L3.5 9.5Z", PAPER))
icon("gl_DztObejscie", ln(8, 1, 8, 15, RET, 2), pl([(0.5, 10), (3.5, 10), (5, 5), (11, 5), (12.5, 10), (15.5, 10)], SUP, 2))
icon("gl_DztOdsadzka", pa("M0.5 12H4C6 12 6.5 11 7 9.5L8 6.5C8.5 5 9 4 11 4H15.5", "none", SUP, 2), rc(13.5, 1, 2, 6, INK, None))
icon("gl_DztRozdz", manifold())
icon("gl_DztRozdzZaw", manifold(valves=True))
icon("gl_DztRozdzRur", manifold(pipe=True))
icon("gl_DZTRozdzGrz", manifold_pair("side", "down"))
icon("gl_DZTRozdzGrzCU", manifold_pair("side", "down", cu=True))
icon("gl_DztRozdz2Boczny", manifold_pair("side", "up"))
icon("gl_DztRozdz2DolnyGora", manifold_pair("below", "up"))
icon("gl_DztRozdz2DolnyGoraDol", manifold_pair("below", "down"))
for valve_kind, suffix in (("", ""), ("3", "3D"), ("4", "4D")):
    icon(("gl_DZTModulPomp" if not suffix else f"gl_DztModulPomp{suffix}"), pump_module(valve_kind, False))
    icon(f"gl_DztModulPomp{suffix}Byp", pump_module(valve_kind, True))

# Pumps
icon("gl_Pompa", pump())
icon("gl_PompaBliz", pl([(0.5, 8), (2, 8)], SUP, 2), pl([(15.5, 8), (14, 8)], SUP, 2),
     pl([(5, 4), (2, 4), (2, 12), (5, 12)], SUP, 1.5), pl([(11, 4), (14, 4), (14, 12), (11, 12)], SUP, 1.5),
     pump(8, 4, 3.3, False), pump(8, 12, 3.3, False))

# Pipes
icon("gl_PrzewZas", pipe_tool("supply"))
icon("gl_PrzewPow", pipe_tool("return"))
icon("gl_Przew1Rur", pipe_tool("one"))
icon("gl_RuryStal", pipe_material(INK, PAPER))
icon("gl_RuryMiedz", pipe_material(AMBER, INK))
icon("gl_RuryPlast", pipe_material(PAPER, INK))
for kind in ("GW", "GZ", "MW", "MZ", "F10", "F16", "F20", "CUW", "CUZ", "P", "S", "DW", "DZ"):
    icon(f"gl_Conn{kind}", connector_end(kind))

# Catalog windows and lists
icon("gl_All", rc(1.5, 1.5, 5.5, 5.5, AMBER), rc(9, 1.5, 5.5, 5.5, PAPER), rc(1.5, 9, 5.5, 5.5, PAPER), rc(9, 9, 5.5, 5.5, AMBER))
FACTORY = pa("M1.5 14.5V7.5L5 9.5V7.5L8.5 9.5V3.5H11V1.5H13.5V14.5Z", PAPER)
icon("gl_Producer", FACTORY, rc(3, 11.5, 2, 2, AMBER, INK), rc(7, 11.5, 2, 2, AMBER, INK))
icon("gl_ProdAll", move(-1, 0, FACTORY), rc(10.5, 8.5, 5, 7, PAPER), ln(11.5, 10.5, 14.5, 10.5), ln(11.5, 12.5, 14.5, 12.5), ln(11.5, 14.5, 14.5, 14.5))
icon("gl_ProdOther", FACTORY, ci(11.5, 11.5, 3.5, AMBER), ci(11.5, 11.5, 0.5, INK, None), ci(9.8, 11.5, 0.5, INK, None), ci(13.2, 11.5, 0.5, INK, None))
icon("gl_CatTab", rc(2.5, 1.5, 11, 13, AMBER), ln(5, 1.5, 5, 14.5), rc(7, 4.5, 5, 3, PAPER))
icon("gl_ListLeft", rc(1.5, 1.5, 13, 13, PAPER), rc(1.5, 1.5, 4.5, 13, AMBER), ln(2.5, 4.5, 5, 4.5), ln(2.5, 7, 5, 7), ln(2.5, 9.5, 5, 9.5))
icon("gl_ListTop", rc(1.5, 1.5, 13, 13, PAPER), rc(1.5, 1.5, 13, 5, AMBER), ln(3, 3.5, 13, 3.5), ln(3, 5, 13, 5, INK, 0.01))
icon("gl_ListAll", rc(1.5, 1.5, 13, 13, AMBER), ln(3.5, 4.5, 12.5, 4.5), ln(3.5, 7.5, 12.5, 7.5), ln(3.5, 10.5, 12.5, 10.5))
icon("gl_ListEdit", rc(1.5, 1.5, 9, 12, PAPER), ln(3, 4.5, 9, 4.5), ln(3, 7, 9, 7), ln(3, 9.5, 6, 9.5), move(3, 1, pencil()))

# Drawing tool bar: mode and view
ARROW_CURSOR = pa("M3.5 1.5V13L6.5 10L9 15L11 14L8.5 9H12.5Z", PAPER)
icon("SBtn_PicEdit", pencil(), ln(9, 14.5, 15, 14.5, SUP, 1.5))
icon("SBtn_TabEdit", table_grid(), move(4, 3, pa("M2 11L3 8L9 2L11 4L5 10Z", AMBER, INK)))
icon("SBtn_Select", ARROW_CURSOR)
icon("PullDBtn_ScaleR", magnifier(), ln(4.5, 6.5, 8.5, 6.5), ln(4.5, 5, 4.5, 8), ln(8.5, 5, 8.5, 8), ln(6.5, 5.5, 6.5, 7.5))
icon("SBtn_Repaint", pa("M13 8A5 5 0 1 1 11.5 4.5", "none", INK, 1.5), arrow_head(13.5, 3, 1, -1.2, INK, 3.5), ci(8, 8, 1, AMBER, None))
icon("Btn_Pan", ln(8, 2, 8, 14), ln(2, 8, 14, 8), arrow_head(8, 0.5, 0, -1, INK), arrow_head(8, 15.5, 0, 1, INK),
     arrow_head(1, 8, -1, 0, INK), arrow_head(15.5, 8, 1, 0, INK))
icon("SB_ZoomPrev", magnifier(), arrow(8.5, 6.5, 3.5, 6.5, RET, 1.2, 2.5))
icon("SB_ZoomDynamic", magnifier(), arrow(6.5, 6.5, 6.5, 2.5, INK, 1, 2), arrow(6.5, 6.5, 6.5, 10.5, INK, 1, 2))

# Drawing tools: pipes and receivers
icon("PSBtn_RuryCon", ln(1, 12, 5, 12, SUP, 2), ln(11, 4, 15, 4, SUP, 2), ln(5.5, 11.5, 10.5, 4.5, INK, 1, dash="1.5,1"),
     ci(5, 12, 1.2, INK, None), ci(11, 4, 1.2, INK, None))
icon("PSBtn_GrzUser1", radiator("generic"), number_badge(1))
icon("PSBtn_GrzUser2", radiator("generic"), number_badge(2))
icon("PSBtn_OdbNagrzew", rc(1.5, 1.5, 13, 11, PAPER), ci(8, 7, 4), pa("M8 7L8 3.5A2 2 0 0 1 9.5 6ZM8 7L11.5 7A2 2 0 0 1 9 8.5ZM8 7L6 9.8A2 2 0 0 1 5.3 6.5Z", AMBER, INK, 0.5),
     ln(4, 12.5, 4, 15.5, SUP, 1.5), ln(12, 12.5, 12, 15.5, RET, 1.5))
icon("PSBtn_OdbPogrzCWU", vessel(3.5, 1.5, 9, 13), pl([(5, 4), (11, 5.5), (5, 7), (11, 8.5), (5, 10), (11, 11.5)], SUP, 1),
     ln(12.5, 4, 15.5, 4, RET, 1.5), pa("M12.5 12H14.5V15", "none", INK, 1.5))
icon("PSBtn_OdbGrzPodl", rc(1.5, 1.5, 13, 13, PAPER), meander(3.5, 12.5, 3.5, 12.5, 4))
icon("PSBtn_OdbPetla1Rur", pa("M1 13H8A5 5 0 1 0 3 8", "none", SUP, 2), pa("M3 8A5 5 0 0 0 8 13", "none", RET, 2), ln(8, 13, 15, 13, RET, 2),
     arrow_head(14.5, 13, 1, 0, RET, 3))

# Drawing tools: fittings
icon("PSBtn_DztUser1", valve("wheel"), number_badge(1))
icon("PSBtn_DztUser2", valve("wheel"), number_badge(2))
icon("SBtn_DztKryza", hpipe(8, SUP, 1, 15), ln(8, 2, 8, 6.5, INK, 2), ln(8, 9.5, 8, 14, INK, 2))
icon("SBtn_DztSetKv", valve("none"), arrow(3, 13, 13, 3, INK, 1, 3))
icon("SBtn_Sygcis", hpipe(13), ln(8, 13, 8, 9), ci(8, 6, 4, PAPER), pl([(6, 4), (9, 6), (7, 6.5), (10, 8.5)], AMBER, 1.2))
icon("SBtn_ManifoldBox", rc(1.5, 1.5, 13, 13, PAPER), rc(3, 4, 10, 2, SUP, None), rc(3, 7.5, 10, 2, RET, None),
     ln(5, 9.5, 5, 13), ln(8, 9.5, 8, 13), ln(11, 9.5, 11, 13), ln(1.5, 3, 14.5, 3))
icon("SBtn_BypasV", pl([(5, 4), (12, 4), (12, 12), (5, 12)], INK, 1), ln(5, 0.5, 5, 4, SUP, 2), ln(5, 12, 5, 15.5, RET, 2),
     ln(5, 4, 5, 12, AMBER, 2), rc(10.5, 6, 3, 4, PAPER))
icon("SBtn_BypasH", pl([(4, 11), (4, 4), (12, 4), (12, 11)], INK, 1), ln(0.5, 11, 4, 11, SUP, 2), ln(12, 11, 15.5, 11, RET, 2),
     ln(4, 11, 12, 11, AMBER, 2), rc(6, 2.5, 4, 3, PAPER))

# Heat sources and mixing
icon("SBtn_KociolStojacy", ln(6, 0.5, 6, 2.5, SUP, 2), ln(10, 0.5, 10, 2.5, RET, 2), rc(3.5, 2.5, 9, 11.5, PAPER), flame(0, 2), ln(1, 14.5, 15, 14.5, INK, 1))
icon("SBtn_KociolWiszacy", ln(1.5, 0.5, 1.5, 15.5, INK, 1), rc(4.5, 1.5, 9, 9, PAPER), flame(1, -1.5), ln(7, 10.5, 7, 15, SUP, 2), ln(11, 10.5, 11, 15, RET, 2))
icon("SBtn_Wymiennik", ci(8, 8, 6, PAPER), pl([(2.5, 8), (4.5, 5), (6.5, 11), (8.5, 5), (10.5, 11), (12.5, 5), (13.5, 8)], SUP, 1.2),
     ln(8, 0.5, 8, 2, RET, 2), ln(8, 14, 8, 15.5, RET, 2))
icon("SBtn_WymiennikPlyt", rc(1.5, 2.5, 13, 11, PAPER), *(ln(x, 3.5, x, 12.5, SUP if i % 2 == 0 else RET, 1.5) for i, x in enumerate((4, 6.5, 9, 11.5))))
icon("SBtn_PunktZasilania", ci(4, 8, 3, INK, INK), arrow(7.5, 5, 15, 5, SUP, 2, 3), arrow(15, 11, 7.5, 11, RET, 2, 3))
for variant, button in ((0, "Sbtn_Zmiesz2"), (1, "Sbtn_Zmiesz1"), (2, "Sbtn_Zmiesz4"), (6, "Sbtn_Zmiesz6"), (7, "Sbtn_Zmiesz7"),
                        (8, "Sbtn_Zmiesz8"), (9, "Sbtn_Zmiesz9"), (10, "Sbtn_Zmiesz10"), (11, "Sbtn_Zmiesz11")):
    icon(button, mixing(variant))
HEADER = (ln(0.5, 3.5, 6, 3.5, SUP, 2), ln(10, 3.5, 15.5, 3.5, SUP, 2), ln(0.5, 12.5, 6, 12.5, RET, 2), ln(10, 12.5, 15.5, 12.5, RET, 2),
          rc(5.5, 0.5, 5, 15, PAPER, INK, rx=1.5))
icon("Sbtn_LowLossHeader", *HEADER)
icon("Sbtn_LowLossHeaderPump", *HEADER, small_pump(13, 3.5))
BUFFER = (vessel(3.5, 0.5, 9, 15), rc(4, 1.5, 8, 4.5, SUP, None, rx=2), rc(4, 10, 8, 4.5, RET, None, rx=2), ln(12.5, 3.5, 15.5, 3.5, SUP, 2),
          ln(12.5, 12.5, 15.5, 12.5, RET, 2))
icon("Sbtn_HeatBuffer", *BUFFER)
icon("Sbtn_HeatBufferPump", *BUFFER, small_pump(2, 3.5))
icon("PSbtn_FlatStation", house(), rc(5.5, 8.5, 5, 5, PAPER), ln(7, 9, 7, 13, SUP, 1), ln(9, 9, 9, 13, RET, 1))

# Devices
icon("SBtn_Odpow", hpipe(12), rc(6, 5.5, 4, 6.5, PAPER), arrow(8, 5.5, 8, 0.5, INK, 1, 2.5))
icon("SBtn_Termom", rc(6.5, 1.5, 3, 9.5, PAPER, INK, rx=1.5), ln(8, 6, 8, 11, SUP, 1), ci(8, 12.5, 2.5, SUP, INK))
icon("SBtn_Manom", ln(8, 12, 8, 15.5, INK, 1.5), ci(8, 7, 5.5, PAPER), arrow(8, 7, 11, 4, INK, 1, 2), ln(4.5, 7, 5.5, 7), ln(8, 3, 8, 4))
icon("SBtn_ZawBezp", ln(8, 15.5, 8, 12, SUP, 2), ln(11.5, 8, 15.5, 8, INK, 2), pa("M4.5 12.5H11.5L8 8ZM11.5 4.5V11.5L8 8Z", PAPER),
     pl([(8, 8), (8, 7), (6, 6), (10, 5), (6, 4), (10, 3), (8, 2), (8, 1)], INK, 1))
icon("SBtn_NWDol", rc(3.5, 0.5, 9, 11, PAPER, INK, rx=4), ln(3.5, 6, 12.5, 6, INK, 1), rc(4, 6.5, 8, 4.5, RET, None, rx=3), ln(8, 11.5, 8, 15.5, RET, 2))
icon("SBtn_NWGora", pl([(2.5, 1.5), (2.5, 11.5), (13.5, 11.5), (13.5, 1.5)], INK, 1), rc(3, 5.5, 10, 5.5, RET, None), ln(8, 11.5, 8, 15.5, RET, 2),
     pa("M3 5C5 4 6 6 8 5C10 4 11 6 13 5", "none", INK, 0.8))
icon("SBtn_RaiserCir", ln(5, 0.5, 5, 15.5, SUP, 2), ln(11, 0.5, 11, 15.5, RET, 2), ln(6, 12.5, 10, 12.5, AMBER, 2), arrow_head(10, 12.5, 1, 0, AMBER, 2.2))
icon("SBtn_RaiserCirTop", ln(5, 0.5, 5, 15.5, SUP, 2), ln(11, 0.5, 11, 15.5, RET, 2), ln(6, 3.5, 10, 3.5, AMBER, 2), arrow_head(10, 3.5, 1, 0, AMBER, 2.2))

# Construction
ROOM = (pl([(6, 14.5), (1.5, 14.5), (1.5, 1.5), (14.5, 1.5), (14.5, 14.5), (10, 14.5)], INK, 2), pa("M6 14.5A4 4 0 0 1 10 10.5V14.5", "none", INK, 0.8))
icon("SBtn_Pomieszczenie", rc(1.5, 1.5, 13, 13, AMBER, None), *ROOM)
icon("SBtn_Stropy", ln(1, 2, 1, 15.5, INK, 1), ln(15, 2, 15, 15.5, INK, 1), rc(0.5, 6.5, 15, 4, PAPER),
     *(ln(2 + 3 * i, 10.5, 5 + 3 * i, 6.5, INK, 0.7) for i in range(4)))
icon("SBtn_Kota0", ln(1, 9.5, 15, 9.5, INK, 1), pa("M3.5 3.5H12.5L8 9Z", INK, INK), ln(1, 12.5, 15, 12.5, AMBER, 2))
icon("SBtn_Kota", ln(1, 9.5, 15, 9.5, INK, 1), pa("M3.5 3.5H12.5L8 9Z", PAPER, INK), ln(8, 3.5, 8, 0.5))
icon("SBtn_ItemLabel", rc(4.5, 1.5, 10, 6, AMBER), ln(6, 4.5, 13, 4.5), ln(4.5, 7.5, 2, 13), ci(2.5, 12.5, 1.5, INK, INK))
icon("SBtn_DimH", ln(1.5, 3, 1.5, 13), ln(14.5, 3, 14.5, 13), arrow(8, 9, 2, 9, INK, 1, 3), arrow(8, 9, 14, 9, INK, 1, 3), ln(5, 5.5, 11, 5.5, AMBER, 1.5))
icon("SBtn_DimV", turn(90, ln(1.5, 3, 1.5, 13), ln(14.5, 3, 14.5, 13), arrow(8, 9, 2, 9, INK, 1, 3), arrow(8, 9, 14, 9, INK, 1, 3), ln(5, 5.5, 11, 5.5, AMBER, 1.5)))
SLABS = tuple(rc(1.5, y, 10, 2.5, PAPER) for y in (3.5, 7.5, 11.5))
STAR = pa("M12.5 0.5L13.3 2.7L15.5 3.5L13.3 4.3L12.5 6.5L11.7 4.3L9.5 3.5L11.7 2.7Z", AMBER, INK, 0.7)
icon("SBtn_WizFlors", *SLABS, STAR)

# Graphics
icon("SBtn_Point", ln(8, 2, 8, 14, INK, 0.8), ln(2, 8, 14, 8, INK, 0.8), ci(8, 8, 2, AMBER))
icon("SBtn_Line", ln(3, 13, 13, 3, INK, 1.5), rc(1.5, 11.5, 3, 3, PAPER), rc(11.5, 1.5, 3, 3, PAPER))
icon("SBtn_FillRect", rc(2.5, 3.5, 11, 9, AMBER), rc(1.5, 2.5, 2, 2, PAPER), rc(12.5, 11.5, 2, 2, PAPER))
icon("SBtn_Rect", rc(2.5, 3.5, 11, 9, "none"))
icon("SBtn_Circle1", ci(8, 8, 5.5, "none"))
icon("SBtn_FillCircle", ci(8, 8, 5.5, AMBER))
icon("SBtn_Arc", pa("M2.5 12.5A6 6 0 0 1 13.5 9", "none", INK, 1.5), rc(1.5, 11.5, 2, 2, PAPER), rc(12.5, 8, 2, 2, PAPER))
LETTER_A = pa("M3.5 13.5L8 2.5L12.5 13.5M5.3 9.5H10.7", "none", INK, 1.5)
icon("Sbtn_Text", LETTER_A)
icon("Sbtn_TextRect", rc(1.5, 1.5, 13, 13, "none"), move(1, 0.5, pa("M3.5 12L7 4L10.5 12M5 9H9", "none", INK, 1.3)))
icon("SBtn_TextLabel", move(3, -1, pa("M3.5 10L7 2.5L10.5 10M5 7.5H9", "none", INK, 1.3)), ln(4.5, 11.5, 14.5, 11.5), arrow(5, 11.5, 1.5, 15, INK, 1, 2.5))
icon("SBtn_FillArc", pa("M3 13V3A10 10 0 0 1 13 13Z", AMBER))
icon("SBtn_FillTriangle", pa("M8 2.5L14.5 13.5H1.5Z", AMBER))
icon("SBtn_WinPict", rc(1.5, 2.5, 13, 11, PAPER), pa("M2 13L6 7L9 11L11 9L14 13Z", RET, None), ci(11, 5.5, 1.5, AMBER, None))
icon("SBtn_LayEdit", layers())
icon("SpeedButton20", layers(PAPER), arrow(12, 1, 12, 7, SUP, 1.5, 3))

# Multiplication and blocks
icon("SBtn_WizNextFlor", rc(1.5, 9.5, 10, 3, PAPER), rc(1.5, 3.5, 10, 3, AMBER), arrow(13.5, 12, 13.5, 2, INK, 1.5, 3))
icon("SBtn_WizNextRight", rc(1.5, 5.5, 5, 5, AMBER), rc(9.5, 5.5, 5, 5, "none", INK, 1), arrow(5, 13.5, 13, 13.5, INK, 1, 2.5))
icon("SBtn_WizNextLeft", rc(9.5, 5.5, 5, 5, AMBER), rc(1.5, 5.5, 5, 5, "none", INK, 1), arrow(11, 13.5, 3, 13.5, INK, 1, 2.5))
BLOCK = cube()
icon("SBtn_WizPionoP", move(-2, 0, BLOCK), ln(13.5, 0.5, 13.5, 15.5, SUP, 1.5), ln(15, 0.5, 15, 15.5, RET, 1.5))
icon("SBtn_WizSysMieszk", BLOCK, rc(8.5, 8.5, 7, 7, PAPER), pa("M9.5 12L12 9.5L14.5 12V14.5H9.5Z", AMBER, INK, 0.8))
icon("SBtn_WizSysRozdz", BLOCK, rc(8.5, 8.5, 7, 7, PAPER), rc(9.5, 10, 5, 1.5, SUP, None), rc(9.5, 12.5, 5, 1.5, RET, None))
for n in range(1, 8):
    icon(f"SBtn_WizUser{n}", move(-2, 0, BLOCK), number_badge(n, top=False))
icon("SBtn_NewBlock", move(-2, 2, BLOCK), ln(13, 0.5, 13, 6.5, INK, 1.5), ln(10, 3.5, 16, 3.5, INK, 1.5))

# Plans
icon("Sbtn_Synchro", rc(0.5, 0.5, 8, 10, PAPER), ln(2, 3, 7, 3, SUP, 1.5), ln(2, 6, 7, 6, RET, 1.5), rc(7.5, 5.5, 8, 10, PAPER),
     pl([(8, 8), (15, 8)], INK, 1), pl([(11.5, 8), (11.5, 15)], INK, 1), arrow(4, 12, 4, 14.5, INK, 1, 2), arrow(12, 3, 12, 0.5, INK, 1, 2))
icon("SBtn_PrzewZasRzut", plan_walls(), ln(1, 12, 11, 12, SUP, 2), ln(11, 12, 11, 4, SUP, 2))
icon("SBtn_PrzewPowRzut", plan_walls(), ln(1, 8, 8, 8, RET, 2), ln(8, 8, 8, 4, RET, 2), ln(1, 12, 11, 12, RET, 2))
icon("SBtn_Przew1RurRzut", plan_walls(), ln(1, 12, 6, 12, SUP, 2), ln(6, 12, 11, 12, RET, 2), ln(11, 12, 11, 4, RET, 2))
icon("SBtn_GrzRzut", plan_walls(), rc(3.5, 3.5, 9, 3, PAPER), *(ln(x, 3.5, x, 6.5) for x in (6.5, 9.5)), ln(5, 6.5, 5, 11, SUP, 1.5), ln(11, 6.5, 11, 11, RET, 1.5))
icon("SBtn_PodlRzut", plan_walls(), meander(2, 12, 4, 13, 4))
icon("SBtn_ArmRzut", plan_walls(), ln(1, 9, 12, 9, SUP, 2), move(-2, 1, pa("M3.5 4.5V11.5L8 8ZM12.5 4.5V11.5L8 8Z", PAPER)))
icon("SBtn_UrzLabelRzut", plan_walls(), rc(1.5, 5.5, 9, 5, AMBER), ln(3, 8, 9, 8), ln(10.5, 10.5, 12.5, 13.5), ci(12.5, 13.5, 1.2, INK, INK))
icon("SBtn_PomLabelRzut", plan_walls(), rc(2.5, 4.5, 10, 9, PAPER, INK), rc(4, 6.5, 7, 2, AMBER, None), ln(4, 10.5, 11, 10.5), ln(4, 12, 9, 12))

# The main window's commands (by menu item; the tool bar buttons show the icon of their command)
icon("File_New", sheet(), STAR)
icon("File_Open", folder(True))
icon("File_Save", floppy())
icon("File_SaveAs", floppy(), move(3, 1, pa("M2 14L3 11L9.5 4.5L11.5 6.5L5 13Z", AMBER, INK)))
icon("File_SaveDXF", sheet(), ln(4, 12, 10, 5, INK, 1), ci(4, 12, 1.2, INK, INK), ci(10, 5, 1.2, INK, INK), rc(7.5, 10.5, 8, 5, AMBER, INK))
icon("File_SaveWMF", sheet(), pa("M3 14L6 9L8.5 12L10 10.5L12.5 14Z", RET, None), rc(7.5, 10.5, 8, 5, AMBER, INK))
icon("File_Print", printer())
icon("File_PrintPreviev", sheet(1.5, 0.5, 9, 12), ln(3, 4, 8, 4), ln(3, 6, 8, 6), move(5, 5, ci(4.5, 4.5, 3, PAPER, INK, 1.2), ln(6.7, 6.7, 10, 10, INK, 2)))
icon("File_PrintFormat", sheet(), rc(4.5, 5.5, 6, 7, "none", AMBER, 1))
icon("File_PlotPicture", printer(ln(5.5, 5, 10.5, 2.5, SUP, 1) + ln(5.5, 3, 10.5, 5.5, RET, 1)))
icon("File_PlotPreview", sheet(1.5, 0.5, 9, 12), ln(3, 9, 8.5, 3.5, SUP, 1.2), move(5, 5, ci(4.5, 4.5, 3, PAPER, INK, 1.2), ln(6.7, 6.7, 10, 10, INK, 2)))
icon("File_PlotFormat", sheet(), rc(4.5, 5.5, 6, 7, "none", AMBER, 1), ln(5.5, 11.5, 9.5, 6.5, SUP, 1))
icon("File_Exit", rc(2.5, 1.5, 7, 13, PAPER), ci(7.5, 8, 0.7, INK, None), arrow(8, 8, 15, 8, INK, 1.5, 3))
icon("Edit_Undo", pa("M4 6H10A4 4 0 0 1 10 14H6", "none", INK, 1.5), arrow_head(1.5, 6, -1, 0, INK, 3.5))
icon("Edit_Cut", ci(4.5, 12, 2.5, PAPER, INK, 1.2), ci(11.5, 12, 2.5, PAPER, INK, 1.2), ln(5.5, 9.8, 11, 1.5, INK, 1.2), ln(10.5, 9.8, 5, 1.5, INK, 1.2))
icon("Edit_Copy", rc(1.5, 1.5, 8, 10, PAPER), rc(6.5, 4.5, 8, 10, PAPER), ln(8, 8, 13, 8), ln(8, 10.5, 13, 10.5))
icon("Edit_Paste", rc(2.5, 2.5, 10, 12, AMBER), rc(5.5, 1, 4, 3, PAPER), rc(7.5, 6.5, 7, 8.5, PAPER), ln(9, 9.5, 13, 9.5), ln(9, 12, 13, 12))
icon("Edit_Delete", ln(3.5, 3.5, 12.5, 12.5, INK, 2.5), ln(12.5, 3.5, 3.5, 12.5, INK, 2.5))
icon("Edit_Group", rc(1.5, 1.5, 13, 13, "none", INK, 1), rc(3.5, 3.5, 5, 5, AMBER), ci(10.5, 10.5, 2.5, PAPER))
icon("Edit_UnGroup", rc(1.5, 1.5, 6, 6, "none", INK, 1), rc(8.5, 8.5, 6, 6, "none", INK, 1), rc(2.5, 2.5, 4, 4, AMBER), ci(11.5, 11.5, 2, PAPER))
icon("Edit_MirrorL", ln(8, 1, 8, 15, INK, 1, dash="1.5,1"), pa("M9.5 3.5L14.5 12.5H9.5Z", AMBER), pa("M6.5 3.5L1.5 12.5H6.5Z", "none"), arrow(12, 14.5, 4, 14.5, INK, 1, 2))
icon("Edit_MirrorR", ln(8, 1, 8, 15, INK, 1, dash="1.5,1"), pa("M6.5 3.5L1.5 12.5H6.5Z", AMBER), pa("M9.5 3.5L14.5 12.5H9.5Z", "none"), arrow(4, 14.5, 12, 14.5, INK, 1, 2))
icon("ViewToolBars", rc(1.5, 3.5, 13, 5, PAPER), rc(3, 5, 2, 2, AMBER, None), rc(6.5, 5, 2, 2, SUP, None), rc(10, 5, 2, 2, RET, None), rc(1.5, 10.5, 13, 3, PAPER))
icon("RotateViews", rc(1.5, 1.5, 13, 13, PAPER), ln(8, 1.5, 8, 14.5), pa("M4 11A4 4 0 0 1 12 11", "none", AMBER, 1.5), arrow_head(12.5, 12, 0.3, 1, AMBER, 2.5))
icon("PicProp", sheet(), ci(7.5, 9, 2.8, AMBER), ln(7.5, 8, 7.5, 11, INK, 1.2), ci(7.5, 6.8, 0.6, INK, None))
icon("ViewZoomIn", magnifier(), ln(4, 6.5, 9, 6.5, INK, 1.5), ln(6.5, 4, 6.5, 9, INK, 1.5))
icon("ViewZoomOut", magnifier(), ln(4, 6.5, 9, 6.5, INK, 1.5))
icon("ViewZoomRange", magnifier(), rc(4.5, 4.5, 4, 4, AMBER, INK))
icon("ViewZoomAll", magnifier(), rc(3.5, 3.5, 6, 6, PAPER, INK), ln(4, 6.5, 9, 6.5, SUP, 1), ln(6.5, 4, 6.5, 9, RET, 1))
icon("ViewZoomWindow", magnifier(), pl([(4.5, 4.5), (8.5, 4.5), (8.5, 8.5), (4.5, 8.5)], INK, 1, close=True, dash="1,1"))
icon("ViewMagnifier", ci(7, 7, 5.5, AMBER, INK, 1.5), ln(11, 11, 14.5, 14.5, INK, 2.5, cap="round"))
icon("DatOglne", sheet(), ln(4.5, 6, 10.5, 6), ln(4.5, 8.5, 10.5, 8.5), ln(4.5, 11, 8.5, 11), rc(8.5, 9.5, 7, 6, AMBER))
icon("DatPom", *ROOM, ln(4, 5, 12, 5, AMBER, 1.5), ln(4, 8, 12, 8, AMBER, 1.5))
icon("DatRozw", sheet(), pl([(4.5, 12.5), (4.5, 5.5), (9.5, 5.5)], SUP, 1.5), pl([(6.5, 12.5), (6.5, 8), (9.5, 8)], RET, 1.5))
icon("DataMaterialy", *(rc(1.5 + (3 if r % 2 else 0) + 6 * c, 2.5 + 3 * r, 6, 3, AMBER if (r + c) % 2 else PAPER) for r in range(4) for c in range(2) if 1.5 + (3 if r % 2 else 0) + 6 * c + 6 <= 15))
icon("DataGrzPodlKat", rc(1.5, 2.5, 13, 3, PAPER), rc(1.5, 5.5, 13, 4, AMBER), rc(1.5, 9.5, 13, 4, PAPER), *(ci(x, 7.5, 1, SUP if i % 2 == 0 else RET, None) for i, x in enumerate((4, 7, 10, 13))))
icon("DatFormEtyk", rc(1.5, 1.5, 10, 6, AMBER), ln(3, 4.5, 10, 4.5), ln(1.5, 7.5, 1.5, 12), gear(11, 11, 2.5))
icon("DataEditPictures", rc(4.5, 0.5, 10, 8, PAPER), rc(2.5, 2.5, 10, 8, PAPER), rc(1.5, 4.5, 10, 8, PAPER),
     pa("M2 12L5 8L7 10.5L8.5 9L11 12Z", RET, None), move(4, 2, pa("M2 11L3 8L9 2L11 4L5 10Z", AMBER, INK)))
for menu, glyph in (("DataKatRur", "gl_RuryStal"), ("DataKatArm", "gl_DztZawor"), ("DataKatGrz", "gl_GrzPlytowy"), ("DataKatProd", "gl_Producer"),
                    ("M_CatPump", "gl_Pompa"), ("M_CatPumpModule", "gl_DZTModulPomp"), ("M_CatFlatStation", "PSbtn_FlatStation"),
                    ("M_CatHeatBuffer", "Sbtn_HeatBuffer"), ("M_CatLowLossHeader", "Sbtn_LowLossHeader")):
    icon(menu, ICONS[glyph], book_badge())
icon("Calc", rc(2.5, 0.5, 11, 15, PAPER), rc(4, 2, 8, 3.5, AMBER), *(rc(x, y, 1.5, 1.5, INK, None) for x in (4.25, 7.25, 10.25) for y in (7.5, 10.25, 13)))
icon("ResOglne", sheet(1.5, 0.5, 10, 11), ln(3, 4, 8, 4), ln(3, 6.5, 8, 6.5), sum_badge())
for menu, glyph in (("ResPom", "SBtn_Pomieszczenie"), ("ResPrz", "gl_PrzewZas"), ("ResGrz", "gl_GrzPlytowy"), ("ResDKGrzPodl", "DataGrzPodlKat"),
                    ("ResGrzPodl", "GL_GrzPodl"), ("ResInneOdb", "PSBtn_OdbNagrzew"), ("Pompy1", "gl_Pompa"), ("ResNast", "gl_DztZaworTermost"),
                    ("M_ResFlatStation", "PSbtn_FlatStation"), ("M_ResHeatBuffer", "Sbtn_HeatBuffer"), ("M_ResLowLossHeader", "Sbtn_LowLossHeader"),
                    ("M_ResPumpModule", "gl_DZTModulPomp"), ("ResRozw", "DatRozw")):
    icon(menu, ICONS[glyph], sum_badge())
icon("ResObj", pa("M8 2A6 6 0 1 1 2.5 9", "none", SUP, 2), pa("M2.5 9A6 6 0 0 1 8 2", "none", RET, 2), arrow_head(8.5, 2, 1, 0, SUP, 3), sum_badge())
icon("M_ResEquipment", gear(7, 7, 4), sum_badge())
icon("ResErrorsList", pa("M8 1.5L15 14.5H1.5Z", AMBER, INK, 1, join="round"), ln(8, 5.5, 8, 10.5, INK, 2), rc(7, 11.5, 2, 2, INK, None))
for menu, glyph in (("ResMarRury", "gl_RuryStal"), ("ResnMatGrz", "gl_GrzPlytowy"), ("ResMatArm", "gl_DztZawor")):
    icon(menu, ICONS[glyph], list_badge())
icon("M_AddEquipment", gear(7, 7, 4), list_badge())
icon("M_ResToData", rc(0.5, 1.5, 7, 7, PAPER), pl([(6, 3.5), (2.5, 3.5), (4.5, 5), (2.5, 6.5), (6, 6.5)]),
     table_grid(6.5, 7.5, 9, 8), pa("M4 9.5V12.5H6", "none", INK, 1.2), arrow_head(6.5, 12.5, 1, 0, INK, 2.5))
icon("ResSort", ln(1.5, 3, 8.5, 3, INK, 1.5), ln(1.5, 7, 6.5, 7, INK, 1.5), ln(1.5, 11, 4.5, 11, INK, 1.5), arrow(12, 1.5, 12, 14.5, AMBER, 2, 3.5))
icon("ResFormat", table_grid(), pa("M9 15L10 11L14 7L15.5 8.5L11.5 12.5Z", AMBER, INK))
icon("ParamParam", gear())
icon("ParamOpen", folder(False), gear(10.5, 10.5, 2.8))
icon("ParmSave", floppy(), gear(11.5, 11.5, 2.5))
icon("ParamSaveAs", floppy(), gear(11.5, 11.5, 2.5), move(-4, 0, pa("M6 7L7 4.5L10 1.5L11.5 3L8.5 6Z", AMBER, INK, 0.8)))
icon("WindowTile", window(1.5, 1.5, 6, 6), window(8.5, 1.5, 6, 6), window(1.5, 8.5, 6, 6), window(8.5, 8.5, 6, 6))
icon("WindowCascade", window(1.5, 1.5, 9, 7), window(3.5, 4.5, 9, 7), window(5.5, 7.5, 9, 7, AMBER))
icon("WindowArrangeIcons", window(1.5, 1.5, 13, 8), rc(1.5, 11.5, 4, 3, INK, INK), rc(6.5, 11.5, 4, 3, INK, INK), rc(11.5, 11.5, 3, 3, INK, INK))
icon("WindowCloseAll", window(1.5, 1.5, 9, 8), window(5.5, 6.5, 9, 8), ln(8, 10, 12, 14, SUP, 1.5), ln(12, 10, 8, 14, SUP, 1.5))
QUESTION = pa("M5.5 5.5C5.5 3.5 6.5 2.5 8 2.5C9.5 2.5 10.5 3.5 10.5 5C10.5 7 8 7 8 9.5", "none", INK, 1.8)
icon("HelpIndex", rc(2.5, 1.5, 11, 13, AMBER), ln(4.5, 1.5, 4.5, 14.5), move(1.5, 0.5, pa("M5.5 5.5C5.5 4 6.5 3.5 7.5 3.5C8.5 3.5 9.5 4 9.5 5.2C9.5 6.8 7.5 6.8 7.5 8.5", "none", INK, 1.5), rc(6.7, 10, 1.6, 1.6, INK, None)))
icon("HelpHelp", ci(8, 7.5, 6.5, PAPER), QUESTION, rc(7, 11, 2, 2, INK, None))
icon("M_Messages", rc(1.5, 3.5, 13, 9, PAPER), pl([(1.5, 3.5), (8, 9), (14.5, 3.5)]), ci(13, 3.5, 2.5, AMBER))
icon("M_AutoUpdate", arrow(8, 1, 8, 10, RET, 2, 4), pl([(1.5, 9.5), (1.5, 14.5), (14.5, 14.5), (14.5, 9.5)], INK, 1.5))
icon("HelpAbout", ci(8, 8, 6.5, PAPER), ln(8, 6.5, 8, 12, INK, 2), rc(7, 3.5, 2, 2, INK, None))

# Look-up images of the glyph module's list
icon("img_Neutral", rc(3.5, 3.5, 9, 9, PAPER), ln(5.5, 8, 10.5, 8, INK, 1.5))
icon("img_True", rc(2.5, 2.5, 11, 11, PAPER), pl([(4, 9.5), (6.5, 12), (12, 6.5)], INK, 2))
icon("img_False", rc(2.5, 2.5, 11, 11, PAPER), ln(5, 5, 11, 11, INK, 1.8), ln(11, 5, 5, 11, INK, 1.8))
icon("img_Third", rc(2.5, 2.5, 11, 11, PAPER), rc(5, 5, 6, 6, AMBER, INK))
icon("img_PaperSize", sheet(3.5, 2.5, 9, 12), ln(5.5, 12.5, 10.5, 12.5, AMBER, 1.5), ln(5.5, 5.5, 5.5, 12.5, AMBER, 1.5))
icon("img_PaperSource", rc(1.5, 9.5, 13, 5, PAPER), sheet(3.5, 1.5, 9, 10), ln(1.5, 11.5, 14.5, 11.5), rc(6.5, 12.5, 3, 1, INK, None))
icon("img_ByLayer", pa("M6 8.5L12.5 11L6 13.5L-0.5 11Z", PAPER), pa("M6 4.5L12.5 7L6 9.5L-0.5 7Z", AMBER), ln(12.5, 3.5, 15.5, 3.5, INK, 1.2), ln(12.5, 6, 15.5, 6, INK, 1.2))
icon("img_TrueTypeFont", pa("M1.5 3.5H8.5M5 3.5V13", "none", INK, 1.8), pa("M7.5 7.5H14.5M11 7.5V14", "none", AMBER, 1.8))
for i, (bold, italic, under) in enumerate([(0, 0, 0), (0, 1, 0), (1, 0, 0), (1, 1, 0), (0, 0, 1), (0, 1, 1), (1, 0, 1), (1, 1, 1)]):
    w = 2.3 if bold else 1.2
    letter = pa("M4 12.5L7.5 3L11 12.5M5.2 9.3H9.8", "none", INK, w)
    if italic:
        letter = f'<g transform="matrix(1 0 -0.25 1 2 0)">{letter}</g>'
    icon(f"img_FontStyle{i}", letter, ln(3, 14.5, 13, 14.5, AMBER, 1.5) if under else "")
icon("img_DefaultColor", rc(2.5, 2.5, 11, 11, PAPER), pa("M3 13L13 3V13Z", INK, None), rc(2.5, 2.5, 11, 11, "none"))

# Documentation items of catalogs
icon("doc_ClosedSet", folder(False), rc(6.5, 7.5, 4, 4, INK, INK))
icon("doc_OpenSet", pa("M1.5 3.5H6L7.5 5H14.5V13.5H1.5Z", AMBER, INK), rc(4.5, 2.5, 7, 8, PAPER), ln(6, 5, 10, 5), pa("M1.5 13.5L4 8.5H15.5L13 13.5Z", PAPER, INK))
icon("doc_Document", sheet(), ln(4.5, 6, 10.5, 6), ln(4.5, 8.5, 10.5, 8.5), ln(4.5, 11, 8.5, 11))
icon("doc_PriceList", sheet(), ln(4.5, 6, 8.5, 6), ci(9, 10.5, 3, AMBER), ln(9, 9, 9, 12))
icon("doc_Deleted", rc(3.5, 4.5, 9, 10.5, PAPER), ln(2, 3.5, 14, 3.5, INK, 1.5), rc(6.5, 1.5, 3, 2, PAPER), ln(6, 6.5, 6, 13), ln(8, 6.5, 8, 13), ln(10, 6.5, 10, 13))
icon("doc_Missing", sheet(), ln(4.5, 6.5, 10.5, 12.5, SUP, 2), ln(10.5, 6.5, 4.5, 12.5, SUP, 2))
icon("doc_Ok", sheet(), pl([(4.5, 9), (6.5, 11.5), (10.5, 6)], INK, 2))
icon("doc_Internal", sheet(), rc(5, 9, 6, 5, AMBER), pa("M6 9V7.5A2 2 0 0 1 10 7.5V9", "none", INK, 1))
icon("doc_WrongPlace", sheet(), arrow(5, 9, 14.5, 9, SUP, 1.5, 3))
icon("doc_OldCatalog", sheet(), ci(8, 9.5, 3.5, AMBER), pl([(8, 7.5), (8, 9.5), (9.5, 10.5)], INK, 1))
icon("doc_Related", rc(1.5, 7.5, 7, 7, PAPER), rc(7.5, 1.5, 7, 7, AMBER), pl([(5, 7.5), (5, 5), (7.5, 5)], INK, 1))
icon("doc_Video", rc(1.5, 3.5, 13, 9, INK, INK), *(rc(x, y, 1, 1, PAPER, None) for x in (2.5, 5, 7.5, 10, 12.5) for y in (4.5, 10.5)), pa("M6.5 6V10L10 8Z", AMBER, None))

# Producers' item types
icon("prod_Catalog", rc(2.5, 1.5, 11, 13, AMBER), ln(5, 1.5, 5, 14.5), move(3, 3, rc(4.5, 2.5, 4, 6, PAPER), rc(6.5, 4.5, 1, 1, INK, None)))
icon("prod_Substitute", FACTORY, ci(12, 4, 3.5, PAPER), arrow(10, 4, 14, 4, SUP, 1, 2))

# Shared edit actions of the pop-up menus
UNDO = (pa("M4 6H10A4 4 0 0 1 10 14H6", "none", INK, 1.5), arrow_head(1.5, 6, -1, 0, INK, 3.5))
icon("act_Redo", mirror(*UNDO))
icon("act_Find", magnifier(), ln(4.5, 5.5, 8.5, 5.5), ln(4.5, 7.5, 7.5, 7.5))
icon("act_FindNext", magnifier(), arrow(3.5, 6.5, 9.5, 6.5, INK, 1.2, 2.5))
icon("act_Replace", rc(1.5, 1.5, 6, 5, PAPER), rc(8.5, 9.5, 6, 5, AMBER), pa("M4.5 7.5V12H7.5", "none", INK, 1), arrow_head(8.5, 12, 1, 0, INK, 2.5),
     pa("M11.5 8.5V4H8.5", "none", INK, 1), arrow_head(7.5, 4, -1, 0, INK, 2.5))
icon("act_SelectAll", rc(1.5, 1.5, 13, 13, "none", INK, 1), rc(3.5, 3.5, 9, 9, AMBER, None))
icon("act_InsRow", table_grid(1.5, 1.5, 13, 9), rc(4.5, 11.5, 7, 4, AMBER, None), ln(8, 11.5, 8, 15.5, INK, 1.5), ln(5, 13.5, 11, 13.5, INK, 1.5))
icon("act_DelRow", table_grid(1.5, 1.5, 13, 9), rc(4.5, 11.5, 7, 4, AMBER, None), ln(5, 13.5, 11, 13.5, INK, 1.5))

def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + "</svg>\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith(".svg") and old[:-4] not in ICONS:
            os.remove(os.path.join(out, old))
    for name, body in sorted(ICONS.items()):
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(svg(body))
    print(f"{len(ICONS)} icons written to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
