// Entering a taxpayer: check order and messages, the rows written, the window's lists.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "taxpayers/TaxpayerEntryLogic.h"
#include "taxpayers/ui/TaxpayerEntryWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orlimet;

class TaxpayerEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.currentUser = "alice";
    }
    TaxpayerSaveResult save(const QString& code, const QString& name = "某某公司",
                            const QString& label = "2007年版")
    {
        ui.clearCalls();
        return saveTaxpayer(session, ui, code, name, label, industry);
    }
    QString industry = "1"; // the window's choice
    std::vector<QVariantMap> rows(const QString& sql)
    {
        return session.connection().exec(sql).rows;
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
};

TEST_F(TaxpayerEntryTest, CodeLengthAndCharacters)
{
    struct Case {
        QString code;
        QString message;
    };
    const std::vector<Case> cases = {
        {QString(11, 'A'), "纳税人编码长度要求在12位到20位之间"},
        {QString(21, '1'), "纳税人编码长度要求在12位到20位之间"},
        {"", "纳税人编码长度要求在12位到20位之间"},
        {"12345678901\r\n", "录入成功！"},        // 13 as typed, stored as 11
        {QString(19, '9') + "\r\n", "纳税人编码长度要求在12位到20位之间"},
        {"1234567890AB", "录入成功！"},
        {"abcdefghij0123456789", "录入成功！"},
        {"12345678-9012", "纳税人编码只能由数字和英文字母组成"},
        {"123456 789012", "纳税人编码只能由数字和英文字母组成"},
        {"１２３４５６７８９０１２", "纳税人编码只能由数字和英文字母组成"}, // full-width digits
        {"12345'; DROP", "纳税人编码只能由数字和英文字母组成"},
        {"1234567890\r12", "纳税人编码只能由数字和英文字母组成"},  // a lone CR stays
    };
    for (const Case& c : cases) {
        save(c.code);
        EXPECT_EQ(ui.texts(), QStringList(c.message)) << c.code.toStdString();
    }
    const auto stored = rows("SELECT nsrbm FROM t_nsrxx ORDER BY rowid");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].value("nsrbm").toString(), "12345678901");
    EXPECT_EQ(rows("SELECT * FROM t_baobiao_version").size(), 3u);
}

TEST_F(TaxpayerEntryTest, CompletenessComesAfterLength)
{
    save("123456789012", "", "2007年版");
    EXPECT_EQ(ui.texts(), QStringList("请输入完整信息"));
    save("123456789012", "某某公司", "");
    EXPECT_EQ(ui.texts(), QStringList("请输入完整信息"));
    save("12345", "", "");
    EXPECT_EQ(ui.texts(), QStringList("纳税人编码长度要求在12位到20位之间"));
    EXPECT_TRUE(rows("SELECT * FROM t_nsrxx").empty());
}

TEST_F(TaxpayerEntryTest, SavedRows)
{
    industry = "2";
    const QString name = "  O'Neil 房地产 \"开发\" ";
    EXPECT_EQ(save("A1B2C3D4E5F6", name, "2005年版"), TaxpayerSaveResult::Saved);
    EXPECT_EQ(ui.texts(), QStringList("录入成功！"));
    const auto nsr = rows("SELECT * FROM t_nsrxx");
    ASSERT_EQ(nsr.size(), 1u);
    EXPECT_EQ(nsr[0].value("nsrbm").toString(), "A1B2C3D4E5F6");
    EXPECT_EQ(nsr[0].value("nsrmc").toString(), name); // not trimmed
    EXPECT_EQ(nsr[0].value("username").toString(), "alice");
    EXPECT_EQ(nsr[0].value("zchy").toString(), "2");
    const auto version = rows("SELECT * FROM t_baobiao_version");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].value("user_name").toString(), "alice");
    EXPECT_EQ(version[0].value("nsrbm").toString(), "A1B2C3D4E5F6");
    EXPECT_EQ(version[0].value("baobiao_id").toString(), "5");
    EXPECT_TRUE(version[0].value("qybj").isNull());
}

TEST_F(TaxpayerEntryTest, SameCodeOncePerUser)
{
    const QString code = "110101199001011234";
    EXPECT_EQ(save(code), TaxpayerSaveResult::Saved);
    EXPECT_EQ(save(code, "另一个名称"), TaxpayerSaveResult::Refused);
    EXPECT_EQ(ui.texts(), QStringList("此纳税人信息已经导入！"));
    EXPECT_EQ(save("ABCDEFGHIJKL"), TaxpayerSaveResult::Saved);
    EXPECT_EQ(save("abcdefghijkl"), TaxpayerSaveResult::Refused); // codes match without letter case
    EXPECT_EQ(ui.texts(), QStringList("此纳税人信息已经导入！"));

    session.currentUser = "bob";
    EXPECT_EQ(save(code), TaxpayerSaveResult::Saved);
    EXPECT_EQ(rows("SELECT * FROM t_nsrxx WHERE nsrbm = '110101199001011234'").size(), 2u);
    EXPECT_EQ(rows("SELECT * FROM t_baobiao_version WHERE nsrbm = '110101199001011234'").size(), 2u);
}

