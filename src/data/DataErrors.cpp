#include "DataErrors.h"

#include "Database.h"

namespace orlimet {

bool runCommand(const DataErrorReport& report, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const DataError& e) {
        report(e.message());
        return false;
    }
}

} // namespace orlimet
