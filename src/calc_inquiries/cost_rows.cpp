#include "calc_inquiries/cost_rows.h"

#include <cmath>
#include <optional>

#include "calculation/read_checks.h"
#include "platform/system.h"

namespace calc_inquiries {

bool AnyNonZero(const calculation::Money& values) {
    return values[0] != 0.0 || values[1] != 0.0 || values[2] != 0.0;
}

namespace {

double rounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// As the demand statement writes a number: a fixed number of decimals, never negative.
double written(double v, int decimals) { return v > 0.0 ? rounded(v, decimals) : 0.0; }

// Rounded as the calculation rounds what it stores, then written: the inquiry shows
// the digits the stored budget holds. A value that rounds to zero has no sign.
QString fixed(double value, int decimals) {
    value = rounded(value, decimals);
    if (value == 0.0) value = 0.0;
    return platform::regionalLocale().toString(value, 'f', decimals);
}

}  // namespace

QString ValueText(double value) { return fixed(value, 5); }

QString QuantityText(double value) { return fixed(value, 3); }

QString RateText(double value) { return fixed(value, 2); }

QString ShownDate(const QString& d) {
    if (d.size() < 8) return d;
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
}

bool IsOldCost(const QDate& budgetDate, const QString& d) {
    const QString date = d.trimmed();
    if (date.isEmpty() || date == QLatin1String("00000000") || !budgetDate.isValid()) return false;
    bool ok = false;
    const int year = date.left(4).toInt(&ok);
    return ok && budgetDate.year() - year >= 1;
}

std::vector<SubcentreDemand> SubcentreDemands(const std::vector<calculation::SheetLine>& lines,
                                              const QString& item, double quantity,
                                              double timeFactor,
                                              const calculation::Sources& sources,
                                              QStringList* zeroBatch) {
    std::vector<SubcentreDemand> out;
    const double q = written(quantity, 7);
    const double f = written(timeFactor, 7);
    size_t i = 0;
    while (i < lines.size()) {
        const QString subcentre = lines[i].subcentre;
        std::optional<double> demand;
        for (; i < lines.size() && lines[i].subcentre == subcentre; ++i) {
            const calculation::SheetLine& l = lines[i];
            calculation::CheckSheetLine(l, item, sources);
            if (!l.batch || !l.execution || !l.setup) continue;
            if (*l.batch <= 0.0) {
                if (zeroBatch)
                    *zeroBatch << QStringLiteral(
                                      "Lote de produção não positivo na folha de operações do "
                                      "item %1, subcentro %2: a linha não foi considerada")
                                      .arg(item.trimmed(), subcentre.trimmed());
                continue;
            }
            demand = demand.value_or(0.0) + (q / *l.batch) * (*l.execution * f) + *l.setup * f;
        }
        if (demand) out.push_back({subcentre, rounded(*demand, 3)});
    }
    return out;
}

}  // namespace calc_inquiries
