#include "WindowHelp.h"

namespace orlimet {

const std::vector<std::pair<QString, QString>>& windowHelpPages()
{
    static const std::vector<std::pair<QString, QString>> pages{
        {QStringLiteral("login_form"), QStringLiteral("manual/login.html")},
        {QStringLiteral("register_form"), QStringLiteral("manual/login.html")},
        {QStringLiteral("MainForm"), QStringLiteral("manual/main.html")},
        {QStringLiteral("main_form"), QStringLiteral("manual/entry.html")},
        {QStringLiteral("imponsrxx_form"), QStringLiteral("manual/taxpayer.html")},
        {QStringLiteral("version_choose_form"), QStringLiteral("manual/version.html")},
        {QStringLiteral("change_psw_form"), QStringLiteral("manual/password.html")},
        {QStringLiteral("Form_Export"), QStringLiteral("manual/verify.html")},
        {QStringLiteral("Form_Excel"), QStringLiteral("manual/export.html")},
        {QStringLiteral("save_as_form"), QStringLiteral("manual/saveas.html")},
        {QStringLiteral("historyBaobiao_form"), QStringLiteral("manual/history-view.html")},
        {QStringLiteral("Del_history_form"), QStringLiteral("manual/history-manage.html")},
        {QStringLiteral("impnsrxx_form"), QStringLiteral("manual/backup.html")},
        {QStringLiteral("recovery_key_form"), QStringLiteral("manual/keys.html")},
        {QStringLiteral("Form_Import"), QStringLiteral("manual/import.html")},
        {QStringLiteral("Form_Batch"), QStringLiteral("manual/batch.html")},
        {QStringLiteral("analysis_form"), QStringLiteral("manual/analysis.html")},
    };
    return pages;
}

QString helpPageForWindows(const QStringList& chain)
{
    for (const QString& name : chain)
        for (const auto& [window, page] : windowHelpPages())
            if (window == name)
                return page;
    return {};
}

} // namespace orlimet
