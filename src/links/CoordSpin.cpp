/*
 * Takes any run of digits and signs as typed and turns it into an int, with 0 for text that does
 * not parse or overflows.
 */
#include "links/CoordSpin.h"

#include <limits>

#include <QLineEdit>

CoordSpin::CoordSpin(QWidget* parent) : QSpinBox(parent) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QValidator::State CoordSpin::validate(QString& text, int&) const {
    for (const QChar c : text)
        if (!c.isDigit() && c != u'-' && c != u'+')
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

int CoordSpin::valueFromText(const QString& text) const {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// Left empty so that half-typed text is not rewritten.
void CoordSpin::fixup(QString&) const {}
