// The memory inputs' structures: read whole (on one connection or two at once) or
// as the closure of some products, their components numbered, and answered from memory.
#include <QJsonArray>
#include <QJsonDocument>
#include <atomic>
#include <deque>
#include <future>
#include <limits>

#include "calculation/code_table.h"
#include "calculation/memory_inputs.h"
#include "calculation/memory_inputs_p.h"
#include "calculation/read_ahead.h"
#include "common/services/sqldialect.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

// A few short texts (origins, revisions, units) by number, looked up by their
// bytes: the last few kept in a list, every one in a hash.
class ShortTexts {
  public:
    template <typename Number>
    int find(QByteArrayView s, Number&& number) {
        for (const auto& [text, n] : recent_)
            if (QByteArrayView(text) == s) return n;
        const QByteArray key = s.toByteArray();
        auto it = all_.constFind(key);
        const int n = it != all_.constEnd() ? *it : *all_.insert(key, number());
        if (recent_.size() < 8) recent_.emplace_back(key, n);
        return n;
    }

  private:
    std::vector<std::pair<QByteArray, int>> recent_;
    QHash<QByteArray, int> all_;
};

// The units of measure the rows name, few, numbered as first met; their texts by
// number in `texts`.
struct UnitNumbers {
    std::vector<QString> texts;
    ShortTexts numbers;
    // NULL as an empty text.
    int of(const platform::RowView& r, int column) {
        return numbers.find(r.utf8(column), [&] {
            texts.push_back(r.text(column));
            return static_cast<int>(texts.size() - 1);
        });
    }
    bool blank(int number) const { return texts[static_cast<size_t>(number)].trimmed().isEmpty(); }
};

// An item with item data in the company and unit, as the structures' lines name it:
// the text numbers of its code and origin, its stock unit by unit number (-1 while
// its code's data is not read: without it the item is no component here), and, for
// each part of the structures (MemoryInputs::StructurePart), the revision its last
// line there named and that pair's key there.
struct StructureComponent {
    int code, procedence;
    int stockUnit = -1;
    int revision[2] = {-1, -1}, key[2] = {-1, -1};
};

}  // namespace

// The lines of one part of the structures (the products of a range, in the
// statement's order) as one thread reads them. The first part numbers the
// component revisions as the inputs number their texts and keeps its lines in the
// inputs' structures: its keys are the keys. A second part, read at the same time
// on a thread of its own, numbers both on its own and keeps its lines aside, until
// the first takes them (take), numbered as one read of both in turn numbers them.
struct MemoryInputs::StructurePart {
    // A line typed in a unit other than its component's: converted once every line
    // is read (the factors are read only when some line needs them).
    struct Conversion {
        QString product, revision;
        size_t line;
        int projectUnit, stockUnit;  // by unit number
    };
    struct Group {
        QByteArray product;
        QString revision;
        std::pmr::vector<NumberedLine> lines;
    };

    StructurePart(MemoryInputs& inputs, int index, CodeTable<StructureComponent>& components,
                  ReadState& state, UnitNumbers units)
        : inputs(inputs),
          index(index),
          components(components),
          state(state),
          units(std::move(units)) {}

    void row(const platform::RowView& r) {
        StructureComponent* const component = components.find(r.utf8(2));
        if (!component || component->stockUnit < 0) {
            if (r.utf8(0) != QByteArrayView(otherProduct) ||
                r.utf8(1) != QByteArrayView(otherRevision)) {
                otherProduct = r.utf8(0).toByteArray();
                otherRevision = r.utf8(1).toByteArray();
                otherStructured.insert(r.text(0) + u'\x1f' + r.text(1));
            }
            return;
        }
        // The rows come by product and revision: the lines of one are appended
        // together; the few revisions are shared with the last row's.
        if (!gathered.started() || r.utf8(0) != QByteArrayView(productBytes) ||
            r.utf8(1) != QByteArrayView(revisionBytes)) {
            gathered.finish();
            productBytes = r.utf8(0).toByteArray();
            revisionBytes = r.utf8(1).toByteArray();
            product = r.text(0);
            productRevision = recent(r, 1, state);
            if (index == 0) {
                gathered.start(linesOf(inputs.structures_[QByteArrayView(productBytes)],
                                       productRevision, state.bulk));
            } else {
                groups.push_back(
                    {productBytes, productRevision, std::pmr::vector<NumberedLine>(state.bulk)});
                gathered.start(groups.back().lines);
            }
        }
        const int revision = revisions.find(r.utf8(3), [&] {
            if (index == 0) return inputs.textNumber(r.text(3));
            ownTexts.push_back(r.text(3));
            return static_cast<int>(ownTexts.size() - 1);
        });
        // A quantity not stored is kept as -0.0: it costs as 0 and can still be told.
        const bool noQuantity = r.isNull(4);
        // A unit NULL or blank converts nothing: told by the conversion.
        if (!noQuantity) {
            const int projectUnit = units.of(r, 5);
            if (projectUnit != component->stockUnit || units.blank(projectUnit))
                conversions.push_back(
                    {product, productRevision, gathered.size(), projectUnit, component->stockUnit});
        }
        gathered.push_back({component->code, revision, component->procedence,
                            keyOf(*component, revision), noQuantity ? -0.0 : r.number(4)});
    }
    void finish() { gathered.finish(); }

