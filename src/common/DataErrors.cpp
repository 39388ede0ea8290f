#include "DataErrors.h"

#include "data/Database.h"

namespace orlimet {

void reportDataError(UiServices& ui, const QString& description)
{
    ui.message(description, UiServices::programTitle(), UiServices::Icon::Critical);
}

bool runCommand(UiServices& ui, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const DataError& e) {
        reportDataError(ui, e.message());
        return false;
    }
}

} // namespace orlimet
