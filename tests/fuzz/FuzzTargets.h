#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The loaders and writers that take files other programs wrote, each as a function
// of one input. The same functions are run by libFuzzer (the fuzz build, clang) and
// replayed over the seed corpus and the regression files by the ordinary test
// suite. A function returns normally for any input, refused or not; a fault ends it
// through a sanitizer report or a failed check (abort).
namespace fuzz {

struct Target {
    const char* name;  // also the folder of its corpus and regressions
    int (*run)(const uint8_t* data, size_t size);
};

// JPEG data: header, then decoding at full and at half scale.
int jpeg(const uint8_t* data, size_t size);
// A bitmap file read as the program reads pictures.
int bmp(const uint8_t* data, size_t size);
// A PNG, GIF, WebP or TIFF file read as the program reads pictures: the same bytes
// as each of the four kinds.
int picture(const uint8_t* data, size_t size);
// A page-document file: loaded, saved and reloaded to the same lines.
int pageDocument(const uint8_t* data, size_t size);
// User text written into the page: plain ASCII that cannot break a line or an
// attribute, and one AREA line that stays one line through a save.
int pageText(const uint8_t* data, size_t size);
// A skin file: read, written back as the mini browser keeps it, read again to the
// same pixels.
int skin(const uint8_t* data, size_t size);

// A project file read as "Open Existing Project" reads it; the lines it gives are
// written back and read again unchanged.
int projectFile(const uint8_t* data, size_t size);
// One AREA line read back (and a page of such lines searched for its areas); an
// area read and written again is stable from then on.
int areaLineParser(const uint8_t* data, size_t size);

// One line read as an AREA line in any form HTML accepts; an area read is written
// by the writer and read back as the same area, written the same way from then on.
int htmlAreaLine(const uint8_t* data, size_t size);
// A web page read for its image map as "Import Web Page…" reads it: refused with a
// message, or giving areas that read back as areas and whose lines stay stable.
int webPage(const uint8_t* data, size_t size);

// The lines of a page's image map written for another site's page: the SVG is
// well-formed XML with no script, no event attribute and no id but its own, and the
// HTML snippet is ASCII and holds the map's areas and nothing of the input outside
// its AREA lines.
int mapOutputs(const uint8_t* data, size_t size);

// Every target.
const std::vector<Target>& targets();

}  // namespace fuzz
