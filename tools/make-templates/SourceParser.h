#pragma once
// Reads the text sources of the templates. Errors are thrown as SourceError
// with "file:line: what" so a bad source stops the build with a clear message.
#include "SourceModel.h"

#include <stdexcept>
#include <string>

namespace orlimet::templates {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Column letters to number: "A" -> 1, "AA" -> 27. 0 when not letters.
int columnNumber(const std::string& letters);
std::string columnLetters(int column);
// "C5:D38" or "C5" -> rectangle; throws on anything else.
CellRect parseRect(const std::string& text, const std::string& where);

SheetSource parseSheetFile(const std::string& path);
std::vector<RuleSource> parseRulesFile(const std::string& path);
std::vector<KeySource> parseKeysFile(const std::string& path);
// Sheet and rules files named in a book are found beside it.
BookSource parseBookFile(const std::string& path);

} // namespace orlimet::templates
