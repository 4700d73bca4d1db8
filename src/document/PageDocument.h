#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

// What one change of the page document did: from line at on, removed lines went and
// inserted lines took their place; the lines before at and after them are as they
// were. replaced is set when the document was cleared or loaded as a whole.
struct PageChange {
    qsizetype at = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
    bool replaced = false;
    bool operator==(const PageChange&) const = default;
};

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
    // Many lines at once, as one change: lines inserted so that the first becomes
    // line i, and count lines removed from line i on.
    void insertLines(qsizetype i, const QList<QByteArray>& lines);
    void removeLines(qsizetype i, qsizetype count);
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

    // Told after every change of the lines, so views of the document can follow it.
    using ChangeListener = std::function<void(const PageChange& change)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

    // While a batch is open, the changes are gathered and told as one when the
    // outermost batch closes: the range from the first line any of them touched to
    // the last, replaced when any of them was. Changes made line by line (a page
    // filled from a template, a step that clears the page and writes it anew) reach
    // the views once.
    class Batch {
    public:
        explicit Batch(PageDocument& document);
        // Telling the change may fail as any change of the document may (a view out of
        // memory); that failure goes on to the caller.
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PageDocument& document_;
    };
    // Larger files are no page document: their lines would take several times their
    // size in memory.
    static constexpr qint64 maxFileBytes = qint64(64) << 20;

private:
    void updateIndexForPut(qsizetype i, const QByteArray& text);
    // The lines from i on moved by delta places in the index of linesContaining.
    void shiftIndex(qsizetype i, qsizetype delta);
    // Tells the listener, or gathers the change into the open batch. countBefore is
    // the number of lines before the change.
    void changed(const PageChange& change, qsizetype countBefore);
    void endBatch();

    QList<QByteArray> lines_;
    // The lines holding indexedText_, while indexed_ is set.
    mutable QByteArray indexedText_;
    mutable QList<qsizetype> indexedLines_;
    mutable bool indexed_ = false;
    ChangeListener listener_;
    // The open batches, and what they gathered: the lines before the first changed
    // one, the lines after the last changed one (both as they were when the batch
    // opened, and still are), and the number of lines then.
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    bool batchReplaced_ = false;
    qsizetype batchHead_ = 0;
    qsizetype batchTail_ = 0;
    qsizetype batchCount_ = 0;
};
