#include "structure_inquiries/operation_sheet.h"

#include <QHash>

#include "common/kit/report_cells.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/record_keys.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace structure_inquiries::fop {

namespace align = platform::align;
using common::ResultRow;

namespace {

QString number(double value, int decimals) { return common::FixedNumberText(value, decimals); }

QString count(int n) { return platform::regionalLocale().toString(n); }

ResultRow blankRow() {
    ResultRow row;
    for (int c = 0; c < Columns; ++c) row.cells << QString();
    return row;
}

void bold(ResultRow& row, int c, const QString& text) {
    row.cells[c] = text;
    // The grid gives a bold cell the room its face needs.
    row.style(c).bold = true;
}

}  // namespace

std::vector<OperationRecord> ReadOperations(platform::Database& db, const OperationRanges& r,
                                            int limit) {
    // The material family of the sheet's item.
    const common::ItemFamilySql& family = common::ItemFamily(false);
    QString sql;
    QVariantList params;
    if (r.budgetSheet) {
        sql =
            QStringLiteral(
                "SELECT %1 AS Familia, FolhaOperOrc.CodigoItem AS CodigoItem, "
                " FolhaOperOrc.RevItem AS RevItem, FolhaOperOrc.Operacao AS Operacao, "
                " FolhaOperOrc.Subcentro AS Subcentro, FolhaOperOrc.LoteProducao AS LoteProducao, "
                " FolhaOperOrc.Preparacao AS Preparacao, FolhaOperOrc.Execucao AS Execucao, "
                " FolhaOperOrc.NroOperador AS NroOperador, %2 AS DescFamilia, "
                " ENGAITCD.AITCD_DESCRICAO AS DescItem, GRLASBCT.DESC_SUBCENTRO AS DescSubcentro, "
                " GRLASBCT.STATUS_SUBCENTRO AS StatusSubcentro "
                " FROM FolhaOperOrc, ENGAITCD, %3, GRLASBCT "
                " WHERE FolhaOperOrc.CodigoEmp = ? "
                "  AND  FolhaOperOrc.CodigoUnidade = ? "
                "  AND  FolhaOperOrc.CodigoItem >= ? "
                "  AND  FolhaOperOrc.CodigoItem <= ? "
                "  AND  FolhaOperOrc.CodigoItem = ENGAITCD.AITCD_COD_ITEM "
                "  AND  GRLASBCT.EMPRESA = FolhaOperOrc.CodigoEmp "
                "  AND  FolhaOperOrc.Subcentro = GRLASBCT.SUBCENTRO "
                "  AND  FolhaOperOrc.Subcentro >= ? "
                "  AND  FolhaOperOrc.Subcentro <= ? ")
                .arg(family.code, family.description, family.tables) +
            family.join;
        params = {r.company,       r.unit,        r.itemFrom,   r.itemTo,
                  r.subcentreFrom, r.subcentreTo, r.familyFrom, r.familyTo};
        if (r.releasedRevision) {
            sql += QStringLiteral(
                "  AND EXISTS (SELECT 1 FROM ENGAITDT "
                " WHERE ENGAITDT.AITDT_EMPRESA = FolhaOperOrc.CodigoEmp "
                "  AND  ENGAITDT.AITDT_UNIDADE = FolhaOperOrc.CodigoUnidade "
                "  AND  ENGAITDT.AITDT_COD_ITEM = FolhaOperOrc.CodigoItem "
                "  AND  ENGAITDT.AITDT_RV_LIB = FolhaOperOrc.RevItem ) ");
        } else {
            sql += QStringLiteral(
                "  AND  FolhaOperOrc.RevItem >= ? "
                "  AND  FolhaOperOrc.RevItem <= ? ");
            params << r.revisionFrom << r.revisionTo;
        }
    } else {
        sql =
            QStringLiteral(
                "SELECT %1 AS Familia, ENGAFOSC.AFOSC_COD_ITEM AS CodigoItem, "
                " ENGAFOSC.AFOSC_REV_ITEM AS RevItem, ENGAFOSC.AFOSC_OPERACAO AS Operacao, "
                " ENGAFOSC.AFOSC_SUBCENTRO AS Subcentro, ENGAFOSC.AFOSC_LT_PRODUCAO AS "
                "LoteProducao, "
                " ENGAFOSC.AFOSC_PREPARACAO AS Preparacao, ENGAFOSC.AFOSC_EXECUCAO AS Execucao, "
                " ENGAFOSC.AFOSC_NRO_OPERADOR AS NroOperador, "
                " %2 AS DescFamilia, "
                " ENGAITCD.AITCD_DESCRICAO AS DescItem, GRLASBCT.DESC_SUBCENTRO AS DescSubcentro, "
                " GRLASBCT.STATUS_SUBCENTRO AS StatusSubcentro "
                " FROM ENGAFOSC, ENGAITCD, %3, GRLASBCT "
                " WHERE ENGAFOSC.AFOSC_COD_ITEM >= ? "
                "  AND  ENGAFOSC.AFOSC_COD_ITEM <= ? "
                "  AND  ENGAFOSC.AFOSC_PRIO_SCT = '00' "
                "  AND  ENGAFOSC.AFOSC_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                "  AND  GRLASBCT.EMPRESA = ? "
                "  AND  ENGAFOSC.AFOSC_SUBCENTRO = GRLASBCT.SUBCENTRO "
                "  AND  ENGAFOSC.AFOSC_SUBCENTRO >= ? "
                "  AND  ENGAFOSC.AFOSC_SUBCENTRO <= ? ")
                .arg(family.code, family.description, family.tables) +
            family.join;
        params = {r.itemFrom,    r.itemTo,     r.company, r.subcentreFrom,
                  r.subcentreTo, r.familyFrom, r.familyTo};
        if (r.releasedRevision) {
            sql += QStringLiteral(
                "  AND EXISTS (SELECT 1 FROM ENGAITDT "
                " WHERE ENGAITDT.AITDT_EMPRESA = ? "
                "  AND  ENGAITDT.AITDT_UNIDADE = ? "
                "  AND  ENGAITDT.AITDT_COD_ITEM = ENGAFOSC.AFOSC_COD_ITEM "
                "  AND  ENGAITDT.AITDT_RV_LIB = ENGAFOSC.AFOSC_REV_ITEM ) ");
            params << r.company << r.unit;
        } else {
            sql += QStringLiteral(
                "  AND  ENGAFOSC.AFOSC_REV_ITEM >= ? "
                "  AND  ENGAFOSC.AFOSC_REV_ITEM <= ? ");
            params << r.revisionFrom << r.revisionTo;
        }
    }
    sql += QStringLiteral(" ORDER BY 1,2,3,4 ");
    const platform::RowSet rows = common::ReadBounded(db, sql, params, limit);
    std::vector<OperationRecord> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto text = [&](const char* column) { return rows.text(i, QString::fromLatin1(column)); };
        auto num = [&](const char* column) {
            return common::NumberOf(rows.value(i, QString::fromLatin1(column)));
        };
        OperationRecord o;
        o.family = text("Familia");
        o.item = text("CodigoItem");
        o.revision = text("RevItem");
        o.operation = text("Operacao");
        o.subcentre = text("Subcentro");
        o.batch = num("LoteProducao");
        o.setup = num("Preparacao");
        o.run = num("Execucao");
        o.operators = text("NroOperador");
        o.familyDescription = text("DescFamilia");
        o.itemDescription = text("DescItem");
        o.subcentreDescription = text("DescSubcentro");
        out.push_back(std::move(o));
    }
    return out;
}