    // The key of a component at a revision, numbered in the order first met; most
    // components are met at one revision, the others are kept by pair.
    int keyOf(StructureComponent& c, int revision) {
        int& last = c.revision[index];
        int& key = c.key[index];
        if (last == revision) return key;
        auto pairOf = [&](int rev) { return (quint64(quint32(c.code)) << 32) | quint32(rev); };
        if (key >= 0) {
            otherKeys.insert(pairOf(last), key);
            last = revision;
            const auto known = otherKeys.constFind(pairOf(revision));
            if (known != otherKeys.constEnd()) return key = *known;
            otherKeys.insert(pairOf(revision), keys);
        }
        last = revision;
        if (index != 0) keyed.emplace_back(&c, revision);
        return key = keys++;
    }

    // The second part's lines after this part's, with the revision numbers and keys a
    // read of both in turn would have given them.
    void take(StructurePart& second) {
        std::vector<int> revisionOf(second.ownTexts.size());
        for (size_t i = 0; i < revisionOf.size(); ++i) {
            const QString& text = second.ownTexts[i];
            revisionOf[i] = revisions.find(text.toUtf8(), [&] { return inputs.textNumber(text); });
        }
        std::vector<int> keyOfSecond(second.keyed.size());
        for (size_t k = 0; k < keyOfSecond.size(); ++k)
            keyOfSecond[k] = keyOf(*second.keyed[k].first, revisionOf[second.keyed[k].second]);
        for (Group& g : second.groups) {
            for (NumberedLine& l : g.lines) {
                l.componentRevision = revisionOf[static_cast<size_t>(l.componentRevision)];
                l.componentKey = keyOfSecond[static_cast<size_t>(l.componentKey)];
            }
            inputs.structures_[QByteArrayView(g.product)].emplace_back(g.revision,
                                                                       std::move(g.lines));
        }
        second.groups.clear();
        otherStructured.unite(second.otherStructured);
    }

    MemoryInputs& inputs;
    const int index;
    CodeTable<StructureComponent>& components;
    ReadState& state;
    // The few component revisions, by text number (the second part's own numbers
    // in ownTexts), and the units of measure.
    ShortTexts revisions;
    std::vector<QString> ownTexts;
    UnitNumbers units;
    QHash<quint64, int> otherKeys;
    int keys = 0;
    std::vector<std::pair<StructureComponent*, int>> keyed;  // the second part's, by key
    std::deque<Group> groups;                                // the second part's lines
    // The item revisions with a line naming a component without item data here.
    QSet<QString> otherStructured;
    std::vector<Conversion> conversions;
    Gathered<NumberedLine> gathered;
    QString product, productRevision;
    QByteArray productBytes, revisionBytes;  // the same, as read
    QByteArray otherProduct, otherRevision;  // the last noted in otherStructured, as read
};

