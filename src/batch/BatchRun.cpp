#include "BatchRun.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "export/StoredPeriodExport.h"
#include "taxpayers/Industry.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSet>

#include <functional>

namespace orlimet {

namespace {

// One taxpayer's reads in one read transaction: one lock of the file instead of one
// per statement, and figures that cannot change halfway through a taxpayer.
void readTogether(Session& session, const std::function<void()>& body)
{
    bool ran = false;
    session.connection().transaction([&] {
        ran = true;
        body();
        return true;
    });
    if (!ran) // no transaction to be had (one already open): read as it is
        body();
}

} // namespace

QString outcomeText(BatchOutcome outcome)
{
    switch (outcome) {
    case BatchOutcome::Passed: return QStringLiteral("通过");
    case BatchOutcome::Failed: return QStringLiteral("未通过");
    case BatchOutcome::CannotVerify: return QStringLiteral("无法校验");
    case BatchOutcome::NotStored: return QStringLiteral("未保存");
    case BatchOutcome::Pending: break;
    }
    return QString();
}

QString industryName(const QString& code)
{
    const QStringList names = Industry::names();
    if (code == QLatin1String("1"))
        return names[0];
    if (code == QLatin1String("2"))
        return names[1];
    return names[2];
}

int messageCount(const QString& boxText)
{
    int n = 0;
    for (const QString& line : boxText.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            ++n;
    return n;
}

BatchRun::BatchRun(Session& session, const QString& year, const QString& seasonCode)
    : session_(session), year_(year), seasonCode_(seasonCode)
{
}

void BatchRun::list()
{
    taxpayers_.clear();
    stopMessage_.clear();
    readTogether(session_, [&] { listAll(); });
}

void BatchRun::listAll()
{
    StoredReports store(session_);
    QSet<QString> seen;
    for (const StoredTaxpayer& taxpayer : store.taxpayers()) {
        // As the report entry window lists them: blank codes left out, each code once.
        const QString& code = taxpayer.code;
        if (code.trimmed().isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        BatchTaxpayer t;
        t.code = code;
        t.name = taxpayer.name;
        t.industry = taxpayer.industry;
        const QString storedVersion = store.savedVersionOf(code, ReportPeriod{year_, seasonCode_});
        t.stored = store.periodStored(code, ReportPeriod{year_, seasonCode_});
        QString versionId = storedVersion;
        if (versionId.isEmpty()) {
            const QString templateId = store.assignedTemplateId(code);
            if (!templateId.isEmpty())
                if (const auto tpl = store.templateById(templateId))
                    versionId = tpl->versionId;
        }
        t.versionLabel = versionId.isEmpty() ? QString() : versionLabelOfId(session_, versionId);
        t.outcome = t.stored ? BatchOutcome::Pending : BatchOutcome::NotStored;
        taxpayers_.push_back(t);
    }
}

bool BatchRun::verifyInto(BatchTaxpayer& t, Workbook& workbook)
{
    t.outcome = t.stored ? BatchOutcome::Pending : BatchOutcome::NotStored;
    t.reason.clear();
    t.forcedText.clear();
    t.advisoryText.clear();
    t.advisoryCount = 0;
    t.rejectedCount = 0;
    t.archivePath.clear();
    t.exportError.clear();
    if (!t.stored)
        return false;
    try {
        loadStoredPeriod(session_, t.code, year_, seasonCode_, workbook, &templates_);
    } catch (const StoredPeriodError& e) {
        t.outcome = BatchOutcome::CannotVerify;
        t.reason = e.message();
        return false;
    }
    const StoredPeriodVerification v = verifyPeriodFigures(session_, t.code, year_, seasonCode_, workbook);
    t.outcome = v.passed ? BatchOutcome::Passed : BatchOutcome::Failed;
    t.forcedText = v.forcedText;
    t.advisoryText = v.advisoryText;
    t.advisoryCount = messageCount(v.advisoryText);
    t.rejectedCount = int(v.rejected.size());
    return true;
}

void BatchRun::verify(size_t i)
{
    Workbook workbook;
    readTogether(session_, [&] { verifyInto(taxpayers_.at(i), workbook); });
}

namespace {

// Room an archive needs at the least; a disk with less is full for the run's purpose.
constexpr qint64 kRoomForAnArchive = 1024 * 1024;

// Whether the folder refuses every file (gone, read-only, full), as opposed to one
// archive's own name.
bool folderRefusesFiles(const QString& folder)
{
    const QFileInfo f(folder);
    if (!f.isDir() || !f.isWritable())
        return true;
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < kRoomForAnArchive;
}

} // namespace

BatchRun::ExportStep BatchRun::exportTo(size_t i, const QString& folder)
{
    BatchTaxpayer& t = taxpayers_.at(i);
    Workbook workbook;
    DeliveryOutcome written;
    bool passed = false;
    readTogether(session_, [&] {
        passed = verifyInto(t, workbook) && t.outcome == BatchOutcome::Passed;
        // Its name reads the stored version, within the same snapshot.
        if (passed)
            written = writeLoadedPeriodArchive(session_, workbook, t.code, year_, seasonCode_, folder);
    });
    if (!passed)
        return ExportStep::NotWritten;
    if (written.ok) {
        t.archivePath = written.archivePath;
        return ExportStep::Written;
    }
    t.exportError = written.error;
    // One taxpayer's own archive name (taken by a folder, too long) fails that taxpayer
    // only; a folder that refuses every file stops the run.
    if (!written.writeFailed || !folderRefusesFiles(folder))
        return ExportStep::NotWritten;
    int archivesLeft = 0;
    for (const BatchTaxpayer& done : taxpayers_)
        archivesLeft += !done.archivePath.isEmpty() && QFileInfo::exists(done.archivePath);
    stopMessage_ = QFileInfo(folder).isDir()
        ? QStringLiteral("导出在纳税人“%1”处停止：%2\n已写出的 %3 个压缩文件保留在导出目录中。")
              .arg(t.code, written.error)
              .arg(archivesLeft)
        : QStringLiteral("导出在纳税人“%1”处停止：导出目录“%2”已不存在，已写出的压缩文件不在了。")
              .arg(t.code, QDir::toNativeSeparators(folder));
    return ExportStep::Stopped;
}

BatchCounts BatchRun::counts() const
{
    BatchCounts c;
    c.taxpayers = int(taxpayers_.size());
    for (const BatchTaxpayer& t : taxpayers_) {
        switch (t.outcome) {
        case BatchOutcome::Passed: ++c.passed; break;
        case BatchOutcome::Failed: ++c.failed; break;
        case BatchOutcome::CannotVerify: ++c.cannotVerify; break;
        case BatchOutcome::NotStored: ++c.notStored; break;
        case BatchOutcome::Pending: ++c.pending; break;
        }
        if (!t.archivePath.isEmpty())
            ++c.archives;
    }
    return c;
}

int BatchRun::exitCode() const
{
    const BatchCounts c = counts();
    const bool exportFailed = std::any_of(taxpayers_.begin(), taxpayers_.end(),
                                          [](const BatchTaxpayer& t) { return !t.exportError.isEmpty(); });
    return c.failed + c.cannotVerify > 0 || exportFailed ? 1 : 0;
}

} // namespace orlimet
