#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets (corpus/<target>/) from small
# pictures made by ImageMagick's convert and libjpeg-turbo's cjpeg, plus a few
# hand-made files. The seeds are committed; run this only to make them again.
# Regression files (regressions/<target>/) are kept by hand: every input that ever
# made a target crash, hang or run out of memory.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf corpus
mkdir -p corpus/{jpeg,bmp,picture,page_document,page_text,skin,html_area_line,web_page,map_outputs}

convert -size 33x17 gradient:'#f80-#08f' -attenuate 0.3 +noise Uniform "$work/pic.ppm"
convert -size 16x16 plasma:fractal -seed 7 "$work/small.ppm" 2>/dev/null ||
  convert -size 16x16 gradient:red-blue "$work/small.ppm"
convert -size 17x9 gradient:white-black "$work/odd.ppm"
printf '0: 0 0 0 0;\n0: 1 63 0 0;\n' >"$work/dcac.scans"

j=corpus/jpeg
cjpeg -quality 75 -outfile $j/baseline.jpg "$work/pic.ppm"
cjpeg -quality 100 -outfile $j/quality100.jpg "$work/small.ppm"
cjpeg -grayscale -outfile $j/grey.jpg "$work/pic.ppm"
cjpeg -progressive -outfile $j/progressive.jpg "$work/pic.ppm"
cjpeg -grayscale -optimize -scans "$work/dcac.scans" -outfile $j/dc-ac-scans.jpg "$work/pic.ppm"
cjpeg -arithmetic -outfile $j/arithmetic.jpg "$work/pic.ppm"
cjpeg -progressive -arithmetic -outfile $j/progressive-arithmetic.jpg "$work/small.ppm"
cjpeg -sample 1x1 -outfile $j/sample444.jpg "$work/pic.ppm"
cjpeg -sample 2x1 -restart 1B -outfile $j/sample422-restart.jpg "$work/pic.ppm"
cjpeg -optimize -outfile $j/odd-size.jpg "$work/odd.ppm"
convert "$work/small.ppm" -colorspace CMYK -quality 80 $j/cmyk.jpg
head -c 500 $j/baseline.jpg >$j/truncated.jpg

b=corpus/bmp
convert "$work/pic.ppm" -type bilevel BMP3:$b/bits1.bmp
convert "$work/pic.ppm" -colors 16 -type palette BMP3:$b/bits4.bmp
convert "$work/pic.ppm" -type palette -compress None BMP3:$b/bits8.bmp
convert "$work/pic.ppm" -type palette -compress RLE BMP3:$b/rle8.bmp
convert "$work/pic.ppm" -define bmp:subtype=RGB565 BMP:$b/bits16.bmp
convert "$work/pic.ppm" -type truecolor BMP3:$b/bits24.bmp
convert "$work/pic.ppm" -alpha on -type truecoloralpha BMP:$b/bits32.bmp
convert "$work/odd.ppm" -type truecolor BMP2:$b/os2-header.bmp
cp $b/bits24.bmp $b/bits1.bmp corpus/skin/

g=corpus/picture
convert "$work/pic.ppm" PNG24:$g/rgb.png
convert "$work/small.ppm" -alpha on -channel A -evaluate set 50% +channel PNG32:$g/rgba.png
convert "$work/odd.ppm" -depth 16 PNG48:$g/rgb16.png
convert "$work/pic.ppm" PNG8:$g/palette.png
convert "$work/odd.ppm" -type bilevel $g/bilevel.png
convert "$work/small.ppm" -interlace PNG $g/interlaced.png
convert "$work/pic.ppm" $g/plain.gif
convert -size 8x6 xc:none -fill blue -draw 'point 3,2' -size 5x4 xc:red $g/transparent-two-frames.gif
convert "$work/small.ppm" -interlace GIF $g/interlaced.gif
convert "$work/pic.ppm" -quality 60 $g/lossy.webp
convert "$work/small.ppm" -define webp:lossless=true $g/lossless.webp
convert "$work/small.ppm" -alpha on -channel A -evaluate set 40% +channel -quality 60 $g/alpha.webp
convert "$work/pic.ppm" -compress None $g/plain.tif
convert "$work/small.ppm" -compress LZW $g/lzw.tif
convert "$work/odd.ppm" -compress Zip $g/zip.tif
convert "$work/odd.ppm" -type bilevel -compress Group4 $g/group4.tif
convert "$work/small.ppm" -define tiff:tile-geometry=16x16 $g/tiled.tif
convert "$work/odd.ppm" "$work/small.ppm" -compress RLE $g/two-pages.tif

