#pragma once
// A program folder with the delivered key figures, alice and her industrial taxpayer,
// and a way to store a period's key figures straight into the data file (the three
// statements' headers and the cells the template's keys file names).
#include "TestProgramFolder.h"

#include "data/Session.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>

namespace orlimet::testing {

using Figures = std::map<QString, double>;

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Stores the figures (closing balances and cumulative amounts) and the opening balances
    // of a period with the version's industrial template ("2007" or "2005"); every other
    // cell of the three statements is left out, which the analysis reads as 0.
    void store(const QString& version, int year, int season, const Figures& closing,
               const Figures& opening = {}, const QString& user = QStringLiteral("alice"));
    void exec(const QString& sql, const QVariantList& params = {});

    TestProgramFolder folder;
    Session session{folder.path()};
};

inline const QString kCode = QStringLiteral("110105123456789");

} // namespace orlimet::testing
