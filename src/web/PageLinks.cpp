/*
 * Turns the links of a rendered page into rectangles on its captured picture. The text from
 * script() runs in the page and yields JSON, which read() parses and scales to the control's
 * pixels. Then oneToOne() or stretched() carries the rectangles into the bitmap through mapped(),
 * with the geometry PageCapture uses for the pixels, so the choice must match the kind of capture
 * or the areas miss their links. The results can go through halved() for a half-size picture, and
 * areaFields() converts one for the area writer.
 */
#include "web/PageLinks.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "areas/AreaTag.h"
#include "document/HtmlAllowList.h"
#include "web/PageCapture.h"

namespace PageLinks {

namespace {

// Rectangles smaller than this either way are too small to click.
constexpr int kSmallest = 4;

// Each link (a[href], area[href]) that is rendered: its address, its text (or title,
// or the alt text of an image in it) and its boxes in the viewport: one per line for a
// text link, one round everything for a link holding an image or a block. An area
// of an image map has no box of its own: its shape's bounding box on the image is used.
const char kScript[] = R"JS(
(() => {
  const boxes = (e) => {
    if (e.localName !== 'area') {
      const own = Array.from(e.getClientRects());
      // Images or blocks inside a link reach beyond its line boxes: one box holds all.
      const inner = Array.from(e.querySelectorAll('*')).filter((d) =>
          /^(img|svg|video|canvas|picture|object|input|button)$/.test(d.localName) ||
          !/^(inline|contents|none)$/.test(getComputedStyle(d).display));
      if (inner.length === 0) return own.map((r) => [r.left, r.top, r.width, r.height]);
      const all = own.concat(inner.map((d) => d.getBoundingClientRect())).filter((r) => r.width && r.height);
      if (all.length === 0) return [];
      const x = Math.min(...all.map((r) => r.left)), y = Math.min(...all.map((r) => r.top));
      return [[x, y, Math.max(...all.map((r) => r.right)) - x, Math.max(...all.map((r) => r.bottom)) - y]];
    }
    const map = e.closest('map');
    if (!map || !map.name) return [];
    const img = document.querySelector('img[usemap="#' + CSS.escape(map.name) + '"]');
    if (!img) return [];
    const c = (e.getAttribute('coords') || '').split(/[\s,]+/).filter((s) => s !== '').map(Number);
    const at = img.getBoundingClientRect();
    const shape = (e.getAttribute('shape') || 'rect').toLowerCase();
    if (shape === 'default') return [[at.left, at.top, at.width, at.height]];
    if (shape.startsWith('circ') && c.length >= 3)
      return [[at.left + c[0] - c[2], at.top + c[1] - c[2], 2 * c[2], 2 * c[2]]];
    if (shape.startsWith('poly') && c.length >= 4) {
      const xs = c.filter((v, i) => i % 2 === 0), ys = c.filter((v, i) => i % 2 === 1);
      const x = Math.min(...xs), y = Math.min(...ys);
      return [[at.left + x, at.top + y, Math.max(...xs) - x, Math.max(...ys) - y]];
    }
    if (c.length >= 4)
      return [[at.left + Math.min(c[0], c[2]), at.top + Math.min(c[1], c[3]),
               Math.abs(c[2] - c[0]), Math.abs(c[3] - c[1])]];
    return [];
  };
  const text = (e) => {
    const own = e.localName === 'area' ? e.getAttribute('alt') : e.innerText;
    if (own && own.trim()) return own;
    if (e.title && e.title.trim()) return e.title;
    const img = e.querySelector && e.querySelector('img[alt]');
    return img ? img.getAttribute('alt') : '';
  };
  const links = [];
  for (const e of document.querySelectorAll('a[href], area[href]')) {
    if (typeof e.href !== 'string') continue;
    if (e.localName === 'a' && getComputedStyle(e).visibility !== 'visible') continue;
    links.push({url: e.href, text: text(e) || '', rects: boxes(e)});
  }
  // The element whose client size is the viewport's without scroll bars.
  const root = document.compatMode === 'BackCompat' && document.body ? document.body : document.documentElement;
  return JSON.stringify({ratio: devicePixelRatio, width: root.clientWidth, height: root.clientHeight,
                         links: links});
})()
)JS";

Link linkFrom(const QJsonObject& object, qreal scale) {
    Link link;
    link.url = object.value(QLatin1String("url")).toString().trimmed();
    link.text = object.value(QLatin1String("text")).toString().simplified();
    for (const QJsonValue& value : object.value(QLatin1String("rects")).toArray()) {
        const QJsonArray r = value.toArray();
        // A number the script could not work out (NaN) arrives as JSON null and counts as 0 here.
        // If that is the width or height, the rectangle is empty and mapped() drops it.
        if (r.size() == 4)
            link.rects << QRectF(r[0].toDouble() * scale, r[1].toDouble() * scale, r[2].toDouble() * scale,
                                 r[3].toDouble() * scale);
    }
    return link;
}

// Each rectangle clipped to what was read of the viewport, moved by
// x -> x * scale + shift, rounded, clipped to the picture and kept when large enough.
QList<Area> mapped(const Report& report, const QRectF& read, QPointF scale, QPointF shift,
                   QSize picture = PageCapture::kSize) {
    // The viewport is measured without scroll bars, so a link reaching beneath one is cut at its
    // edge. An empty viewport, as from an unreadable report, lets nothing through.
    const QRectF visible = read & QRectF(QPointF(0, 0), report.viewport);
    QList<Area> areas;
    for (const Link& link : report.links) {
        for (const QRectF& r : link.rects) {
            // Normalizing turns a negative width or height, such as a circle with a negative
            // radius gives, into the same box with positive sizes.
            const QRectF shown = r.normalized() & visible;
            if (shown.isEmpty())
                continue;
            // The edges are rounded, not the position and size, so links that share an edge still
            // meet without a gap. With scale 0.5 and shift 1, a link from x 100 to 300 gets the
            // edges 51 and 151 and covers columns 51 to 150.
            const int left = qRound(shown.left() * scale.x() + shift.x());
            const int top = qRound(shown.top() * scale.y() + shift.y());
            const int right = qRound(shown.right() * scale.x() + shift.x());
            const int bottom = qRound(shown.bottom() * scale.y() + shift.y());
            // A QRect made from two corners includes both, hence the - 1. An edge at 881, the far
            // side of a full-width link after the shift by 1, ends at column 880 and is clipped to
            // 879, just as the pixels lose their last column.
            const QRect kept =
                QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), picture);
            // The size is tested after clipping, so a large link of which only a sliver shows is
            // dropped too.
            if (kept.width() >= kSmallest && kept.height() >= kSmallest)
                areas << Area{link.url, link.text, kept};
        }
    }
    return areas;
}

}  // namespace