TEST_F(TaxpayerEntryTest, UnknownVersionWritesNothing)
{
    save("123456789012", "x", "2099年版");
    EXPECT_EQ(ui.texts(), QStringList("此版本报表信息不存在！"));
    industry = "9";
    save("123456789012", "x", "2007年版");
    EXPECT_EQ(ui.texts(), QStringList("此版本报表信息不存在！"));
    EXPECT_TRUE(rows("SELECT * FROM t_nsrxx").empty());
    EXPECT_TRUE(rows("SELECT * FROM t_baobiao_version").empty());
}

TEST_F(TaxpayerEntryTest, VersionLabelsOfAnIndustry)
{
    EXPECT_TRUE(versionLabelsForIndustry(session, "7").isEmpty());
    for (const char* sql : {
             "INSERT INTO t_year_dm (year, version_id) VALUES ('  ', 'b'), (NULL, 'n'), (char(9), 't'), "
             "('\u3000', 'w')",
             "INSERT INTO t_baobiao (id, version_id, baobiao_zl) VALUES (70, '2007', '7'), (71, 'b', '7'), "
             "(72, 'n', '7'), (73, 't', '7'), (74, 'w', '7'), (75, '2007', '7'), (76, '2005', '1')",
         })
        ASSERT_TRUE(session.connection().exec(QString::fromUtf8(sql)).ok) << sql;
    // One entry per template row, duplicates kept; labels of spaces only and missing ones skipped.
    QStringList labels = versionLabelsForIndustry(session, "7");
    labels.sort();
    EXPECT_EQ(labels, QStringList({"\t", "2007年版", "2007年版"}));
}

class TaxpayerWindowTest : public TaxpayerEntryTest {
protected:
    template <typename T>
    T* child(const char* name)
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void open()
    {
        window = std::make_unique<TaxpayerEntryWindow>(session, ui);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    std::unique_ptr<TaxpayerEntryWindow> window;
};

TEST_F(TaxpayerWindowTest, OpensWithIndustrialVersionsAndNoneChosen)
{
    open();
    auto* industry = child<QComboBox>("combo_hy");
    auto* version = child<QComboBox>("Combo_Version1");
    EXPECT_EQ(items(industry), QStringList({"工业企业", "房地产企业", "其他企业"}));
    EXPECT_EQ(industry->currentText(), "工业企业");
    // The window's choice is its own: no taxpayer's stored industry changes.
    EXPECT_TRUE(rows("SELECT zchy FROM t_nsrxx").empty());
    EXPECT_EQ(items(version), QStringList({"2019年版", "小企业会计准则", "2007年版", "2005年版"}));
    EXPECT_EQ(version->currentIndex(), -1);
    EXPECT_TRUE(child<QLineEdit>("NSR_BM")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>("NSR_BM")->accessibleName(), "纳税人编码");
}

TEST_F(TaxpayerWindowTest, ChoosingAnotherIndustryDropsTheVersion)
{
    open();
    auto* industry = child<QComboBox>("combo_hy");
    auto* version = child<QComboBox>("Combo_Version1");
    child<QLineEdit>("NSR_BM")->setText("123456789012");
    child<QLineEdit>("NSR_MC")->setText("某公司");
    version->setCurrentIndex(0);
    industry->setCurrentIndex(2);
    EXPECT_TRUE(rows("SELECT zchy FROM t_nsrxx").empty()); // nothing added yet
    EXPECT_EQ(version->currentIndex(), -1);
    child<QPushButton>("daoru")->click();
    EXPECT_EQ(ui.texts(), QStringList("请输入完整信息"));

    // Clearing keeps the choices; the empty code then fails the length rule.
    version->setCurrentIndex(version->findText("2005年版"));
    ui.clearCalls();
    child<QPushButton>("b_clear")->click();
    EXPECT_EQ(industry->currentText(), "其他企业");
    EXPECT_EQ(version->currentText(), "2005年版");
    child<QPushButton>("daoru")->click();
    EXPECT_EQ(ui.texts(), QStringList("纳税人编码长度要求在12位到20位之间"));

    window->close();
    EXPECT_TRUE(rows("SELECT zchy FROM t_nsrxx").empty()); // closed without adding: unchanged
}

TEST_F(TaxpayerWindowTest, SaveStoresTheChosenIndustryAndVersion)
{
    open();
    bool moved = false;
    window->onSaved = [&] { moved = true; };
    child<QComboBox>("combo_hy")->setCurrentIndex(1);
    auto* version = child<QComboBox>("Combo_Version1");
    version->setCurrentIndex(version->findText("2005年版"));
    child<QLineEdit>("NSR_BM")->setText("91110000ABCDEFGH12");
    child<QLineEdit>("NSR_MC")->setText("某房地产公司");
    child<QPushButton>("daoru")->click();
    EXPECT_EQ(ui.texts(), QStringList("录入成功！"));
    EXPECT_TRUE(moved);
    EXPECT_FALSE(window->isVisible());
    const auto nsr = rows("SELECT zchy FROM t_nsrxx");
    ASSERT_EQ(nsr.size(), 1u);
    EXPECT_EQ(nsr[0].value("zchy").toString(), "2");
    EXPECT_EQ(rows("SELECT baobiao_id FROM t_baobiao_version")[0].value("baobiao_id").toString(), "5");
    // A taxpayer was added: the report entry takes its industry from the store.
    EXPECT_EQ(StoredReports(session).taxpayer("91110000ABCDEFGH12")->industry, "2");
}
