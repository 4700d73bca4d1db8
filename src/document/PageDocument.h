#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

// The HTML page under construction: an ordered list of 8-bit text lines without
// line-break characters. Lines keep their bytes exactly; text from the user enters
// through the local 8-bit encoding at the window boundary.
class PageDocument {
public:
    qsizetype count() const { return lines_.size(); }
    const QByteArray& line(qsizetype i) const { return lines_.at(i); }
    void put(qsizetype i, const QByteArray& text);
    void insert(qsizetype i, const QByteArray& text);
    void remove(qsizetype i);
    void append(const QByteArray& text);
    void clear();
    // Replaces every line at once; views hear of it as of a document loaded anew.
    void setLines(const QList<QByteArray>& lines);
    const QList<QByteArray>& lines() const { return lines_; }

    // Indices, in order, of the lines that contain text. The answer for the text
    // asked last is kept current through every change of the document, so a page
    // of thousands of lines is not searched again for each area written into it.
    const QList<qsizetype>& linesContaining(const QByteArray& text) const;

    // Index of the first line equal to text, or of the first line containing it;
    // -1 when there is none.
    qsizetype indexOfEqual(const QByteArray& text, qsizetype from = 0) const;
    qsizetype indexOfContaining(const QByteArray& text, qsizetype from = 0) const;

    // Every line followed by CR LF, in order.
    QByteArray toBytes() const;
    // Splits at CR LF, lone CR and lone LF; a break at the very end starts no line.
    static QList<QByteArray> splitLines(const QByteArray& bytes);

    // Writes the document to a file, replacing it only once everything is written.
    // Throws AppError "Cannot create file <path>" on failure.
    void saveToFile(const QString& path) const;
    // Replaces the whole document by the file's lines. Throws AppError
    // "Cannot open file <path>" when the file cannot be read or is larger than
    // maxFileBytes; the document is then unchanged.
    void loadFromFile(const QString& path);

    // Told after every change of the lines, so views of the document can follow it;
    // replaced is true when the document was cleared or loaded as a whole.
    using ChangeListener = std::function<void(bool replaced)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // Larger files are no page document: their lines would take several times their
    // size in memory.
    static constexpr qint64 maxFileBytes = qint64(64) << 20;

private:
    void updateIndexForPut(qsizetype i, const QByteArray& text);
    void changed(bool replaced) {
        if (listener_)
            listener_(replaced);
    }

    QList<QByteArray> lines_;
    // The lines holding indexedText_, while indexed_ is set.
    mutable QByteArray indexedText_;
    mutable QList<qsizetype> indexedLines_;
    mutable bool indexed_ = false;
    ChangeListener listener_;
};
