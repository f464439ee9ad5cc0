#include "NaturalOrder.h"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Compares the digit runs starting at a[i] and b[j] by value and moves both
// indices past them: fewer significant digits is the smaller number, equal
// counts compare digit by digit. Runs longer than any integer type work too.
int CompareNumbers(const QString& a, int& i, const QString& b, int& j) {
    while (i < a.size() && a[i] == QLatin1Char('0') && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
    while (j < b.size() && b[j] == QLatin1Char('0') && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
    int endA = i, endB = j;
    while (endA < a.size() && IsDigit(a[endA])) ++endA;
    while (endB < b.size() && IsDigit(b[endB])) ++endB;
    int order = (endA - i) - (endB - j);
    for (int k = 0; order == 0 && k < endA - i; ++k) order = a[i + k].unicode() - b[j + k].unicode();
    i = endA;
    j = endB;
    return order;
}

int CompareNatural(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int order = CompareNumbers(a, i, b, j)) return order;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca.unicode() - cb.unicode();
        ++i;
        ++j;
    }
    return (a.size() - i) - (b.size() - j);
}

}  // namespace

bool NaturalLess(const QString& a, const QString& b) {
    const int order = CompareNatural(a, b);
    return order != 0 ? order < 0 : a < b;
}
