#pragma once

#include <QString>

// The text the general error report shows: the failure's own text, with a full stop
// appended unless it already ends in one.
QString errorReportText(const QString& failureText);
