#!/usr/bin/python3
"""Draws the installer's skin images into Resource/ and a composed preview of both windows.

Run with Debian's python3 (python3-pil): /usr/bin/python3 kit/skins/make_skins.py
  --check   draws everything in memory and reports committed images that differ or break
            the conventions below (the build's test of the skins)
The output depends only on this script (and, for the preview's sample text, Debian's fonts).

Every picture is drawn at 100 % ("name.png") and again at each of SCALES ("name@150.png"):
the same design, drawn at that scale (not resized), its sides the 100 % sides times the scale,
rounded half up.

Conventions of the images:
- window backgrounds are opaque; pure magenta (255, 0, 255) marks pixels outside the window;
- buttons, check box and progress pieces have soft edges in straight (not premultiplied)
  alpha, with colour 0 wherever alpha is 0.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Resource")
SS = 4  # supersampling factor for smooth edges
SCALES = (150, 200)  # besides 100 %: the scales the kit ships
SCALE = 100  # the scale being drawn, in percent
K = SS  # supersampled pixels per design pixel at SCALE


def set_scale(percent):
    global SCALE, K
    SCALE = percent
    K = SS * percent // 100


def px(v):
    """A design length in pixels at SCALE, rounded half up (the installer's rounding)."""
    return (v * SCALE + 50) // 100


def scaled_name(name, percent):
    """background.png at 150 is background@150.png."""
    if percent == 100:
        return name
    stem, ext = os.path.splitext(name)
    return "%s@%d%s" % (stem, percent, ext)

MAGENTA = (255, 0, 255)
ACCENT = (0x59, 0xB5, 0x02)
ACCENT_LIGHT = (0x6C, 0xC6, 0x16)
ACCENT_DARK = (0x47, 0x96, 0x00)
WINDOW_BORDER = (0xC3, 0xC9, 0xD1)
HEADER = (0xFF, 0xFF, 0xFF)
BODY = (0xF3, 0xF5, 0xF8)
CARD = (0xFF, 0xFF, 0xFF)
CARD_BORDER = (0xDF, 0xE3, 0xE8)
ROW_LINE = (0xEE, 0xF0, 0xF3)
GLYPH = (0x6B, 0x72, 0x7C)

# Main window geometry (client coordinates of the controls placed on it).
MAIN_W, MAIN_H = 620, 374
HEADER_H = 46
CARD_BOX = (15, 50, 605, 288)
ROW_TOP, ROW_PITCH, ROWS = 57, 22, 10  # the catalogue holds ten packages
PROGRESS_AT = (15, 301)
FILL_AT = (24, 312)
PERCENT_AT = (550, 306)
FRAME_W, FRAME_H = 525, 30
TRACK_TOP, TRACK_H = 6, 18  # the visible track inside the frame picture
FILL_H, CAP_W = 8, 4
INSTALL_AT, INSTALL_SIZE = (462, 334), (143, 30)
HIDE_AT, CLOSE_AT, CAPTION_BTN = (545, 10), (577, 10), (28, 20)
LOGO_AT, LOGO_SIZE = (50, 4), 30

# Restart prompt geometry.
PROMPT_W, PROMPT_H = 488, 200
PROMPT_FOOTER = 138
OK_AT, OK_SIZE = (237, 152), (225, 32)
CHECK_AT, CHECK_SIZE = (26, 105), 20


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def big(size):
    """The supersampled canvas of a picture of the given design size."""
    return (px(size[0]) * SS, px(size[1]) * SS)


def shrink(img):
    """Downsamples a supersampled RGBA image with premultiplied filtering."""
    w, h = img.size
    small = img.convert("RGBa").resize((w // SS, h // SS), Image.BOX).convert("RGBA")
    return clear_transparent(small)


def clear_transparent(img):
    """Colour bytes 0 where alpha is 0."""
    px = img.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    return img


def rounded_mask(size, box, radius):
    """An 'L' mask (supersampled size) with a filled rounded rectangle at box (design units)."""
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle([v * K for v in box], radius=radius * K, fill=255)
    return m


def vertical_gradient(size, top, bottom):
    g = Image.new("RGB", size)
    d = ImageDraw.Draw(g)
    for y in range(size[1]):
        d.line([(0, y), (size[0], y)], fill=mix(top, bottom, y / max(1, size[1] - 1)))
    return g


def layer(size, colour_img, mask):
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.paste(colour_img, (0, 0), mask)
    return out


def save(img, *parts):
    path = os.path.join(OUT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
    return path


# ---------------------------------------------------------------- window backgrounds

def cut_outline(img, size, radius):
    """Hard cut of the rounded outline: outside pixels become pure magenta."""
    w, h = img.size
    cover = rounded_mask(big(size), (0, 0) + tuple(size), radius).resize((w, h), Image.BOX)
    out = img.convert("RGB")
    magenta = Image.new("RGB", (w, h), MAGENTA)
    keep = cover.point(lambda v: 255 if v >= 128 else 0)
    return Image.composite(out, magenta, keep)


def bordered_window(size, radius, paint):
    """Paints the window contents at supersampled size, frames it and cuts its corners."""
    w, h = size
    canvas = Image.new("RGBA", big(size), WINDOW_BORDER + (255,))
    inner = Image.new("RGBA", big(size), (0, 0, 0, 0))
    paint(inner)
    inner_mask = rounded_mask(big(size), (1, 1, w - 1, h - 1), radius - 1)
    canvas.paste(inner, (0, 0), ImageChops.multiply(inner_mask, inner.getchannel("A")))
    return cut_outline(canvas.resize((px(w), px(h)), Image.BOX), size, radius).convert("RGBA")


def draw_waves(img, box, colour, alphas):
    """Soft translucent swells (the product's tide motif) inside box, supersampled units."""
    x0, y0, x1, y1 = box
    for i, alpha in enumerate(alphas):
        poly = []
        amp = (y1 - y0) * (0.16 + 0.05 * i)
        base = y0 + (y1 - y0) * (0.48 + 0.14 * i)
        for k in range(0, 101):
            x = x0 + (x1 - x0) * k / 100
            phase = k / 100 * math.pi * (2.2 + 0.5 * i) + i * 1.3
            poly.append((x, base + amp * math.sin(phase)))
        poly += [(x1, y1), (x0, y1)]
        wave = Image.new("L", img.size, 0)
        ImageDraw.Draw(wave).polygon(poly, fill=alpha)
        # fade in from the left so the swells stay clear of the title
        ramp = Image.new("L", img.size, 0)
        rd = ImageDraw.Draw(ramp)
        span = (x1 - x0) * 0.45
        for x in range(int(x0), int(x1)):
            rd.line([(x, y0), (x, y1)], fill=int(255 * min(1.0, (x - x0) / span)))
        wave = ImageChops.multiply(wave, ramp)
        tint = Image.new("RGBA", img.size, colour + (0,))
        tint.putalpha(wave)
        img.alpha_composite(tint)


def draw_logo(img, at, size):
    """The product mark: a rounded green tile with two white wave strokes."""
    x, y = at[0] * K, at[1] * K
    s = size * K
    tile = vertical_gradient((s, s), ACCENT_LIGHT, ACCENT_DARK).convert("RGBA")
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, s - 1, s - 1], radius=8 * K, fill=255)
    tile.putalpha(mask)
    d = ImageDraw.Draw(tile)
    # three swells, the top one short: a tide coming in to a point
    for row, x0, x1 in ((0.34, 0.42, 0.80), (0.53, 0.20, 0.80), (0.72, 0.20, 0.80)):
        pts = []
        for k in range(0, 41):
            t = k / 40
            u = x0 + (x1 - x0) * t
            pts.append((s * u, s * row - s * 0.055 * math.sin((u - 0.20) / 0.60 * 2 * math.pi)))
        d.line(pts, fill=(255, 255, 255, 255), width=int(2.4 * K), joint="curve")
        for p in (pts[0], pts[-1]):
            rr = 1.2 * K
            d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=(255, 255, 255, 255))
    img.alpha_composite(tile, (x, y))


def main_background():
    def paint(img):
        w, h = img.size
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, w, h], fill=BODY + (255,))
        # header with a faint tint towards the right and the tide swells
        header = Image.new("RGBA", (w, HEADER_H * K))
        hd = ImageDraw.Draw(header)
        for x in range(w):
            hd.line([(x, 0), (x, HEADER_H * K)],
                    fill=mix(HEADER, (0xF1, 0xF8, 0xEA), (x / w) ** 2) + (255,))
        img.alpha_composite(header)
        draw_waves(img, (int(w * 0.48), 0, w, HEADER_H * K), ACCENT, (26, 18, 12))
        d.rectangle([0, HEADER_H * K, w, HEADER_H * K + K - 1], fill=(0xE1, 0xE5, 0xEA, 255))
        # a soft shadow under the package card, then the card
        cx0, cy0, cx1, cy1 = [v * K for v in CARD_BOX]
        shadow = Image.new("L", img.size, 0)
        ImageDraw.Draw(shadow).rounded_rectangle([cx0, cy0 + 2 * K, cx1, cy1 + 2 * K],
                                                 radius=8 * K, fill=40)
        shadow = shadow.filter(ImageFilter.GaussianBlur(3 * K))
        dark = Image.new("RGBA", img.size, (0x20, 0x28, 0x34, 0))
        dark.putalpha(shadow)
        img.alpha_composite(dark)
        d.rounded_rectangle([cx0, cy0, cx1, cy1], radius=8 * K, fill=CARD_BORDER + (255,))
        d.rounded_rectangle([cx0 + K, cy0 + K, cx1 - K, cy1 - K], radius=7 * K,
                            fill=CARD + (255,))
        # hairlines between the package rows
        for i in range(ROWS - 1):
            y = (ROW_TOP + ROW_PITCH * i + 18) * K
            d.rectangle([(26 - 4) * K, y, (594 + 4) * K, y + K - 1], fill=ROW_LINE + (255,))
        draw_logo(img, LOGO_AT, LOGO_SIZE)

    return bordered_window((MAIN_W, MAIN_H), 10, paint)


