#include "DataFileKey.h"

#include <QStringList>

#include <cctype>

#include <sodium.h>

namespace orlimet::DataFileKey {

QByteArray generate()
{
    if (sodium_init() < 0)
        return {};
    QByteArray key(kBytes, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

QString engineText(const QByteArray& key)
{
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(key.toHex()));
}

QByteArray hexText(const QByteArray& key)
{
    return key.toHex();
}

std::optional<QByteArray> fromHex(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    if (t.size() != kBytes * 2)
        return std::nullopt;
    for (const char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(t);
}

QString recoveryText(const QByteArray& key)
{
    const QString hex = QString::fromLatin1(key.toHex()).toUpper();
    QStringList groups;
    for (int i = 0; i < hex.size(); i += 4)
        groups << hex.mid(i, 4);
    return groups.join(QLatin1Char('-'));
}

std::optional<QByteArray> fromRecoveryText(const QString& typed)
{
    QByteArray digits;
    for (const QChar c : typed) {
        if (c == QLatin1Char('-') || c.isSpace())
            continue;
        // Full-width digits and letters of a Chinese input method count as their ASCII forms.
        const QChar plain = (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) ? QChar(c.unicode() - 0xFEE0) : c;
        if (plain.unicode() > 0x7F)
            return std::nullopt;
        digits += char(plain.unicode());
    }
    return fromHex(digits);
}

} // namespace orlimet::DataFileKey
