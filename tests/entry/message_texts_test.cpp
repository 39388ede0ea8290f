// The messages the windows show, against their literal text: elsewhere the tests compare
// a message with its own constant, which a typo in the constant would pass.
#include "app/AccountFlows.h"
#include "entry/PeriodInput.h"
#include "entry/PreviousPeriodPlan.h"
#include "entry/SaveChecks.h"
#include "taxpayers/TaxpayerEntryLogic.h"
#include "taxpayers/VersionChoice.h"

#include <gtest/gtest.h>
#include "entry/EntryTexts.h"

using namespace orlimet;

TEST(MessageTexts, AreTheSystemsOwnWords)
{
    const std::pair<QString, const char*> cases[] = {
        {EntryTexts::noTaxpayer(), "请先导入纳税人信息！"},
        {EntryTexts::noVersion(), "请先选择报表版本！"},
        {EntryTexts::noPeriod(), "报表所属期不可为空！"},
        {EntryTexts::productMissing(), "主营产品必须选择"},
        {EntryTexts::statusMissing(), "营业状态必须填写"},
        {EntryTexts::collectorMissing(), "征收机构必须填写"},
        {EntryTexts::blueCellsMissing(), "基本信息表中蓝色部分必须填写"},
        {EntryTexts::versionChangeRefused(), "不能保存！因为本季度的已经录入，不可更改版本！"},
        {EntryTexts::saved(), "保存成功！"},
        {EntryTexts::noInputRanges(), "此报表没有输入项范围信息，无法保存"},
        {EntryTexts::crossYear(), "经营信息表不能跨年加载！"},
        {EntryTexts::previousLoaded(), "上期数据加载完毕！"},
        {EntryTexts::badYear(), "报表所属年度必须是四位数字的年份，如2009！"},
        {EntryTexts::badPeriod(), "报表所属期只能是1-3、1-6、1-9或1-12！"},
        {AccountTexts::wrongLogin(), "用户名或密码有误！"},
        {AccountTexts::emptyName(), "用户名不可为空！"},
        {AccountTexts::emptyPassword(), "密码不可为空！"},
        {AccountTexts::passwordsDiffer(), "输入密码不一致！"},
        {AccountTexts::nameTaken(), "对不起，此用户名已存在！"},
        {AccountTexts::registered(), "注册成功，跳转至登陆界面"},
        {AccountTexts::registeredCaption(), "提示"},
        {AccountTexts::wrongOldPassword(), "原密码错误！"},
        {AccountTexts::newPasswordsDiffer(), "密码输入不同！"},
        {AccountTexts::enterPassword(), "请输入密码!"},
        {AccountTexts::passwordChanged(), "密码修改成功！"},
        {TaxpayerTexts::codeLength(), "纳税人编码长度要求在12位到20位之间"},
        {TaxpayerTexts::incomplete(), "请输入完整信息"},
        {TaxpayerTexts::codeCharacters(), "纳税人编码只能由数字和英文字母组成"},
        {TaxpayerTexts::noTemplate(), "此版本报表信息不存在！"},
        {TaxpayerTexts::alreadyEntered(), "此纳税人信息已经导入！"},
        {TaxpayerTexts::saved(), "录入成功！"},
        {VersionTexts::mustChoose(), "报表版本和行业必须选择"},
        {VersionTexts::noTemplate(), "此版本报表信息不存在！"},
        {VersionTexts::replaceQuestion(), "报表版本已被设置！是否更新"},
        {VersionTexts::saved(), "保存成功！"},
        {VersionTexts::hint(),
         "提示：企业采用2006年公布的财务会计准则核算的，适用新版(2007年版),否则适用旧版(2005年版)"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual.toStdString(), std::string(expected));
}