QString OperationMask(const QString& code) {
    if (code.size() > 5) return code;
    const QString places = QString(5 - code.size(), u' ') + code;
    return places.left(2) + u'.' + places.mid(2);
}

std::vector<common::ResultColumn> ResultColumns() {
    std::vector<common::ResultColumn> c(Columns,
                                        common::ResultColumn{QString(), align::LeftCenter});
    c[0].caption = QStringLiteral("Família/Item");
    c[1].caption = QStringLiteral("Rv");
    for (int k = 4; k <= 7; ++k) c[k].alignment = align::RightCenter;
    c[Description] = {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true};
    return c;
}

QStringList SecondCaptionRow(const QString& timeUnit) {
    const QString unit = common::RightTrimmed(timeUnit);
    return {QString(),
            QString(),
            QStringLiteral("Operação"),
            QStringLiteral("Subcentro"),
            QStringLiteral("Lote Produção"),
            QStringLiteral("Tempo Prep.(") + unit + u')',
            QStringLiteral("Tempo Exec.(") + unit + u')',
            QStringLiteral("Mão de Obra"),
            QStringLiteral("Descrição")};
}

bool WriteOperationLines(common::ResultTable& table, const std::vector<OperationRecord>& records,
                         const std::function<bool(const QString& item)>& itemInactive,
                         const std::function<bool(const QString& subcentre)>& subcentreInactive) {
    QHash<QString, bool> inactiveSubcentres;
    const auto subcentreRed = [&](const QString& subcentre) {
        auto it = inactiveSubcentres.find(subcentre);
        if (it == inactiveSubcentres.end())
            it = inactiveSubcentres.insert(subcentre,
                                           subcentreInactive && subcentreInactive(subcentre));
        return *it;
    };
    int items = 0;
    int operations = 0;
    bool itemRed = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const OperationRecord& o = records[i];
        const bool newFamily = i == 0 || records[i - 1].family != o.family;
        const bool newItem =
            newFamily || records[i - 1].item != o.item || records[i - 1].revision != o.revision;
        if (newFamily) {
            items = 0;
            ResultRow row = blankRow();
            bold(row, 0, o.family);
            bold(row, Description, o.familyDescription);
            if (!table.append(std::move(row))) return false;
        }
        if (newItem) {
            ++items;
            operations = 0;
            itemRed = itemInactive && itemInactive(o.item);
            ResultRow row = blankRow();
            bold(row, 0, o.item);
            bold(row, 1, o.revision);
            bold(row, Description, o.itemDescription);
            if (itemRed) row.setForeColor(common::InactiveColor, {0, Description});
            if (!table.append(std::move(row))) return false;
        }
        ResultRow line = blankRow();
        bool numeric = false;
        const double operators = o.operators.trimmed().toDouble(&numeric);
        line.cells[2] = OperationMask(o.operation);
        line.cells[3] = o.subcentre;
        line.cells[4] = number(o.batch, 3);
        line.cells[5] = number(o.setup, 2);
        line.cells[6] = number(o.run, 2);
        line.cells[7] = QString::number(numeric ? static_cast<long long>(operators) : 0);
        line.cells[Description] = o.subcentreDescription;
        if (subcentreRed(o.subcentre)) line.setForeColor(InactiveSubcentreColor, {3, Description});
        if (!table.append(std::move(line))) return false;
        ++operations;
        const bool last = i + 1 == records.size();
        const bool familyEnds = last || records[i + 1].family != o.family;
        const bool itemEnds =
            familyEnds || records[i + 1].item != o.item || records[i + 1].revision != o.revision;
        if (itemEnds) {
            ResultRow row = blankRow();
            bold(row, 0, o.item);
            bold(row, 1, o.revision);
            bold(row, Count,
                 count(operations) +
                     (operations > 1 ? QStringLiteral(" operações") : QStringLiteral(" operação")));
            bold(row, Description, o.itemDescription);
            if (itemRed) row.setForeColor(common::InactiveColor, {0, Description});
            if (!table.append(std::move(row))) return false;
        }
        if (familyEnds) {
            ResultRow row = blankRow();
            bold(row, 0, o.family);
            bold(row, Count,
                 count(items) + (items > 1 ? QStringLiteral(" itens") : QStringLiteral(" item")) +
                     QStringLiteral("     "));
            bold(row, Description, o.familyDescription);
            if (!table.append(std::move(row))) return false;
            if (!table.append(blankRow())) return false;
        }
    }
    return true;
}

