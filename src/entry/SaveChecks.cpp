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

QString basicInfoMessage(const BasicInfoInput& in)
{
    const bool withProduct = in.industryCode == QLatin1String("1") || in.industryCode == QLatin1String("2");
    if (withProduct && in.product == -1)
        return EntryTexts::productMissing();
    if (in.status == -1)
        return EntryTexts::statusMissing();
    if (in.collector == -1)
        return EntryTexts::collectorMissing();
    static const int kAllRows[] = {4, 5, 6, 7, 8, 11, 12, 13};
    static const int kOtherRows[] = {11, 12, 13};
    auto anyEmpty = [&](const int* begin, const int* end) {
        for (const int* r = begin; r != end; ++r)
            if (in.columnCText(*r).isEmpty())
                return true;
        return false;
    };
    if (withProduct && anyEmpty(std::begin(kAllRows), std::end(kAllRows)))
        return EntryTexts::blueCellsMissing();
    if (in.industryCode == QLatin1String("3") && anyEmpty(std::begin(kOtherRows), std::end(kOtherRows)))
        return EntryTexts::blueCellsMissing();
    return {};
}

} // namespace orlimet
