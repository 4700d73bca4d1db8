/*
 * Looks at the last character alone, so empty text becomes ".".
 */
#include "base/ErrorText.h"

QString errorReportText(const QString& failureText) {
    if (failureText.endsWith(QLatin1Char('.')))
        return failureText;
    return failureText + QLatin1Char('.');
}
