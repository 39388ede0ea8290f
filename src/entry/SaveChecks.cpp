#include "SaveChecks.h"
#include "entry/EntryTexts.h"

namespace orlimet {

QString optionValidate(const QString& taxpayerCode, const QString& versionLabel,
                       const QString& yearText, const QString& periodText)
{
    if (taxpayerCode.isEmpty())
        return EntryTexts::noTaxpayer();
    if (versionLabel.isEmpty())
        return EntryTexts::noVersion();
    if (yearText.trimmed().isEmpty() || periodText.trimmed().isEmpty())
        return EntryTexts::noPeriod();
    return {};
}

QString basicInfoMessage(const BasicInfoInput& in, int* row)
{
    int unused = 0;
    int& cellRow = row ? *row : unused;
    cellRow = 0;
    const bool withProduct = in.industryCode == QLatin1String("1") || in.industryCode == QLatin1String("2");
    if (withProduct && in.product == -1) {
        cellRow = 3;
        return EntryTexts::productMissing();
    }
    if (in.status == -1) {
        cellRow = 9;
        return EntryTexts::statusMissing();
    }
    if (in.collector == -1) {
        cellRow = 10;
        return EntryTexts::collectorMissing();
    }
    static const int kAllRows[] = {4, 5, 6, 7, 8, 11, 12, 13};
    static const int kOtherRows[] = {11, 12, 13};
    auto firstEmpty = [&](const int* begin, const int* end) {
        for (const int* r = begin; r != end; ++r)
            if (in.columnCText(*r).isEmpty())
                return *r;
        return 0;
    };
    if (withProduct)
        cellRow = firstEmpty(std::begin(kAllRows), std::end(kAllRows));
    else if (in.industryCode == QLatin1String("3"))
        cellRow = firstEmpty(std::begin(kOtherRows), std::end(kOtherRows));
    return cellRow > 0 ? EntryTexts::blueCellsMissing() : QString();
}

} // namespace orlimet