QString script() {
    return QString::fromUtf8(kScript);
}

Report read(const QVariant& value, qreal screenRatio) {
    // Text that is not a JSON object gives an empty object, and the defaults below then make a
    // report with no links and an empty viewport.
    const QJsonObject object = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    const double pageRatio = object.value(QLatin1String("ratio")).toDouble(1);
    // A page ratio of 1.5 on a control with ratio 1 gives 1.5, so 100 CSS pixels become 150 of the
    // control's. A ratio of zero or less falls back to 1 instead of being divided by.
    const qreal scale = screenRatio > 0 && pageRatio > 0 ? pageRatio / screenRatio : 1;
    Report report;
    report.viewport = QSizeF(object.value(QLatin1String("width")).toDouble() * scale,
                             object.value(QLatin1String("height")).toDouble() * scale);
    for (const QJsonValue& entry : object.value(QLatin1String("links")).toArray()) {
        Link link = linkFrom(entry.toObject(), scale);
        // linkFrom has trimmed the address, so one made of blanks counts as empty. A link without
        // boxes stays in the report and yields no area.
        if (link.url.isEmpty() || HtmlAllowList::isScriptAddress(link.url))
            continue;
        report.links << link;
    }
    return report;
}

QList<Area> oneToOne(const Report& report, QPoint offset) {
    // In effect no limit, so only the viewport and the bitmap clip. With the control at (102, 202)
    // and the rectangle read at (100, 200), the offset is (2, 2) and the viewport's corner lands
    // at (3, 3).
    const QRectF everything(QPointF(-1e9, -1e9), QSizeF(2e9, 2e9));
    return mapped(report, everything, QPointF(1, 1), QPointF(offset) + QPointF(1, 1));
}

QList<Area> stretched(const Report& report, QSize source) {
    if (source.width() <= 0 || source.height() <= 0)
        return {};
    // A source of 1760x880 gives 0.5 both ways, so the viewport point (200, 100) lands at (101,
    // 51).
    const QPointF scale(double(PageCapture::kSize.width()) / source.width(),
                        double(PageCapture::kSize.height()) / source.height());
    return mapped(report, QRectF(QPointF(0, 0), QSizeF(source)), scale, QPointF(1, 1));
}

QList<Area> halved(const QList<Area>& areas) {
    QList<Area> small;
    for (const Area& area : areas) {
        // A picture pixel pair 2k, 2k + 1 becomes pixel k: the halved rectangle
        // covers every pixel the full one touched.
        const int left = area.rect.left() / 2, top = area.rect.top() / 2;
        // right() is the last column inside, so the first + 1 gives the edge after it and the
        // second rounds the half up. Columns 5 to 10 give left 2 and right 6, that is columns 2 to
        // 5.
        const int right = (area.rect.right() + 1 + 1) / 2, bottom = (area.rect.bottom() + 1 + 1) / 2;
        const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // Whether a small area survives depends on where it starts: six columns from 5 to 10
        // become four and stay, while six from 0 to 5 become three and go.
        if (rect.width() >= kSmallest && rect.height() >= kSmallest)
            small << Area{area.url, area.text, rect};
    }
    return small;
}

AreaFields areaFields(const Area& area) {
    AreaFields fields;
    fields.shape = AreaFields::Shape::Rect;
    fields.left = area.rect.left();
    fields.top = area.rect.top();
    fields.width = area.rect.width();
    fields.height = area.rect.height();
    fields.alt = area.text.toLocal8Bit();
    fields.url = area.url.toLocal8Bit();
    return fields;
}

}  // namespace PageLinks
