#!/usr/bin/python3
"""Draws the installer's icon (a tide wave in a rounded tile) into app/TidepointSetup.ico."""
import sys
from PIL import Image, ImageDraw

def tile(size):
    s = 4
    big = size * s
    im = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    r = big // 5
    d.rounded_rectangle([0, 0, big - 1, big - 1], radius=r, fill=(18, 96, 168, 255))
    # two waves
    for k, col in ((0, (88, 181, 2, 255)), (1, (255, 255, 255, 255))):
        y0 = big * (0.52 + 0.16 * k)
        pts = []
        n = 64
        import math
        for i in range(n + 1):
            x = big * i / n
            y = y0 - big * 0.08 * math.sin(math.pi * 2 * i / n + k * 1.3)
            pts.append((x, y))
        pts += [(big, big), (0, big)]
        mask = Image.new("L", (big, big), 0)
        ImageDraw.Draw(mask).polygon(pts, fill=255)
        clip = Image.new("L", (big, big), 0)
        ImageDraw.Draw(clip).rounded_rectangle([0, 0, big - 1, big - 1], radius=r, fill=255)
        from PIL import ImageChops
        mask = ImageChops.multiply(mask, clip)
        layer = Image.new("RGBA", (big, big), col)
        im.paste(layer, (0, 0), mask)
    return im.resize((size, size), Image.LANCZOS)

out = sys.argv[1] if len(sys.argv) > 1 else "app/TidepointSetup.ico"
base = tile(256)
base.save(out, sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])
