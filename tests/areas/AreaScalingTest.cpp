/*
 * Runs a table of area lines through scaleAreaLines and compares the text that comes back. For
 * each case a new page is filled by initmemo, given one area line below its marker and scaled from
 * one picture size to another. The area line is then found again by its HREF and compared byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "areas/AreaScaling.h"
#include "areas/AreaTag.h"
#include "document/PageDocument.h"
#include "document/PageTemplate.h"

namespace {

struct ScalingCase {
    const char* name;
    QByteArray line;
    QSize from;
    QSize to;
    QByteArray expected;
};

}  // namespace

// Areas follow their picture from one size to another: coordinates scaled and
// rounded to whole pixels, kept on the new picture; what is no area of ours stays.
TEST(AreaScaling, AreasFollowTheirPictureToANewSize) {
    // Halving turns 301 into 150.5, written as 151, and 439 into 219.5, written as 220. In the
    // polygon, 900 halves to 450 and is pulled back to 440, so a coordinate may equal the new
    // width. The uneven case scales each axis by its own ratio: 1000 becomes 440 while 300 becomes
    // 220.
    const ScalingCase cases[] = {
        {"rectangle halved",
         R"(<AREA SHAPE="RECT" ALT="a" COORDS="10,20,301,150" HREF="r.html" TARGET="_self" >)",
         {880, 440},
         {440, 220},
         R"(<AREA SHAPE="RECT" ALT="a" COORDS="5,10,151,75" HREF="r.html" TARGET="_self" >)"},
        {"rectangle squeezed unevenly",
         R"(<AREA SHAPE="RECT" COORDS="0,0,1000,300" HREF="r.html" TARGET="_self" >)",
         {1000, 300},
         {440, 220},
         R"(<AREA SHAPE="RECT" COORDS="0,0,440,220" HREF="r.html" TARGET="_self" >)"},
        {"circle",
         R"(<AREA SHAPE="CIRCLE" COORDS="100,100,40" HREF="c.html" TARGET="_self" >)",
         {880, 440},
         {440, 220},
         R"(<AREA SHAPE="CIRCLE" COORDS="50,50,20" HREF="c.html" TARGET="_self" >)"},
        {"polygon kept on the picture",
         R"(<AREA SHAPE="POLY" COORDS="0,0,900,10,450,439" HREF="p.html" TARGET="_self" >)",
         {880, 440},
         {440, 220},
         R"(<AREA SHAPE="POLY" COORDS=0,0,440,5,225,220 HREF="p.html" TARGET="_self" >)"},
        {"whole picture stays",
         R"(<AREA SHAPE="DEFAULT" HREF="d.html" >)",
         {880, 440},
         {440, 220},
         R"(<AREA SHAPE="DEFAULT" HREF="d.html" >)"},
        {"same size",
         R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="r.html" TARGET="_self" >)",
         {440, 220},
         {440, 220},
         R"(<AREA SHAPE="RECT" COORDS="1,2,3,4" HREF="r.html" TARGET="_self" >)"},
    };
    for (const ScalingCase& c : cases) {
        PageDocument page;
        initmemo(page);
        insertBelowAreaMarkers(page, c.line);
        const QList<QByteArray> before = page.lines();
        scaleAreaLines(page, c.from, c.to);
        const qsizetype at = page.indexOfContaining("HREF=");
        ASSERT_GE(at, 0) << c.name;
        EXPECT_EQ(page.line(at).toStdString(), c.expected.toStdString()) << c.name;
        // Scaling rewrites the line in place, so the page neither gains nor loses lines.
        EXPECT_EQ(page.count(), before.size()) << c.name;
    }
}
