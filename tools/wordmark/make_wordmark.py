#!/usr/bin/python3
# Draws the maker's wordmark from IBM Plex Sans Medium outlines (OFL) into
# resources/brenmoor_wordmark.svg: white letters and one green mark.
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen

font = TTFont(sys.argv[1])
glyphs = font.getGlyphSet()
cmap = font.getBestCmap()
text = "BRENMOOR"
tracking = 60
advance = sum(glyphs[cmap[ord(c)]].width for c in text) + tracking * (len(text) - 1)
scale = 430.0 / advance
pen = SVGPathPen(glyphs)
x = 0.0
for c in text:
    g = glyphs[cmap[ord(c)]]
    g.draw(TransformPen(pen, (scale, 0, 0, -scale, x * scale, 0)))
    x += g.width + tracking
capHeight = font["OS/2"].sCapHeight * scale
svg = f'''<svg xmlns="http://www.w3.org/2000/svg" width="920" height="175" viewBox="-10 -130 480 175">
  <path fill="#ffffff" d="{pen.getCommands()}"/>
  <rect fill="#20ea73" x="440" y="{-capHeight:.1f}" width="16" height="16" rx="3"/>
</svg>
'''
open(sys.argv[2], "w").write(svg)
