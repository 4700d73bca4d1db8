#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>

#include "base/AppError.h"

// A node of a parsed HTML tree, as HtmlReader's walk shows it. Valid only during
// the visit; texts are UTF-8 with character references decoded.
class HtmlNode {
public:
    enum class Kind { Element, Text, Comment, Other };

    Kind kind() const { return kind_; }
    // 0 for the nodes at the top of the tree (the html element of a page).
    int depth() const { return depth_; }
    // An HTML element's tag name in lower case; empty for elements of other
    // namespaces (SVG, MathML) and for tags HTML does not know.
    QByteArrayView tag() const;
    bool isElement(QByteArrayView name) const { return kind_ == Kind::Element && tag() == name; }
    // A text node's text.
    QByteArrayView text() const;
    // An element's attributes in the order they stand, names in lower case; where
    // a name repeats, the first counts, as in a browser.
    int attributeCount() const;
    QByteArrayView attributeName(int i) const;
    QByteArrayView attributeValue(int i) const;
    std::optional<QByteArrayView> attribute(QByteArrayView name) const;
    // The text of an element's direct text children, joined.
    QByteArray childText() const;

private:
    friend class HtmlReader;
    HtmlNode(const void* node, Kind kind, int depth) : node_(node), kind_(kind), depth_(depth) {}
    const void* node_;
    Kind kind_;
    int depth_;
};

// What HtmlReader allows a text to cost.
struct HtmlLimits {
    qint64 maxBytes = qint64(16) << 20;
    int maxDepth = 512;
    // The parser's memory: this much, plus memoryPerByte for each byte of text.
    qint64 baseMemory = qint64(64) << 20;
    qint64 memoryPerByte = 16;
    // The parser's time, as processor time of the thread that reads: this much, plus
    // millisecondsPerMiB for each MiB of text.
    qint64 baseMilliseconds = 1000;
    qint64 millisecondsPerMiB = 500;
};

// Reads HTML written by others (pages, AREA lines) with the HTML5 parser gumbo, as
// a browser reads it. Hostile input is held to limits: the size of the text, the
// parser's memory, the time it may take (which grows with the text's size, so a
// page that makes the parser work far beyond its size is stopped) and the depth of
// the tree; past any of them reading stops with an HtmlReader::Error and all memory is
// given back.
class HtmlReader {
public:
    enum class Mode {
        Page,       // a whole page; its encoding comes from a byte order mark or a
                    // meta charset, UTF-8 otherwise
        MapContent  // text that stands inside a MAP element (an AREA line), UTF-8
    };

    using Limits = HtmlLimits;

    // Why reading stopped.
    enum class Failure { TooLarge, TooMuchMemory, TooSlow, TooDeep };

    class Error : public AppError {
    public:
        Error(Failure failure, const QString& text) : AppError(text), failure_(failure) {}
        Failure failure() const { return failure_; }

    private:
        Failure failure_;
    };

    // What the last read cost, for tests and benchmarks.
    struct Cost {
        qint64 peakBytes = 0;    // the parser's memory at its largest
        qint64 nodes = 0;        // nodes visited
        qint64 allocations = 0;  // the parser's requests for memory
    };

    explicit HtmlReader(Limits limits = {}) : limits_(limits) {}

    // Parses html and shows every node to visit in document order (each element
    // before its children), until visit returns false. Throws Error when a limit
    // is passed; visits before that have happened.
    void read(QByteArrayView html, Mode mode, const std::function<bool(const HtmlNode&)>& visit);

    const Cost& cost() const { return cost_; }
    const Limits& limits() const { return limits_; }

private:
    Limits limits_;
    Cost cost_;
};
