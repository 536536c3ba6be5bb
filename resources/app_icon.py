# Generates the application icon: resources/pictarn_xpm.cpp (32 x 32, compiled
# into both programs as the icon "pictarn") and resources/icons/<N>x<N>/apps/
# vistaro-workbench.png (the hicolor theme's copies) and resources/pictarn.ico
# (every size, the Windows programs' icon resource). Run from resources/:
#     python3 app_icon.py
# The picture: a framed landscape photo whose lower-right half shows what an
# edge filter makes of it, bright outlines on black.
import math
import os
import struct
import zlib

NAME = "vistaro-workbench"
# The toolkit's system icon size on GTK (wxSYS_ICON_X): a window's GetIcon()
# finds only an icon of that size, and the window manager scales it anyway.
XPM_SIZE = 32
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4  # per axis: 16 samples per pixel smooth the edges

FRAME = (0x2E, 0x34, 0x40)
SKY_TOP, SKY_LOW = (0x5B, 0x9B, 0xE6), (0xCF, 0xE6, 0xFA)
SUN = (0xFF, 0xC8, 0x3D)
RIDGE = (0x4F, 0x6D, 0x8F)
GROUND = (0x6C, 0xB4, 0x4C)
DARK = (0x14, 0x18, 0x22)
EDGE = (0x7F, 0xF0, 0xFF)
SPLIT = (0xFF, 0xFF, 0xFF)

# Tile geometry in unit coordinates (0..1 across the icon).
MARGIN, RADIUS, BORDER = 0.04, 0.14, 0.06
SUN_C, SUN_R = (0.63, 0.25), 0.13
RIDGE_PTS = [(0.0, 0.62), (0.24, 0.42), (0.44, 0.60), (0.72, 0.36), (1.0, 0.64)]
HORIZON = 0.72


def rounded_box_distance(u, v, lo, hi, r):
    # Signed distance to a rounded square [lo, hi]^2 with corner radius r (negative inside).
    c = (lo + hi) / 2
    h = (hi - lo) / 2 - r
    qx, qy = abs(u - c) - h, abs(v - c) - h
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def ridge_height(u):
    for (x0, y0), (x1, y1) in zip(RIDGE_PTS, RIDGE_PTS[1:]):
        if x0 <= u <= x1:
            return y0 + (y1 - y0) * (u - x0) / (x1 - x0)
    return HORIZON


def region(u, v):
    # What the landscape shows at u, v across the photo area (0..1); it goes
    # on past the frame, so the frame makes no outline.
    u, v = min(max(u, 0.0), 1.0), min(max(v, 0.0), 1.0)
    if math.hypot(u - SUN_C[0], v - SUN_C[1]) <= SUN_R:
        return "sun"
    if v >= HORIZON:
        return "ground"
    if v >= ridge_height(u):
        return "ridge"
    return "sky"


def photo(u, v):
    kind = region(u, v)
    if kind == "sky":
        t = v / HORIZON
        return tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
    return {"sun": SUN, "ground": GROUND, "ridge": RIDGE}[kind]


def edges(u, v, width):
    # The same landscape after the edge filter: bright where regions meet.
    here = region(u, v)
    around = (region(u - width, v), region(u + width, v), region(u, v - width), region(u, v + width))
    return EDGE if any(kind != here for kind in around) else DARK


def sample(x, y, size):
    # Colour and coverage (0 or 1) of one point of the icon.
    if rounded_box_distance(x, y, MARGIN, 1 - MARGIN, RADIUS) > 0:
        return (0, 0, 0), 0.0
    inner_lo, inner_hi = MARGIN + BORDER, 1 - MARGIN - BORDER
    if rounded_box_distance(x, y, inner_lo, inner_hi, RADIUS - BORDER) > 0:
        return FRAME, 1.0
    u = (x - inner_lo) / (inner_hi - inner_lo)
    v = (y - inner_lo) / (inner_hi - inner_lo)
    line = max(0.9 / size, 0.012) / (inner_hi - inner_lo)
    diagonal = (u + v - 1.0) / math.sqrt(2)
    if abs(diagonal) < line * 0.75:
        return SPLIT, 1.0
    if diagonal > 0:
        return edges(u, v, line), 1.0
    return photo(u, v), 1.0


def render(size):
    # Rows of (r, g, b, a), straight (not premultiplied) alpha.
    rows = []
    n = SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            cover = 0.0
            for sy in range(n):
                for sx in range(n):
                    colour, a = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, size)
                    cover += a
                    for i in range(3):
                        acc[i] += colour[i] * a
            if cover == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / cover) for c in acc) + (round(255 * cover / (n * n)),))
        rows.append(row)
    return rows


def png_bytes(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def xpm_source(rows):
    # Pixels of less than half coverage are transparent; the rest keep the
    # PNG's colour, so the compiled-in icon and the installed one agree.
    size = len(rows)
    colours = sorted({px[:3] for row in rows for px in row if px[3] >= 128})
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#+"
    assert len(colours) < len(alphabet) ** 2
    key = {c: alphabet[i // len(alphabet)] + alphabet[i % len(alphabet)] for i, c in enumerate(colours)}
    lines = ['"%d %d %d 2",' % (size, size, len(colours) + 1), '"   c None",']
    lines += ['"%s c #%02X%02X%02X",' % ((key[c],) + c) for c in colours]
    body = ['"%s"' % "".join(key[px[:3]] if px[3] >= 128 else "  " for px in row) for row in rows]
    lines += [b + "," for b in body[:-1]] + [body[-1]]
    out = ["/* XPM */",
           "// pictarn_xpm: %d x %d, %d colours. Generated by resources/app_icon.py; edit that, not this."
           % (size, size, len(colours)),
           '#include "resources/app_icon.h"', "",
           "// Generated picture rows, one a line: kept as they are.", "// clang-format off",
           "const char* const pictarn_xpm[] = {"]
    out += ["    " + line for line in lines]
    out += ["};", "// clang-format on"]
    return "\n".join(out) + "\n"


def ico_bytes(pngs):
    """An icon file of PNG images (Windows Vista and later read them)."""
    head = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(head) + 16 * len(pngs)
    entries, data = b"", b""
    for size, png in pngs:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return head + entries + data


pngs = []
for size in PNG_SIZES:
    folder = os.path.join("icons", "%dx%d" % (size, size), "apps")
    os.makedirs(folder, exist_ok=True)
    rows = render(size)
    with open(os.path.join(folder, NAME + ".png"), "wb") as f:
        f.write(png_bytes(rows))
    pngs.append((size, png_bytes(rows)))
    if size == XPM_SIZE:
        with open("pictarn_xpm.cpp", "w") as f:
            f.write(xpm_source(rows))
with open("pictarn.ico", "wb") as f:
    f.write(ico_bytes(pngs))
