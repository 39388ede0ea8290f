#include "XlsxReader.h"

#include "../Workbook.h"
#include "ReadBudget.h"
#include "Relationships.h"
#include "XlsxSheetReader.h"
#include "XlsxStyles.h"
#include "XmlUtil.h"
#include "ZipPackage.h"

#include <QFile>
#include <QFileInfo>

namespace orlimet {

namespace {

struct SheetEntry {
    QString name;
    QString relId;
};

class Loader {
public:
    Loader(QString* error, const xlsx::ReadLimits& limits) : error_(error), budget_(limits) {}

    bool load(const QString& path, Workbook& scratch)
    {
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            return fail(QStringLiteral("找不到文件：%1").arg(path));
        if (info.size() > budget_.limits().fileBytes)
            return invalid(QStringLiteral("文件过大（超过 %1 MB）").arg(budget_.limits().fileBytes >> 20));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法打开文件：%1（%2）").arg(path, file.errorString()));
        const QByteArray content = file.readAll();
        // Old binary workbooks and password-protected ones are compound files, not ZIP packages.
        if (content.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            return invalid(QStringLiteral("这是 .xls 格式或加密的工作簿，请另存为不加密的 .xlsx 文件"));
        QString why;
        if (!zip_.open(content, &why))
            return invalid(QStringLiteral("不是 ZIP 格式或已损坏（%1）").arg(why));

        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QByteArray bytes;
        if (readOptional(QStringLiteral("_rels/.rels"), &bytes)) {
            const auto rootRels = xlsx::parseRelationships(bytes, QString());
            if (const auto* r = xlsx::findByType(rootRels, "officeDocument"))
                workbookPart = r->target;
        }
        if (!readRequired(workbookPart, &bytes))
            return false;
        pugi::xml_document wbDoc;
        const pugi::xml_parse_result parsed = wbDoc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
        pugi::xml_node wbRoot = xlsx::child(wbDoc, "workbook");
        if (!parsed || !wbRoot)
            return invalid(QStringLiteral("%1 无法解析").arg(workbookPart));

        std::vector<SheetEntry> entries;
        xlsx::forEachChild(xlsx::child(wbRoot, "sheets"), "sheet", [&](const pugi::xml_node& n) {
            entries.push_back({xlsx::text(xlsx::attr(n, "name").value()), xlsx::text(xlsx::attr(n, "id").value())});
        });
        if (entries.empty())
            return invalid(QStringLiteral("没有工作表"));
        const int activeTab = xlsx::attr(xlsx::child(xlsx::child(wbRoot, "bookViews"), "workbookView"), "activeTab").as_int(0);

        std::vector<xlsx::Relationship> rels;
        if (readOptional(xlsx::relationshipsPartFor(workbookPart), &bytes))
            rels = xlsx::parseRelationships(bytes, workbookPart);

        std::vector<Argb> theme = xlsx::parseThemeColors(QByteArray());
        if (readOptional(partOf(rels, "theme", QStringLiteral("xl/theme/theme1.xml")), &bytes))
            theme = xlsx::parseThemeColors(bytes);
        std::vector<Style> cellStyles;
        const QString stylesPart = partOf(rels, "styles", QStringLiteral("xl/styles.xml"));
        if (readOptional(stylesPart, &bytes) && !xlsx::parseCellStyles(bytes, theme, &cellStyles))
            return invalid(QStringLiteral("%1 无法解析").arg(stylesPart));
        std::vector<QString> sharedStrings;
        const QString sstPart = partOf(rels, "sharedStrings", QStringLiteral("xl/sharedStrings.xml"));
        if (readOptional(sstPart, &bytes) && !xlsx::readSharedStrings(bytes, &sharedStrings))
            return invalid(QStringLiteral("%1 无法解析").arg(sstPart));
        if (!error_->isEmpty())
            return false;

        std::vector<int> styleIndex(cellStyles.size(), -1);
        xlsx::SheetReadContext ctx;
        ctx.sharedStrings = &sharedStrings;
        ctx.budget = &budget_;
        ctx.styleIndex = [&](int xf) {
            if (xf < 0 || xf >= static_cast<int>(cellStyles.size()))
                return 0;
            int& slot = styleIndex[static_cast<size_t>(xf)];
            if (slot < 0)
                slot = scratch.styles().intern(cellStyles[static_cast<size_t>(xf)]);
            return slot;
        };

        for (const SheetEntry& e : entries) {
            const int n = scratch.addSheet(e.name);
            const xlsx::Relationship* rel = xlsx::findById(rels, e.relId);
            if (!rel || rel->external)
                return invalid(QStringLiteral("工作表“%1”缺少内容").arg(e.name));
            // Chart sheets and dialog sheets keep their tab but hold no cells.
            if (!rel->type.endsWith(QLatin1String("/worksheet")))
                continue;
            if (!readRequired(rel->target, &bytes))
                return false;
            QString why;
            if (!xlsx::readWorksheet(bytes, scratch.sheet(n), ctx, &why))
                return invalid(QStringLiteral("工作表“%1”无法读取（%2）").arg(e.name, why));
        }
        scratch.setActiveSheet(activeTab >= 0 && activeTab < scratch.sheetCount() ? activeTab + 1 : 1);
        return true;
    }

private:
    static QString partOf(const std::vector<xlsx::Relationship>& rels, const char* type, const QString& fallback)
    {
        const xlsx::Relationship* r = xlsx::findByType(rels, type);
        return r ? r->target : fallback;
    }

    bool readOptional(const QString& part, QByteArray* out)
    {
        if (!zip_.contains(part))
            return false;
        return readRequired(part, out);
    }

    // Every part passes the package budget before anything parses it.
    bool readRequired(const QString& part, QByteArray* out)
    {
        QString why;
        if (!zip_.read(part, out, &why, budget_.nextPartAllowance()) || !budget_.admitPart(part, *out, &why)) {
            out->clear();
            return invalid(why);
        }
        return true;
    }

    bool fail(const QString& message)
    {
        if (error_->isEmpty())
            *error_ = message;
        return false;
    }

    bool invalid(const QString& why) { return fail(QStringLiteral("文件不是有效的工作簿：%1").arg(why)); }

    QString* error_;
    xlsx::ReadBudget budget_;
    xlsx::ZipPackage zip_;
};

} // namespace

bool readXlsx(const QString& path, Workbook& workbook, QString* error)
{
    return readXlsxWithLimits(path, workbook, error, xlsx::ReadLimits());
}

bool readXlsxWithLimits(const QString& path, Workbook& workbook, QString* error, const xlsx::ReadLimits& limits)
{
    QString message;
    Workbook scratch;
    Loader loader(&message, limits);
    if (!loader.load(path, scratch) || !message.isEmpty()) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("文件不是有效的工作簿：%1").arg(path) : message;
        return false;
    }
    workbook.replaceContent(scratch);
    return true;
}

bool readXlsxStoredValues(const QString& path, Workbook& workbook, QString* error, const xlsx::ReadLimits& limits)
{
    QString message;
    if (workbook.sheetCount() != 0) {
        if (error)
            *error = QStringLiteral("内部错误：读入的工作簿不是空的");
        return false;
    }
    Loader loader(&message, limits);
    if (loader.load(path, workbook) && message.isEmpty())
        return true;
    workbook.clear();
    if (error)
        *error = message.isEmpty() ? QStringLiteral("文件不是有效的工作簿：%1").arg(path) : message;
    return false;
}

} // namespace orlimet
