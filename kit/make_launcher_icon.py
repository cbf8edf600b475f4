#!/usr/bin/python3
"""Draws the launcher's icon (a list with a start arrow on a rounded tile) into
packages/Launcher/Resource/TidepointLauncher.ico."""
import os
from PIL import Image, ImageDraw


def tile(size):
    s = 4
    big = size * s
    im = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, big - 1, big - 1], radius=big // 5, fill=(14, 116, 120, 255))
    # three list rows
    for i in range(3):
        y = big * (0.24 + 0.2 * i)
        d.rounded_rectangle([big * 0.16, y, big * 0.52, y + big * 0.1], radius=big // 40,
                            fill=(255, 255, 255, 255))
    # start arrow
    d.polygon([(big * 0.6, big * 0.26), (big * 0.86, big * 0.5), (big * 0.6, big * 0.74)],
              fill=(255, 208, 64, 255))
    return im.resize((size, size), Image.LANCZOS)


here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "packages", "Launcher", "Resource", "TidepointLauncher.ico")
sizes = [16, 24, 32, 48, 256]
tile(256).save(out, format="ICO", sizes=[(s, s) for s in sizes])