void MemoryInputs::loadStructures(const Sources& sources) {
    if (structuresFromBudget_ == sources.budgetStructure) return;
    structuresFromBudget_ = sources.budgetStructure;
    structures_.clear();
    otherStructured_.clear();
    unusableFactors_.clear();
    unregisteredFactors_.clear();
    const UndoOnFailure undo([this] {
        structuresFromBudget_.reset();
        structures_.clear();
        otherStructured_.clear();
        unusableFactors_.clear();
        unregisteredFactors_.clear();
        reached_.clear();
        closureItems_.clear();
    });
    if (roots_) {
        loadClosure(sources);
        return;
    }
    // The items with item data in the company and unit, with their origin: a line of
    // any other component is left out. Joined here rather than in the statement,
    // which would look each component up in the item tables; read one table at a time
    // where rows cost little (the server's join costs more than both reads).
    CodeTable<StructureComponent> components;
    ShortTexts procedences;
    UnitNumbers units;
    platform::BulkReader* const secondReader =
        plainRows(main_) ? std::exchange(structuresReader_, nullptr) : nullptr;
    structuresReader_ = nullptr;
    // With a further connection: the codes of the fabricated items (the products,
    // mostly), in their order.
    std::vector<QString> fabricated;
    auto item = [&](const platform::RowView& r) {
        const QByteArrayView code = r.utf8(0);
        if (StructureComponent* known = components.find(code)) return known;
        // Each code once: its number is its place among the texts.
        const int number = static_cast<int>(texts_.size());
        texts_.push_back(r.text(0));
        const int procedence = procedences.find(r.utf8(1), [&] { return textNumber(r.text(1)); });
        components.insert(code, {number, procedence});
        if (secondReader &&
            originKind(texts_[static_cast<size_t>(procedence)]) != OriginKind::Purchased)
            fabricated.push_back(texts_[static_cast<size_t>(number)]);
        return components.find(code);
    };
    if (plainRows(main_)) {
        readEach(QStringLiteral("SELECT AITDT_COD_ITEM, AITDT_PROCEDENCIA FROM ENGAITDT "
                                " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? ") +
                     (secondReader ? QStringLiteral(" ORDER BY AITDT_COD_ITEM") : QString()),
                 {company_, unit_}, item);
        readEach(QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_UNID_MEDIDA FROM ENGAITCD"), {},
                 [&](const platform::RowView& r) {
                     if (StructureComponent* c = components.find(r.utf8(0)))
                         c->stockUnit = units.of(r, 1);
                 });
    } else {
        readEach(QStringLiteral("SELECT AITDT_COD_ITEM, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA "
                                " FROM ENGAITDT, ENGAITCD "
                                " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? "
                                "  AND AITCD_COD_ITEM = AITDT_COD_ITEM"),
                 {company_, unit_},
                 [&](const platform::RowView& r) { item(r)->stockUnit = units.of(r, 2); });
    }
    // Given a further connection, the products from the middle fabricated item on are
    // read there, on a thread of its own, while the others are read here: the server
    // reads both halves at once.
    const QString split = secondReader && plainRows(main_) && fabricated.size() > 1
                              ? fabricated[fabricated.size() / 2]
                              : QString();
    fabricated = {};
    std::optional<StructurePart> second;
    ReadState secondState;
    std::future<void> secondRead;
    std::atomic<bool> stop = false;
    struct Stopped {};
    if (!split.isEmpty()) {
        secondState.reader = secondReader;
        secondState.bulk = &structuresBulk_;
        second.emplace(*this, 1, components, secondState, units);
        QVariantList params;
        QString sql = structuresSql(sources, params, split, 1);
        secondRead = std::async(std::launch::async, [&, sql = std::move(sql), params] {
            ++secondState.statements;
            secondReader->copyEachRow(
                sql, params,
                [&](const platform::RowView& r) {
                    if (stop.load(std::memory_order_relaxed)) throw Stopped{};
                    second->row(r);
                },
                [&](const platform::RowView& r) { components.prefetch(r.utf8(2)); });
            second->finish();
        });
    }
    StructurePart first(*this, 0, components, main_, std::move(units));
    try {
        struct Finish {
            StructurePart& part;
            ~Finish() { part.finish(); }
        } finish{first};
        const auto each = [&](const platform::RowView& r) { first.row(r); };
        // The components are met in no order: each one's place in the table is asked
        // for a few rows before its row comes.
        const auto ahead = [&](const platform::RowView& r) { components.prefetch(r.utf8(2)); };
        if (plainRows(main_)) {
            if (ReadAhead* read = std::exchange(structuresAhead_, nullptr)) {
                ++main_.statements;
                read->readEach(each, ahead);
            } else {
                QVariantList params;
                const QString sql = structuresSql(sources, params, split, 0);
                readEach(sql, params, each, main_, ahead);
            }
        } else if (sources.budgetStructure) {
            readGrouped(QStringLiteral(
                            "SELECT Produto, RevProd, CAST(json_agg(json_build_array(Componente, "
                            "RevComp, Quantidade, UnidProjeto) ORDER BY Sequencia) AS TEXT) "
                            " FROM EstruturaOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                            " GROUP BY Produto, RevProd ORDER BY Produto, RevProd"),
                        {company_, unit_}, 2, each);
        } else {
            readGrouped(
                QStringLiteral("SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, "
                               "CAST(json_agg(json_build_array(AESTE_COD_COMP, AESTE_REV_COMP, "
                               "AESTE_QNT_UTIL, AESTE_UM_PROJETO) ORDER BY AESTE_SEQUENCIA) AS "
                               "TEXT) FROM ENGAESTE "
                               " GROUP BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO "
                               " ORDER BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO"),
                {}, 2, each);
        }
    } catch (...) {
        // The second half is of no use any more: its thread stops at its next row.
        stop = true;
        if (secondRead.valid()) secondRead.wait();
        throw;
    }
    if (secondRead.valid()) {
        secondRead.get();
        statements_ += secondState.statements;
        first.take(*second);
    }
    otherStructured_ = std::move(first.otherStructured);
    if (first.conversions.empty() && (!second || second->conversions.empty())) return;
    if (unitFactors_.load(db_)) ++statements_;
    for (const StructurePart* part : {&first, second ? &*second : nullptr}) {
        if (!part) continue;
        for (const StructurePart::Conversion& c : part->conversions)
            toStockUnit(c.product, c.revision, c.line, part->units.texts[c.projectUnit],
                        part->units.texts[c.stockUnit]);
    }
}

QString MemoryInputs::structuresSql(const Sources& sources, QVariantList& params,
                                    const QString& split, int part) const {
    const QString product =
        sources.budgetStructure ? QStringLiteral("Produto") : QStringLiteral("AESTE_COD_PRODUTO");
    QString range;
    if (!split.isEmpty())
        range = u' ' + product + (part == 0 ? QStringLiteral(" < ? ") : QStringLiteral(" >= ? "));
    if (!sources.budgetStructure) {
        if (!range.isEmpty()) params = {split};
        return QStringLiteral(
                   "SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, AESTE_REV_COMP, "
                   "AESTE_QNT_UTIL, AESTE_UM_PROJETO FROM ENGAESTE ") +
               (range.isEmpty() ? QString() : QStringLiteral(" WHERE") + range) +
               QStringLiteral(" ORDER BY AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_SEQUENCIA");
    }
    params = {company_, unit_};
    if (!range.isEmpty()) params << split;
    return QStringLiteral(
               "SELECT Produto, RevProd, Componente, RevComp, Quantidade, UnidProjeto "
               " FROM EstruturaOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? ") +
           (range.isEmpty() ? QString() : QStringLiteral(" AND") + range) +
           QStringLiteral(" ORDER BY Produto, RevProd, Sequencia");
}

// The structures of the products and of every item below them (the explosion asks
// for the lines of every row), a level at a time: each statement reads the lines of
// the items met on the level before. The components are numbered as
// loadStructures numbers them.
void MemoryInputs::loadClosure(const Sources& sources) {
    loadProcedences();
    reached_.clear();
    closureItems_.clear();
    // The item revisions whose lines the next statement reads.
    QSet<QString> level;
    for (const Product& p : *roots_) {
        level.insert(p.item + u'\x1f' + p.revision);
        closureItems_.insert(p.item);
    }
    struct Component {
        int code, procedence;
        int stockUnit;  // by unit number
        int revision = -1, key = -1;
    };
    CodeTable<Component> components;
    ShortTexts shortTexts;
    auto shortText = [&](const platform::RowView& r, int column) {
        return shortTexts.find(r.utf8(column), [&] { return textNumber(r.text(column)); });
    };
    // The units of measure by number, and the lines typed in a unit other than their
    // component's, converted once every level is read, as loadStructures does.
    UnitNumbers units;
    struct Conversion {
        QString product, revision;
        size_t line;
        int projectUnit, stockUnit;
    };
    std::vector<Conversion> conversions;
    QHash<quint64, int> otherKeys;
    int keys = 0;
    auto keyOf = [&](Component& c, int revision) {
        if (c.revision == revision) return c.key;
        if (c.key < 0) {
            c.revision = revision;
            return c.key = keys++;
        }
        auto pairOf = [&](int rev) { return (quint64(quint32(c.code)) << 32) | quint32(rev); };
        otherKeys.insert(pairOf(c.revision), c.key);
        const auto known = otherKeys.constFind(pairOf(revision));
        c.key =
            known != otherKeys.constEnd() ? *known : *otherKeys.insert(pairOf(revision), keys++);
        c.revision = revision;
        return c.key;
    };
    QSet<QString> next;
    std::pmr::vector<NumberedLine>* lines = nullptr;
    QString product, productRevision;
    bool wanted = false;
    // A row: product, revision, component, its revision, quantity, its origin, the
    // line's project unit, the component's stock unit.
    auto each = [&](const platform::RowView& r) {
        const QString p = r.text(0), pr = r.text(1);
        if (!lines || p != product || pr != productRevision) {
            product = intern(p);
            productRevision = intern(pr);
            // Another revision of an item on the level is no part of it.
            wanted = level.contains(product + u'\x1f' + productRevision);
            lines = wanted ? &linesOf(structures_[product], productRevision, &bulk_) : nullptr;
            if (!lines) return;
        }
        if (!wanted) return;
        const QString code = r.text(2);
        Component* component = components.find(code);
        if (!component) {
            const int number = static_cast<int>(texts_.size());
            texts_.push_back(code);
            const int procedence = shortText(r, 5), stockUnit = units.of(r, 7);
            components.insert(code, {number, procedence, stockUnit});
            component = components.find(code);
            closureItems_.insert(code);
        }
        const QString componentRevision = r.text(3);
        const int revision = shortText(r, 3);
        if (!r.isNull(4)) {
            const int projectUnit = units.of(r, 6);
            if (projectUnit != component->stockUnit || units.blank(projectUnit))
                conversions.push_back(
                    {product, productRevision, lines->size(), projectUnit, component->stockUnit});
        }
        // A quantity not stored is kept as -0.0: it costs as 0 and can still be told.
        lines->push_back({component->code, revision, component->procedence,
                          keyOf(*component, revision), r.isNull(4) ? -0.0 : r.number(4)});
        const QString head = code + u'\x1f' + componentRevision;
        if (!reached_.contains(head) && !level.contains(head)) next.insert(head);
    };
    const QString itemsIn = common::SqlInJsonList(db_.isSqlite());
    // The lines of the items named, with their components' item data.
    const QString from = sources.budgetStructure
                             ? QStringLiteral(
                                   " FROM EstruturaOrc e, ENGAITDT d, ENGAITCD c "
                                   " WHERE e.CodigoEmp = ? AND e.CodigoUnidade = ? "
                                   "  AND e.Produto") +
                                   itemsIn +
                                   QStringLiteral(
                                       "  AND d.AITDT_EMPRESA = e.CodigoEmp "
                                       "  AND d.AITDT_UNIDADE = e.CodigoUnidade "
                                       "  AND d.AITDT_COD_ITEM = e.Componente "
                                       "  AND c.AITCD_COD_ITEM = e.Componente ")
                             : QStringLiteral(
                                   " FROM ENGAESTE e, ENGAITDT d, ENGAITCD c "
                                   " WHERE d.AITDT_EMPRESA = ? AND d.AITDT_UNIDADE = ? "
                                   "  AND e.AESTE_COD_PRODUTO") +
                                   itemsIn +
                                   QStringLiteral(
                                       "  AND d.AITDT_COD_ITEM = e.AESTE_COD_COMP "
                                       "  AND c.AITCD_COD_ITEM = e.AESTE_COD_COMP ");
    // Product, revision, component, its revision, quantity, sequence, project unit.
    const QStringList c =
        sources.budgetStructure
            ? QStringList{"e.Produto",    "e.RevProd",   "e.Componente", "e.RevComp",
                          "e.Quantidade", "e.Sequencia", "e.UnidProjeto"}
            : QStringList{"e.AESTE_COD_PRODUTO", "e.AESTE_REV_PRODUTO", "e.AESTE_COD_COMP",
                          "e.AESTE_REV_COMP",    "e.AESTE_QNT_UTIL",    "e.AESTE_SEQUENCIA",
                          "e.AESTE_UM_PROJETO"};
    const bool plain = plainRows(main_);
    const QString sql =
        plain ? QStringLiteral(
                    "SELECT %1, %2, %3, %4, %5, d.AITDT_PROCEDENCIA, %6, "
                    "c.AITCD_UNID_MEDIDA ")
                        .arg(c[0], c[1], c[2], c[3], c[4], c[6]) +
                    from + QStringLiteral(" ORDER BY %1, %2, %3").arg(c[0], c[1], c[5])
              : QStringLiteral(
                    "SELECT %1, %2, CAST(json_agg(json_build_array(%3, %4, %5, "
                    "d.AITDT_PROCEDENCIA, %7, c.AITCD_UNID_MEDIDA) ORDER BY %6) AS "
                    "TEXT) ")
                        .arg(c[0], c[1], c[2], c[3], c[4], c[5], c[6]) +
                    from + QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2").arg(c[0], c[1]);
    while (!level.isEmpty()) {
        QSet<QString> codes;
        for (const QString& head : level) codes.insert(head.section(u'\x1f', 0, 0));
        QJsonArray names;
        for (const QString& code : codes) names.append(code);
        const QVariantList params{
            company_, unit_,
            QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact))};
        lines = nullptr;
        next.clear();
        if (plain)
            readEach(sql, params, each);
        else
            readGrouped(sql, params, 2, each);
        reached_.unite(level);
        level = std::move(next);
        next = QSet<QString>();
    }
    if (!conversions.empty()) {
        if (unitFactors_.load(db_)) ++statements_;
        for (const Conversion& v : conversions)
            toStockUnit(v.product, v.revision, v.line, units.texts[v.projectUnit],
                        units.texts[v.stockUnit]);
    }
    QJsonArray items;
    for (const QString& item : closureItems_) items.append(item);
    closureJson_ = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