common::PrintLine PrintedLine(const common::ResultTable& t, int r) {
    const auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (!blank(t.text(r, 0))) {
        const bool footer = !blank(t.text(r, Count));
        return {{1, t.text(r, 0)},
                {18, t.text(r, 1)},
                {28, footer ? t.text(r, Count) : t.text(r, Description)}};
    }
    if (!blank(t.text(r, 2))) {
        const QString subcentre = (common::RightTrimmed(t.text(r, 3)) + u'-' +
                                   common::RightTrimmed(t.text(r, Description)))
                                      .left(87);
        return {{21, t.text(r, 2)},
                {28, subcentre},
                common::AmountField(116, 14, t.text(r, 4)),
                common::AmountField(131, 10, t.text(r, 5)),
                common::AmountField(142, 10, t.text(r, 6)),
                common::AmountField(153, 3, t.text(r, 7))};
    }
    return {};
}

std::vector<common::PrintLine> HeadingLines(const OperationRanges& r, const QString& timeUnits) {
    const QString unit = timeUnits.leftJustified(4, u' ').left(4);
    const QString revisions = r.releasedRevision ? QStringLiteral("ULTIMA REVISÃO")
                                                 : QStringLiteral("REVISÃO DE: ") + r.revisionFrom +
                                                       QStringLiteral(" ATÉ ") + r.revisionTo;
    QString captions = QStringLiteral("                    OPER.  SUBCENTRO") + QString(77, u' ') +
                       QStringLiteral("LOTE DE PRODUÇÃO PREP(") + unit + QStringLiteral(") EXEC(") +
                       unit + QStringLiteral(") M.O");
    return {{},
            {{1, QStringLiteral("FAMÍLIA DE MATERIAIS DE: ") + r.familyFrom +
                     QStringLiteral(" ATÉ ") + r.familyTo},
             {57, QStringLiteral("CÓDIGO DE ITEM DE: ") + r.itemFrom + QStringLiteral(" ATÉ ") +
                      r.itemTo},
             {119, revisions}},
            {{1, QStringLiteral("SUBCENTRO DE: ") + r.subcentreFrom + QStringLiteral(" ATÉ ") +
                     r.subcentreTo}},
            {},
            {{1, common::LeftIn(QStringLiteral("FAMÍLIA/CÓDIGO DO ITEM"), 155)}},
            {{1, captions}}};
}

}  // namespace structure_inquiries::fop
