#!/usr/bin/env bash
# Draws the Korvane badge and writes the window icon and the installer icons beside this script.
# Needs ImageMagick's convert and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A white disc with a thin dark rim carrying a bold K, drawn large and box-averaged down: smooth edges, nothing outside the disc.
ink='#1d232b'
convert -size 1024x1024 xc:none \
  -fill white -stroke "$ink" -strokewidth 36 -draw 'circle 512,512 512,18' -stroke none \
  -fill "$ink" \
  -draw 'rectangle 318,256 458,768' \
  -draw 'polygon 440,520 650,256 820,256 560,578' \
  -draw 'polygon 500,540 610,440 830,768 660,768' \
  "$work/badge.png"

for size in 16 32 48 64 128 256 512 1024; do
  convert "$work/badge.png" -filter Box -resize "${size}x${size}" -strip PNG32:"$work/$size.png"
done
cp "$work/32.png" 32x32.png
cp "$work/128.png" 128x128.png
convert "$work/16.png" "$work/32.png" "$work/48.png" "$work/256.png" icon.ico

# ICNS: a big-endian container of PNG images, one per type code.
python3 - "$work" icon.icns <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
types = [("icp4", 16), ("icp5", 32), ("icp6", 64), ("ic07", 128), ("ic08", 256), ("ic09", 512), ("ic10", 1024)]
chunks = b""
for code, size in types:
    data = open(f"{work}/{size}.png", "rb").read()
    chunks += code.encode() + struct.pack(">I", len(data) + 8) + data
with open(out, "wb") as f:
    f.write(b"icns" + struct.pack(">I", len(chunks) + 8) + chunks)
PY
