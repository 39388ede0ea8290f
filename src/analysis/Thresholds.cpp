#include "Thresholds.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace orlimet::analysis {

Thresholds::Thresholds()
{
    for (const ThresholdDef& d : kThresholdDefs)
        set(d.id, d.defaultValue);
}

Thresholds Thresholds::fromSettingsFile(const QString& path)
{
    Thresholds t;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return t;
    QSettings s(path, QSettings::IniFormat);
    for (const ThresholdDef& d : kThresholdDefs) {
        bool ok = false;
        const double v = s.value(QStringLiteral("analysis/") + QLatin1String(d.key)).toDouble(&ok);
        if (ok && std::isfinite(v))
            t.set(d.id, v);
    }
    return t;
}

} // namespace orlimet::analysis
