#pragma once
// The key of a data file: 32 random bytes of its own, handed to SQLCipher as a raw key
// ("x'<64 hex digits>'", no key derivation). The public default password of older
// files only opens them so they can be given a key of their own. Keys are never shown,
// logged or written beside the data file; the recovery key is the one form a person
// sees, to move a data file to another machine.
#include <QByteArray>
#include <QString>

#include <optional>

namespace orlimet {

namespace DataFileKey {

constexpr int kBytes = 32;

// A fresh random key (libsodium's generator); empty when no randomness is to be had.
QByteArray generate();
// The text SQLCipher takes as a raw key: x'…' with 64 hex digits.
QString engineText(const QByteArray& key);
// 64 lower-case hex digits: the content of a key file.
QByteArray hexText(const QByteArray& key);
// The key from 64 hex digits (case-insensitive, surrounding white space ignored);
// nothing when the text is not exactly that.
std::optional<QByteArray> fromHex(const QByteArray& text);

// What a person writes down: the 64 hex digits, upper case, in 16 groups of four
// separated by "-".
QString recoveryText(const QByteArray& key);
// A typed recovery key: groups, spaces and letter case do not matter; nothing when it
// is not 64 hex digits.
std::optional<QByteArray> fromRecoveryText(const QString& typed);

} // namespace DataFileKey

} // namespace orlimet
