#!/usr/bin/python3
"""Writes orientation-1.jpg ... orientation-8.jpg: one upright 32 x 16 picture (red top left,
green top right, blue bottom left, white bottom right) stored the way a camera held in each
of the eight EXIF orientations stores it, with that orientation in its EXIF block. Run with
Debian's Python and python3-pil: /usr/bin/python3 tests/host/images/make_orientation_fixtures.py
"""
from pathlib import Path

from PIL import Image, ImageOps

WIDTH, HEIGHT = 32, 16
QUADRANTS = ((255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255))
ORIENTATION_TAG = 0x0112

# How each orientation's stored pixels come from the upright picture: the inverse of what a
# viewer applies to show them (PIL rotates counter-clockwise).
STORED = {
    1: None,
    2: Image.Transpose.FLIP_LEFT_RIGHT,
    3: Image.Transpose.ROTATE_180,
    4: Image.Transpose.FLIP_TOP_BOTTOM,
    5: Image.Transpose.TRANSPOSE,
    6: Image.Transpose.ROTATE_90,
    7: Image.Transpose.TRANSVERSE,
    8: Image.Transpose.ROTATE_270,
}


def upright() -> Image.Image:
    image = Image.new("RGB", (WIDTH, HEIGHT))
    half_w, half_h = WIDTH // 2, HEIGHT // 2
    for index, colour in enumerate(QUADRANTS):
        left, top = (index % 2) * half_w, (index // 2) * half_h
        image.paste(colour, (left, top, left + half_w, top + half_h))
    return image


def main() -> None:
    folder = Path(__file__).resolve().parent
    picture = upright()
    for orientation, transpose in STORED.items():
        stored = picture if transpose is None else picture.transpose(transpose)
        exif = Image.Exif()
        exif[ORIENTATION_TAG] = orientation
        target = folder / f"orientation-{orientation}.jpg"
        stored.save(target, "JPEG", quality=100, subsampling=0, exif=exif.tobytes())
        # A viewer that honours the tag shows the upright picture again.
        shown = ImageOps.exif_transpose(Image.open(target)).convert("RGB")
        assert shown.size == picture.size, (orientation, shown.size)
        for x, y in ((8, 4), (24, 4), (8, 12), (24, 12)):
            got, want = shown.getpixel((x, y)), picture.getpixel((x, y))
            assert all(abs(a - b) <= 8 for a, b in zip(got, want)), (orientation, x, y, got)


if __name__ == "__main__":
    main()
