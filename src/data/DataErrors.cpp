#include "DataErrors.h"

#include "Database.h"
#include "common/UiServices.h"

namespace orlimet {

void reportDataError(UiServices& ui, const QString& description)
{
    ui.message(description, UiTexts::programTitle(), UiServices::Icon::Critical);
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
