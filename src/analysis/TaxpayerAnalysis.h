#pragma once
// The analysis of one taxpayer of the current user, as the window, the exports and
// orlimet-tool show it: stored figures read in one pass, each period through the key
// figures of the template it was stored with, the thresholds from the settings file.
#include "FinancialAnalysis.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace orlimet {
class Session;
}

namespace orlimet::analysis {

class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct TaxpayerAnalysis {
    QString code;
    QString name;
    std::vector<ReportPeriod> storedPeriods; // every stored period, oldest first
    AnalysisTable table;                     // the periods of the range
    // Why the key figures of periods of the range cannot be read (a version's keys file
    // missing, for one), each once; empty when every period could be read.
    QStringList keyProblems;
};

// What the data file and settings give for the analysis of one taxpayer: read once, then
// analysed for any range without reading again.
struct TaxpayerFigures {
    QString code;
    QString name;
    std::vector<PeriodFigures> periods; // oldest first
    Thresholds thresholds;
};

// Throws AnalysisError when the user has no such taxpayer, DataError when the data file fails.
TaxpayerFigures loadTaxpayerFigures(Session& session, const QString& code);
TaxpayerAnalysis analyzeFigures(const TaxpayerFigures& figures, const PeriodRange& range);
TaxpayerAnalysis analyzeTaxpayer(Session& session, const QString& code, const PeriodRange& range);

// "2009-1-6" (or "2009年1-6月") -> the period; nullopt for anything else.
std::optional<ReportPeriod> parsePeriodText(const QString& text);

} // namespace orlimet::analysis