def prompt_background():
    def paint(img):
        w, h = img.size
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, w, h], fill=(255, 255, 255, 255))
        # brand strip along the top
        d.rectangle([0, 0, w, 4 * K], fill=ACCENT + (255,))
        d.rectangle([0, 4 * K, w, 5 * K], fill=mix(ACCENT, (255, 255, 255), 0.55) + (255,))
        draw_waves(img, (int(w * 0.55), 5 * K, w, 34 * K), ACCENT, (16, 11))
        # footer with the button
        d.rectangle([0, PROMPT_FOOTER * K, w, h], fill=BODY + (255,))
        d.rectangle([0, PROMPT_FOOTER * K, w, PROMPT_FOOTER * K + K - 1],
                    fill=(0xE1, 0xE5, 0xEA, 255))

    return bordered_window((PROMPT_W, PROMPT_H), 10, paint)


# ---------------------------------------------------------------- buttons

def pill_button(size, top, bottom, border, radius=6, shadow=True):
    w, h = size
    S = big(size)
    img = Image.new("RGBA", S, (0, 0, 0, 0))
    if shadow:
        sh = rounded_mask(S, (0, 1, w, h), radius)
        dark = Image.new("RGBA", S, (0x1C, 0x3A, 0x00, 0))
        dark.putalpha(sh.point(lambda v: v * 40 // 255))
        img.alpha_composite(dark)
    body_h = h - 1 if shadow else h
    outer = rounded_mask(S, (0, 0, w, body_h), radius)
    img.alpha_composite(layer(S, Image.new("RGB", S, border), outer))
    inner = rounded_mask(S, (1, 1, w - 1, body_h - 1), radius - 1)
    img.alpha_composite(layer(S, vertical_gradient(S, top, bottom), inner))
    # a thin highlight along the top edge
    hl = ImageChops.subtract(inner, rounded_mask(S, (1, 2, w - 1, body_h - 1), radius - 1))
    img.alpha_composite(layer(S, Image.new("RGB", S, mix(top, (255, 255, 255), 0.35)),
                              hl.point(lambda v: v * 150 // 255)))
    return shrink(img)


def primary_button_states(size):
    return {
        "n": pill_button(size, ACCENT_LIGHT, ACCENT, ACCENT_DARK),
        "o": pill_button(size, (0x7C, 0xD2, 0x26), ACCENT_LIGHT, ACCENT),
        "d": pill_button(size, ACCENT_DARK, (0x52, 0xA3, 0x02), (0x3A, 0x7D, 0x00), shadow=False),
        "un": pill_button(size, (0xE4, 0xE7, 0xEB), (0xD9, 0xDD, 0xE2), (0xC9, 0xCE, 0xD5),
                          shadow=False),
    }


def caption_button(size, glyph, face, ink):
    """A title-bar button: optional rounded face and a glyph ('hide' or 'close')."""
    w, h = size
    S = big(size)
    img = Image.new("RGBA", S, (0, 0, 0, 0))
    if face is not None:
        img.alpha_composite(layer(S, Image.new("RGB", S, face[:3]),
                                  rounded_mask(S, (0, 0, w, h), 5).point(
                                      lambda v: v * face[3] // 255)))
    d = ImageDraw.Draw(img)
    cx, cy = S[0] / 2, S[1] / 2
    r = 4.5 * K
    stroke = int(1.5 * K)
    col = ink + (255,)
    if glyph == "close":
        d.line([(cx - r, cy - r), (cx + r, cy + r)], fill=col, width=stroke)
        d.line([(cx - r, cy + r), (cx + r, cy - r)], fill=col, width=stroke)
    else:
        d.rectangle([cx - r, cy + 0.5 * K, cx + r, cy + 0.5 * K + stroke], fill=col)
    return shrink(img)


def caption_button_states(glyph):
    hover_face = (0xE8, 0x4A, 0x4F, 255) if glyph == "close" else (0xE6, 0xE9, 0xED, 255)
    press_face = (0xC7, 0x35, 0x3A, 255) if glyph == "close" else (0xD6, 0xDA, 0xDF, 255)
    hover_ink = (255, 255, 255) if glyph == "close" else (0x33, 0x38, 0x40)
    return {
        "n": caption_button(CAPTION_BTN, glyph, None, GLYPH),
        "o": caption_button(CAPTION_BTN, glyph, hover_face, hover_ink),
        "d": caption_button(CAPTION_BTN, glyph, press_face, hover_ink),
        "un": caption_button(CAPTION_BTN, glyph, None, (0xC4, 0xC9, 0xCF)),
    }


# ---------------------------------------------------------------- check box

def check_box(checked, fill, border, mark=(255, 255, 255)):
    s = CHECK_SIZE
    S = big((s, s))
    img = Image.new("RGBA", S, (0, 0, 0, 0))
    img.alpha_composite(layer(S, Image.new("RGB", S, border), rounded_mask(S, (0, 0, s, s), 4)))
    img.alpha_composite(layer(S, Image.new("RGB", S, fill),
                              rounded_mask(S, (1.5, 1.5, s - 1.5, s - 1.5), 3)))
    if checked:
        d = ImageDraw.Draw(img)
        pts = [(s * 0.26 * K, s * 0.52 * K), (s * 0.43 * K, s * 0.69 * K),
               (s * 0.75 * K, s * 0.33 * K)]
        d.line(pts, fill=mark + (255,), width=int(2.2 * K), joint="curve")
        for p in (pts[0], pts[2]):
            rr = 1.1 * K
            d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=mark + (255,))
    return shrink(img)


def check_box_states():
    # The factory shows the second file of each set on hover and the third while pressed.
    return {
        "restart_later_n": check_box(False, (255, 255, 255), (0xB3, 0xBB, 0xC5)),
        "restart_later_d": check_box(False, (255, 255, 255), ACCENT),
        "restart_later_o": check_box(False, (0xE7, 0xF4, 0xDA), ACCENT_DARK),
        "restart_later_un": check_box(False, (0xEE, 0xF0, 0xF2), (0xD6, 0xDA, 0xE0)),
        "restart_later_d_n": check_box(True, ACCENT, ACCENT_DARK),
        "restart_later_d_d": check_box(True, ACCENT_LIGHT, ACCENT),
        "restart_later_d_o": check_box(True, ACCENT_DARK, (0x3A, 0x7D, 0x00)),
        "restart_later_d_un": check_box(True, (0xCC, 0xD1, 0xD7), (0xC0, 0xC6, 0xCD)),
    }


# ---------------------------------------------------------------- progress bar

def progress_frame():
    S = big((FRAME_W, FRAME_H))
    img = Image.new("RGBA", S, (0, 0, 0, 0))
    box = (0, TRACK_TOP, FRAME_W, TRACK_TOP + TRACK_H)
    img.alpha_composite(layer(S, Image.new("RGB", S, (0xD3, 0xD8, 0xDF)),
                              rounded_mask(S, box, TRACK_H / 2)))
    inner = (1, TRACK_TOP + 1, FRAME_W - 1, TRACK_TOP + TRACK_H - 1)
    img.alpha_composite(layer(S, vertical_gradient(S, (0xE2, 0xE6, 0xEB), (0xF2, 0xF4, 0xF7)),
                              rounded_mask(S, inner, TRACK_H / 2 - 1)))
    return shrink(img)


def fill_strip(width, height):
    """The fill as one piece, in pixels at SCALE; the caps and the middle are cut from it."""
    S = (width * SS, height * SS)
    grad = vertical_gradient(S, (0x7A, 0xCC, 0x24), (0x4F, 0xA6, 0x00))
    # the accent colour sits in the middle rows
    mid = vertical_gradient(S, ACCENT_LIGHT, ACCENT)
    grad = Image.blend(grad, mid, 0.5)
    pill = Image.new("L", S, 0)
    ImageDraw.Draw(pill).rounded_rectangle([0, 0, S[0], S[1]], radius=S[1] / 2, fill=255)
    return shrink(layer(S, grad, pill))


def progress_pieces():
    # the middle lies between the caps' curves, so that it stretches evenly
    cap, middle_w, h = px(CAP_W), px(1), px(FILL_H)
    strip = fill_strip(2 * cap + middle_w, h)
    left = strip.crop((0, 0, cap, h))
    middle = strip.crop((cap, 0, cap + middle_w, h))
    right = strip.crop((cap + middle_w, 0, 2 * cap + middle_w, h))
    return left, middle, right


# ---------------------------------------------------------------- preview

def font(names, px):
    for n in names:
        for d in ("/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
                  "/usr/share/fonts/truetype/wqy"):
            p = os.path.join(d, n)
            if os.path.exists(p):
                return ImageFont.truetype(p, px)
    return ImageFont.load_default()


ARIAL_9 = ["LiberationSans-Regular.ttf"]
VERDANA = ["DejaVuSans.ttf"]


def text(img, at, s, fnt, colour):
    ImageDraw.Draw(img).text(at, s, font=fnt, fill=colour + (255,))


def compose_bar(frame, pieces, percent):
    left, middle, right = pieces
    available = frame.size[0] - left.size[0] - right.size[0] - 18
    mid = int(available * (percent * 0.01))
    bar = Image.new("RGBA", (left.size[0] + mid + right.size[0], left.size[1]), (0, 0, 0, 0))
    bar.paste(left, (0, 0))
    if mid > 0:
        bar.paste(middle.resize((mid, middle.size[1]), Image.NEAREST), (left.size[0], 0))
    bar.paste(right, (left.size[0] + mid, 0))
    return bar


def cut(img):
    """Magenta pixels become transparent, as the window region does."""
    out = img.convert("RGBA")
    px = out.load()
    for y in range(out.size[1]):
        for x in range(out.size[0]):
            if px[x, y][:3] == MAGENTA:
                px[x, y] = (0, 0, 0, 0)
    return out


def centred_caption(img, at, size, s, fnt, colour):
    d = ImageDraw.Draw(img)
    l, t, r, b = d.textbbox((0, 0), s, font=fnt)
    x = at[0] + (size[0] - (r - l)) // 2 - l
    y = at[1] + (size[1] - (b - t)) // 2 - t
    d.text((x, y), s, font=fnt, fill=colour + (255,))


def preview_main(skins):
    win = skins["background"].copy().convert("RGBA")
    arial = font(ARIAL_9, 12)
    title = font(VERDANA, 17)
    caption = font(VERDANA, 13)
    text(win, (90, 8), "Install Tidepoint Software", title, (0x39, 0x33, 0x31))
    rows = [("BRUX Tidepoint Launcher", "1.0", "Done"),
            ("BRUX Tidepoint Viewer", "1.0", "Installing"),
            ("BRUX Tidepoint Server", "1.0", "Not Installed")]
    rows += [("BRUX Tidepoint Package %d" % n, "1.0", "Not Installed") for n in range(4, ROWS + 1)]
    for i, row in enumerate(rows):
        for col, s in zip((26, 256, 486), row):
            text(win, (col, ROW_TOP + ROW_PITCH * i + 1), s, arial, (0x44, 0x44, 0x44))
    win.alpha_composite(skins["progress_bar_n"], PROGRESS_AT)
    win.alpha_composite(compose_bar(skins["progress_bar_n"], skins["pieces"], 33), FILL_AT)
    text(win, (PERCENT_AT[0], PERCENT_AT[1] + 1), "33%", arial, ACCENT)
    win.alpha_composite(skins["hide_n"], HIDE_AT)
    win.alpha_composite(skins["x_n"], CLOSE_AT)
    win.alpha_composite(skins["button_un"], INSTALL_AT)
    centred_caption(win, INSTALL_AT, INSTALL_SIZE, "Install", caption, (0x47, 0x47, 0x47))
    return cut(win)


def preview_prompt(skins):
    win = skins["dialog_background"].copy().convert("RGBA")
    arial = font(ARIAL_9, 12)
    caption = font(VERDANA, 13)
    text(win, (26, 40), "Install Sucessful! Computer will be restart now.", arial,
         (0x44, 0x44, 0x44))
    win.alpha_composite(skins["restart_later_d_n"], CHECK_AT)
    text(win, (56, 109), "Restart later.", arial, (0x44, 0x44, 0x44))
    win.alpha_composite(skins["dialog_button_n"], OK_AT)
    centred_caption(win, OK_AT, OK_SIZE, "OK", caption, (255, 255, 255))
    return cut(win)


def drop_shadow(img, radius=10, alpha=70):
    a = img.getchannel("A")
    pad = radius * 3
    sh = Image.new("L", (img.size[0] + 2 * pad, img.size[1] + 2 * pad), 0)
    sh.paste(a.point(lambda v: alpha if v else 0), (pad, pad + 4))
    return sh.filter(ImageFilter.GaussianBlur(radius)), pad


def preview(skins):
    main = preview_main(skins)
    prompt = preview_prompt(skins)
    W, H = 1250, 464
    desk = vertical_gradient((W, H), (0x3D, 0x6E, 0x8F), (0x1F, 0x3D, 0x55)).convert("RGBA")
    for img, at in ((main, (40, 45)), (prompt, (722, 132))):
        sh, pad = drop_shadow(img)
        black = Image.new("RGBA", sh.size, (0, 0, 0, 0))
        black.putalpha(sh)
        desk.alpha_composite(black, (at[0] - pad, at[1] - pad))
        desk.alpha_composite(img, at)
    return desk.convert("RGB")


# ---------------------------------------------------------------- main

def render(percent=100):
    """Every skin image at a scale by its path under Resource, and the named pieces for the
    preview."""
    set_scale(percent)
    files, skins = {}, {}

    def put(img, key, *parts):
        skins[key] = img
        files[os.path.join(*parts[:-1], scaled_name(parts[-1], percent))] = img

    put(main_background(), "background", "Background", "background.png")
    for state, img in primary_button_states(INSTALL_SIZE).items():
        put(img, "button_" + state, "Button", "button_%s.png" % state)
    for glyph, prefix in (("close", "x"), ("hide", "hide")):
        for state, img in caption_button_states(glyph).items():
            put(img, "%s_%s" % (prefix, state), "Button", "%s_%s.png" % (prefix, state))
    put(progress_frame(), "progress_bar_n", "Progress Bar", "progress_bar_n.png")
    skins["pieces"] = progress_pieces()
    for name, img in zip(("left", "middle", "right"), skins["pieces"]):
        files[os.path.join("Progress Bar", scaled_name("progress_%s_n.png" % name, percent))] = img
    put(prompt_background(), "dialog_background", "Dialog", "Background", "background.png")
    for state, img in primary_button_states(OK_SIZE).items():
        put(img, "dialog_button_" + state, "Dialog", "Button", "button_%s.png" % state)
    for name, img in check_box_states().items():
        put(img, name, "Dialog", "Button", name + ".png")
    set_scale(100)
    return files, skins


def render_all():
    """Every skin image at 100 % and at each of SCALES, and the 100 % pieces for the preview."""
    files, skins = render()
    for percent in SCALES:
        files.update(render(percent)[0])
    return files, skins


def percent_of(rel):
    """The scale a file under Resource is drawn at, and its 100 % name."""
    stem, ext = os.path.splitext(rel)
    head, at, scale = stem.rpartition("@")
    if at and scale.isdigit():
        return int(scale), head + ext
    return 100, rel


def problems(files):
    """What is wrong with the images, as the installer's windows would show it."""
    found = []
    for rel, img in sorted(files.items()):
        if img.mode != "RGBA":
            found.append("%s: mode %s, not RGBA" % (rel, img.mode))
            continue
        px = img.load()
        w, h = img.size
        if percent_of(rel)[1].endswith(os.path.join("Background", "background.png")):
            for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                if px[x, y] != MAGENTA + (255,):
                    found.append("%s: corner (%d, %d) is not the key colour" % (rel, x, y))
            for y in range(h):
                for x in range(w):
                    r, g, b, a = px[x, y]
                    if a != 255:
                        found.append("%s: background pixel (%d, %d) not opaque" % (rel, x, y))
                        break
                    near = abs(r - 255) + g + abs(b - 255)
                    if 0 < near < 60:
                        found.append("%s: (%d, %d) is nearly the key colour" % (rel, x, y))
                        break
            if px[w // 2, h // 2][:3] == MAGENTA:
                found.append("%s: centre is cut out" % rel)
        else:
            for y in range(h):
                for x in range(w):
                    if px[x, y][3] == 0 and px[x, y][:3] != (0, 0, 0):
                        found.append("%s: (%d, %d) transparent with colour" % (rel, x, y))
                        break
    return found


def scale_problems(files):
    """Every scaled picture is its 100 % picture's size times its scale."""
    found = []
    for rel, img in sorted(files.items()):
        percent, base = percent_of(rel)
        if percent == 100:
            continue
        w, h = files[base].size
        want = ((w * percent + 50) // 100, (h * percent + 50) // 100)
        if img.size != want:
            found.append("%s: %dx%d, not %dx%d (%s at %d %%)" % (rel, img.size[0], img.size[1],
                                                                 want[0], want[1], base, percent))
    return found


def fit_problems(files):
    """Every control lies inside its window at the place the windows put it (at 100 %)."""
    def size(*parts):
        return files[os.path.join(*parts)].size

    main = size("Background", "background.png")
    prompt = size("Dialog", "Background", "background.png")
    frame = size("Progress Bar", "progress_bar_n.png")
    cap = size("Progress Bar", "progress_left_n.png")
    places = [
        ("Install", main, INSTALL_AT, size("Button", "button_n.png")),
        ("Close", main, CLOSE_AT, size("Button", "x_n.png")),
        ("Hide", main, HIDE_AT, size("Button", "hide_n.png")),
        ("progress frame", main, PROGRESS_AT, frame),
        ("full progress fill", main, FILL_AT, (frame[0] - 18, cap[1])),
        ("OK", prompt, OK_AT, size("Dialog", "Button", "button_n.png")),
        ("check box", prompt, CHECK_AT, size("Dialog", "Button", "restart_later_n.png")),
    ]
    found = []
    for name, window, at, sz in places:
        if at[0] + sz[0] > window[0] or at[1] + sz[1] > window[1]:
            found.append("%s at %s, %dx%d, leaves the %dx%d window" % (name, at, sz[0], sz[1],
                                                                       window[0], window[1]))
    # every package row (text about 15 high) lies inside the list's card, above the progress bar
    last_row_bottom = ROW_TOP + ROW_PITCH * (ROWS - 1) + 15
    if last_row_bottom > CARD_BOX[3] - 4:
        found.append("row %d ends at %d, below the list's card (%d)" % (ROWS, last_row_bottom,
                                                                      CARD_BOX[3]))
    if CARD_BOX[3] + 2 > PROGRESS_AT[1]:
        found.append("the list's card reaches the progress bar")
    if size("Button", "hide_n.png")[0] > CLOSE_AT[0] - HIDE_AT[0]:
        found.append("Hide overlaps Close")
    heights = {size("Progress Bar", "progress_%s_n.png" % n)[1] for n in ("left", "middle", "right")}
    if len(heights) != 1:
        found.append("progress pieces differ in height")
    return found


def check(files):
    """Compares the committed images with what this script draws now."""
    found = problems(files) + fit_problems(files) + scale_problems(files)
    for rel, img in sorted(files.items()):
        path = os.path.join(OUT, rel)
        if not os.path.exists(path):
            found.append("%s: missing; run make_skins.py" % rel)
            continue
        disk = Image.open(path)
        if disk.mode != img.mode or disk.size != img.size or disk.tobytes() != img.tobytes():
            found.append("%s: differs from the script's output; run make_skins.py" % rel)
    # a picture under Resource that the script does not draw
    for here, _, names in os.walk(OUT):
        for name in names:
            rel = os.path.relpath(os.path.join(here, name), OUT)
            if rel not in files:
                found.append("%s: not drawn by the script; remove it or run make_skins.py" % rel)
    for line in found:
        print(line)
    return 1 if found else 0


def main(argv):
    files, skins = render_all()
    if "--check" in argv:
        return check(files)
    found = problems(files) + fit_problems(files) + scale_problems(files)
    for line in found:
        print(line)
    for rel, img in files.items():
        save(img, rel)
    preview(skins).save(os.path.join(HERE, "preview.png"), "PNG", optimize=True)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
