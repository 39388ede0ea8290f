#pragma once
// The whole analysis on one landscape A4 page: a header with taxpayer and range, the
// table (its font made as small as it needs to fit), the trend and composition charts.
#include "analysis/TaxpayerAnalysis.h"

#include <QString>
#include <QStringList>

namespace orlimet::analysis {

// False with the reason when the file cannot be written.
bool writeAnalysisPdf(const TaxpayerAnalysis& a, const QStringList& trendRows, const QString& path,
                      QString* error);

} // namespace orlimet::analysis
