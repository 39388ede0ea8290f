#pragma once
// Passwords are kept as Argon2id hash strings (libsodium), never in the clear.
#include <QString>

namespace orlimet {

// A self-describing hash string (algorithm, parameters, salt, hash); empty on failure.
QString hashPassword(const QString& password);
// Exact comparison, letter case included. A hash whose cost is not acceptable (below)
// never verifies.
bool verifyPassword(const QString& hash, const QString& password);
// Whether a stored hash is an Argon2 hash whose cost (memory, passes, lanes) is no more
// than this program's own: the cost is read from the hash string, so a hostile data file
// could otherwise make a login take minutes and gigabytes.
bool passwordHashCostAcceptable(const QString& hash);

// Test runs hash with libsodium's minimum cost to stay fast; the program never calls this.
// Verification reads the cost from each hash string, so both kinds of hash verify.
void useMinimalPasswordHashCost();

} // namespace orlimet
