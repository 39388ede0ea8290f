#include "PasswordHash.h"

#include <QRegularExpression>

#include <sodium.h>

namespace orlimet {

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

void useMinimalPasswordHashCost()
{
    opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    memLimit = crypto_pwhash_MEMLIMIT_MIN;
}

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          opsLimit, memLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool passwordHashCostAcceptable(const QString& hash)
{
    static const QRegularExpression form(QStringLiteral("^\\$argon2id?\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})\\$"));
    const QRegularExpressionMatch m = form.match(hash);
    if (!m.hasMatch())
        return false;
    const qulonglong memoryKib = m.captured(1).toULongLong();
    const qulonglong passes = m.captured(2).toULongLong();
    const qulonglong lanes = m.captured(3).toULongLong();
    return memoryKib <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 && passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE
        && lanes == 1;
}

bool verifyPassword(const QString& hash, const QString& password)
{
    if (!sodiumReady() || hash.isEmpty() || !passwordHashCostAcceptable(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace orlimet