void MemoryInputs::toStockUnit(const QString& product, const QString& revision, size_t line,
                               const QString& projectUnit, const QString& stockUnit) {
    NumberedLine& l = linesOf(structures_[product], revision, &bulk_)[line];
    const common::UnitFactor factor = unitFactors_.projectToStock(
        projectUnit, stockUnit,
        {structuresFromBudget_.value_or(true), product, texts_[static_cast<size_t>(l.component)]});
    if (!factor.unregistered.isEmpty())
        unregisteredFactors_[product + u'\x1f' + revision].emplace_back(line, factor.unregistered);
    if (factor.usable()) {
        l.quantity *= factor.value;
        return;
    }
    l.quantity = std::numeric_limits<double>::quiet_NaN();
    unusableFactors_[product + u'\x1f' + revision].emplace_back(line, factor.unusable);
}

std::vector<StructureLine> MemoryInputs::structureLines(const QString& item,
                                                        const QString& revision,
                                                        const Sources& sources) {
    loadStructures(sources);
    if (roots_ && !reached_.contains(item + u'\x1f' + revision))
        return statementInputs_.structureLines(item, revision, sources);
    std::vector<StructureLine> out;
    const std::pmr::vector<NumberedLine>* lines = numberedLines(item, revision, sources);
    if (!lines) return out;
    out.reserve(lines->size());
    for (const NumberedLine& l : *lines)
        out.push_back({item, revision, texts_[l.component], texts_[l.componentRevision], l.quantity,
                       texts_[l.procedence], l.componentKey, IsNullQuantity(l.quantity)});
    if (!unusableFactors_.isEmpty())
        if (const auto found = unusableFactors_.constFind(item + u'\x1f' + revision);
            found != unusableFactors_.constEnd())
            for (const auto& [line, text] : *found) out[line].unusableFactor = text;
    if (!unregisteredFactors_.isEmpty())
        if (const auto found = unregisteredFactors_.constFind(item + u'\x1f' + revision);
            found != unregisteredFactors_.constEnd())
            for (const auto& [line, text] : *found) out[line].unregisteredFactor = text;
    return out;
}

bool MemoryInputs::unregisteredFactor(const QString& item, const QString& revision) const {
    return unregisteredFactors_.contains(item + u'\x1f' + revision);
}

const std::pmr::vector<MemoryInputs::NumberedLine>* MemoryInputs::numberedLines(
    const QString& item, const QString& revision, const Sources& sources) {
    loadStructures(sources);
    // Outside the closure there are no numbers: the caller works the item out
    // through structureLines.
    if (roots_ && !reached_.contains(item + u'\x1f' + revision))
        throw platform::ConversionError(QStringLiteral("Estrutura fora dos produtos lidos: ") +
                                        item.trimmed());
    return find(structures_, item, revision);
}

}  // namespace calculation
