#!/usr/bin/env python3
"""Stores a picture file in a layout file's Picture.Data block.

The data takes the shape the picture loader reads: a length byte and the graphic
class name, the file's length as 32-bit little endian, then the file itself.

usage: layout_picture.py LAYOUT PICTURE [CLASS]   (CLASS defaults to TJPEGImage)
"""
import re
import struct
import sys


def picture_data(picture: bytes, graphic_class: str) -> bytes:
    name = graphic_class.encode("ascii")
    return bytes([len(name)]) + name + struct.pack("<I", len(picture)) + picture


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    layout_path, picture_path = sys.argv[1], sys.argv[2]
    graphic_class = sys.argv[3] if len(sys.argv) == 4 else "TJPEGImage"
    with open(picture_path, "rb") as f:
        data = picture_data(f.read(), graphic_class)
    with open(layout_path, "r", encoding="latin-1", newline="") as f:
        text = f.read()
    match = re.search(r"^( *)Picture\.Data = \{[^}]*\}", text, re.M)
    if not match:
        print(f"{layout_path}: no Picture.Data block", file=sys.stderr)
        return 1
    indent = match.group(1) + "  "
    hexed = data.hex().upper()
    lines = [indent + hexed[i:i + 64] for i in range(0, len(hexed), 64)]
    block = match.group(1) + "Picture.Data = {\n" + "\n".join(lines) + "}"
    text = text[:match.start()] + block + text[match.end():]
    with open(layout_path, "w", encoding="latin-1", newline="") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