p=corpus/page_document
printf '<HTML><HEAD>\r\n<TITLE>\r\nBlank\r\n</TITLE>\r\n</HEAD>\r\n<! area tags >\r\n\r\n</HTML>\r\n' >$p/crlf.iicr
printf 'one\ntwo\r\rthree\r\n\n' >$p/mixed-breaks.iicr
printf 'caf\xe9 \xa9\r\n\xff\xfe\x00 raw\r\nno break at the end' >$p/bytes.iicr
: >$p/empty.iicr

t=corpus/page_text
printf 'Fish & chips &amp; <b>"peas"</b>' >$t/markup.txt
printf 'Caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac' >$t/utf8.txt
printf 'http://example.com/a?b=1&c=2#x' >$t/url.txt
printf '10,10,60,10,35,50\r\nline\n' >$t/points-breaks.txt
printf '\xff\xfe\xc3 &#233; &#xE9; &copy &#; &' >$t/broken.txt

a=corpus/html_area_line
mkdir -p $a
printf '<area shape="rect" coords="10,20,30,40" href="a.html" alt="A">' >$a/lower-case.txt
printf "<AREA HREF='b.html' COORDS='50 50 20' SHAPE=circ title=\"T\" class=x>" >$a/single-quotes-extra.txt
printf '<area shape=polygon coords=1,1;9,1 5,9,7 nohref alt=Caf&eacute;&#x263A;>' >$a/unquoted-references.txt
printf '  <area shape=default href=all.html /> <!-- c -->' >$a/default-comment.txt
printf '<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="x" TARGET="_self" title="t" >' >$a/writer-extra.txt
printf '<area coords="1,2,3,4"><area coords="5,6,7,8"><b>x</b>' >$a/two-tags.txt

m=corpus/map_outputs
printf '<AREA SHAPE="RECT" ALT="Front" COORDS="100,80,200,160" HREF="#front" TARGET="_self" >\r\n<AREA SHAPE="CIRCLE" ALT="Tom &amp; &copy;" COORDS="150,120,40" HREF="b.html" TARGET="_self" >\r\n<AREA SHAPE="POLY" ALT="P" COORDS=150,100,250,100,250,190 HREF="c" TARGET="_self" >\r\n' >$m/overlapping.txt
printf '<area shape=rect coords=0,0,9,9 href=" JaVa&#x09;Script:x" alt="</title><script>">\n<area shape=default href=all.html alt="\x01\xe9">\n<area coords="1,1,5,5" nohref onclick="x" target="x&quot; onload=&quot;y">\n' >$m/hostile.txt

w=corpus/web_page
mkdir -p $w
printf '<!DOCTYPE html>\n<html><head><title> Shop </title><meta name=author content="Ann">\n<meta name="Description" content="d"><meta name=keywords content="k"><base href="pics/"></head>\n<body><img src="shop.png" usemap="#shop"><map name="shop">\n<area shape="rect" coords="0,0,100,50" href="a.html" alt="A" title="First">\n<div><area shape=circle coords=200,100,30 href=b.html></div>\n<area shape="default" href="all.html"><area shape="poly" coords="1,2,3" href="bad">\n<area shape=poly coords="10,10 60,10 35,50" nohref>\n</map></body></html>\n' >$w/shop.html
printf '<map id=m><area coords=1,1,2,2 href=x></map><img src=file:///tmp/p.jpg usemap=#m><img src=a.png usemap=#M>' >$w/map-first.html
printf '<meta charset="windows-1252"><title>Caf\xe9</title><img src=a.jpg usemap=#m><map name=m><area coords=1,1,5,5 alt="\xe8"></map>' >$w/windows-1252.html
printf '<img src="https://example.org/p.png" usemap="#m"><template><map name=m></map></template><table><map name=m><area coords=1,1,5,5></table>' >$w/web-template-table.html
printf '\x00\xff<\x01img usemap=#\x00 src=>\xfe<map name=\x00>' >$w/binary.html
