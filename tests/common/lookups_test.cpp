/*
 * Runs the look-up functions against a small seeded database and pins down what they give when a
 * row is found, when none is, and when the read fails. The fixture seeds the common rows; a test
 * then adds, deletes or drops what it needs before it calls. Three outcomes are kept apart: a
 * value or default without a box, a default with one box told by the look-up, and a
 * platform::Failure thrown without a box, its context read through common::ContextOf. Cases sit in
 * tables of lambdas, so a look-up runs only inside the loop, once the data and the expected boxes
 * are in place.
 */
#include "common/services/lookups.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/services/failure_context.h"
#include "common/services/session.h"
#include "support/test_database.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

// Code columns are mostly seeded filled with blanks on the right, so the tests write the same:
// pad("HR", 4) is "HR" and two blanks. The text is read as UTF-8, which keeps accented letters
// whole.
QString pad(const char* text, int n) { return padTo(QString::fromUtf8(text), n); }
// Turns a bool into text so that yes/no look-ups fit the same case table as those giving a
// QString.
QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
// Whatever is not ItemMark::Inactive reads as "active" here, the default for an unknown item
// included.
QString markOf(const QString& item) {
    return common::ItemInactiveFlag(item) == common::ItemMark::Inactive ? QStringLiteral("inactive")
                                                                        : QStringLiteral("active");
}

// The fifth line of the error box: the look-up's context.
QString contextLine(const QString& boxText) {
    // The box parts its lines with a carriage return, not a line feed. A box of four lines or
    // fewer gives an empty text, so the comparison fails instead of the index running past the
    // end.
    const QStringList lines = boxText.split(u'\r');
    return lines.size() > 4 ? lines[4] : QString();
}

// The rows shared by the tests. Some are left out on purpose, such as the conversion from MIN to
// HR or the company row of APL2, because tests rely on not finding them; adding one here can
// change what a test far below proves.
class Lookups : public testsupport::DatabaseTest {
  protected:
    // The base SetUp comes first: insert() and the dialogs the tests read belong to it.
    void SetUp() override {
        DatabaseTest::SetUp();
        const QString unit = pad("01", 8);
        // The unit stands behind the eight characters "PARAMSIS" in the one text, so "PARAMSIS01
        // " must give "01      " as the default unit. The blanks of the unit are part of the
        // expected answer.
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", pad("PARAM-SIS", 15), QStringLiteral("PARAMSIS") + unit});
        // Three codes that do exist, each with its own type: asking whether "X" is of type F finds
        // a row and still says no, while "Z" in the tests has no row at all.
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"F", "F"});
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"X", "X"});
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"C", "C"});
        // An item is inactive through its status, not by a column of its own: ENGAITCD names the
        // status and GRLASTDC holds the flag. "IN" carries 'S' and makes VENT-090 inactive; "LB"
        // carries 'N' and leaves VENT-100 active.
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
        const QStringList item{"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_UNID_MEDIDA",
                               "AITCD_STS_DOCUM"};
        insert("ENGAITCD", item, {pad("VENT-100", 16), "Ventilador de mesa", pad("PC", 4), "LB"});
        insert("ENGAITCD", item, {pad("VENT-090", 16), "Ventilador antigo", pad("PC", 4), "IN"});
        // A key with an apostrophe: bound, it is just another code.
        insert("ENGAITCD", item, {pad("D'AGUA", 16), "Bomba d'água", pad("KG", 4), "LB"});
        // Only this direction is stored. HR to MIN gives 60, and MIN to HR must give 1, the answer
        // for no row, and not 1/60 worked out from this one.
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {pad("HR", 4), pad("MIN", 4), 60});
        // The first unit is stored without its blanks and the second with them. The expected pair
        // "MIN HR  " is eight characters long, so the look-up has to fill each unit to four
        // itself.
        insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
               {"01", unit, "MIN", pad("HR", 4)});
        insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"},
               {"01", pad("MONTAGEM", 15), "S"});
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_ABREVIADA"}, {pad("VENT", 10), "VENTILAD."});
        insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV"},
               {"01", unit, "Metalúrgica Exemplo Ltda", "METALEX"});
        // The tax number starts with 0 and then 123. A search for "123" finds it as "0123...";
        // "234" also occurs in the number, but not right after the leading 0, and must find
        // nothing.
        insert(
            "SUPAEMPR",
            {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV", "AEMPR_CGC"},
            {"C", "00012", pad("Comercial Ventura Ltda", 55), pad("VENTURA", 20), "0123456000190"});
        const QStringList appl{"AAPLC_CODIGO",    "AAPLC_DESCRICAO", "AAPLC_ABREVIADA",
                               "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR",  "AAPLC_ENCERRADA",
                               "AAPLC_DATA_ENC"};
        // An open application: its closing date is eight blanks, not null, and the look-up answers
        // "FALSE" for it.
        insert(
            "GRLAAPLC", appl,
            {pad("APL1", 15), "Fornecimento Ventura", "VENTURA 24", "C", "00012", "N", "        "});
        insert("GRLAAPLC", appl,
               {pad("APL2", 15), "Contrato encerrado", "ENCERRADO", "C", "00012", "S", "20240630"});
        // APL1 alone gets a company row. APL2 exists in GRLAAPLC but not here, which is what makes
        // ApplicationExists refuse it.
        insert("GRLAAPDT",
               {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_PERMITE_ORC"},
               {"01", unit, pad("APL1", 15), "S"});
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME"}, {pad("JOAO", 15), "João da Silva"});
    }
};

// A row that is not there is no failure: the look-up gives its default and shows nothing. The
// defaults differ by look-up (active, 1, empty, blanks of a set width, "FALSE"), and callers see
// them as ordinary answers, so changing one changes what they print or decide.
TEST_F(Lookups, EachLookUpReadsItsRowOrGivesItsDefaultSilently) {
    struct Case {
        const char* name;
        std::function<QString()> lookup;
        QString expected;
    };
    // Blank defaults keep the width of the full text. For the party that is the eight characters
    // of "C 00012-" plus the name: 8 + 55 = 63 for the full name and 8 + 20 = 28 for the short
    // one. A party that is found comes back without its trailing blanks. ApplicationClosedDate
    // answers the text "FALSE" both for an open application and for an unknown one, so the two
    // cannot be told apart by it.
    const Case cases[] = {
        {"default unit", [] { return common::DefaultUnit(); }, pad("01", 8)},
        {"origin F", [] { return yesNo(common::OriginIsTypeF("F")); }, "true"},
        {"origin F of X", [] { return yesNo(common::OriginIsTypeF("X")); }, "false"},
        {"origin X", [] { return yesNo(common::OriginIsTypeX("X")); }, "true"},
        {"origin unknown", [] { return yesNo(common::OriginIsTypeX("Z")); }, "false"},
        {"inactive item", [] { return markOf(pad("VENT-090", 16)); }, "inactive"},
        {"active item", [] { return markOf(pad("VENT-100", 16)); }, "active"},
        {"unknown item is active", [] { return markOf("NADA"); }, "active"},
        {"factor",
         [] { return QString::number(common::UnitConversionFactor(pad("HR", 4), pad("MIN", 4))); },
         "60"},
        {"factor without row",
         [] { return QString::number(common::UnitConversionFactor(pad("MIN", 4), pad("HR", 4))); },
         "1"},
        {"unit pair", [] { return common::UnitMeasurePair(); }, "MIN HR  "},
        {"description", [] { return common::ItemInfo(pad("VENT-100", 16)); }, "Ventilador de mesa"},
        {"stock unit", [] { return common::ItemInfo(pad("VENT-100", 16), "UM"); }, pad("PC", 4)},
        {"key with apostrophe", [] { return common::ItemInfo(pad("D'AGUA", 16)); }, "Bomba d'água"},
        {"unknown item info", [] { return common::ItemInfo("NADA", "UM"); }, ""},
        {"sub-centre", [] { return common::SubcentreStatus(pad("MONTAGEM", 15)); }, "S"},
        {"unknown sub-centre is active", [] { return common::SubcentreStatus("NADA"); }, "S"},
        {"sales family", [] { return common::SalesFamilyShortName(pad("VENT", 10)); }, "VENTILAD."},
        {"unknown family", [] { return common::SalesFamilyShortName("NADA"); }, ""},
        {"company name", [] { return common::CompanyNameOf("01", "N"); },
         "Metalúrgica Exemplo Ltda"},
        {"company short name", [] { return common::CompanyNameOf("01", "A"); }, "METALEX"},
        {"unknown company", [] { return common::CompanyNameOf("99", "N"); }, ""},
        {"application description",
         [] { return common::ApplicationDescription(pad("APL1", 15), "N"); },
         "Fornecimento Ventura"},
        {"application short name",
         [] { return common::ApplicationDescription(pad("APL1", 15), "A"); }, "VENTURA 24"},
        {"unknown application, full", [] { return common::ApplicationDescription("NADA", "N"); },
         QString(80, u' ')},
        {"unknown application, short", [] { return common::ApplicationDescription("NADA", "A"); },
         QString(20, u' ')},
        {"closed application", [] { return common::ApplicationClosedDate("APL2"); }, "20240630"},
        {"open application", [] { return common::ApplicationClosedDate("APL1"); }, "FALSE"},
        {"unknown application closed", [] { return common::ApplicationClosedDate("NADA"); },
         "FALSE"},
        {"party, full name", [] { return common::ApplicationPartyText(pad("APL1", 15), "N"); },
         "C 00012-Comercial Ventura Ltda"},
        {"party, short name", [] { return common::ApplicationPartyText(pad("APL1", 15), "A"); },
         "C 00012-VENTURA"},
        {"no party, full", [] { return common::ApplicationPartyText("NADA", "N"); },
         QString(63, u' ')},
        {"no party, short", [] { return common::ApplicationPartyText("NADA", "A"); },
         QString(28, u' ')},
        {"party name R", [] { return common::PartyName("C", "00012", "R"); },
         "Comercial Ventura Ltda"},
        {"party short name", [] { return common::PartyName("C", "00012", "A"); }, "VENTURA"},
        {"party by tax number", [] { return common::PartyName("", "123", "AC"); }, "VENTURA"},
        {"tax number must start with 0 + code", [] { return common::PartyName("", "234", "AC"); },
         ""},
        {"user name", [] { return common::LookupUserName("JOAO"); }, "João da Silva"},
        {"unknown user", [] { return common::LookupUserName("NINGUEM"); }, QString(80, u' ')},
    };
    // EXPECT lets the loop go on after a mismatch, so the name of the case is printed to tell
    // which look-up went wrong.
    for (const Case& c : cases) EXPECT_EQ(c.lookup(), c.expected) << c.name;
    // Boxes add up over the loop, so one check at the end covers the whole table.
    EXPECT_TRUE(dialogs->messages().empty());
}

// The caller can narrow either half of the search with a piece of SQL. The values for its question
// marks travel in two lists, the application's first and the company's after, and each list must
// match the marks of its own piece in number and order.
TEST_F(Lookups, ApplicationExistsNeedsTheApplicationAndTheCompanysRow) {
    // Each piece begins with AND because it is added to a condition that is already there; an
    // empty piece adds nothing and needs no values.
    const QString onlyOpen = QStringLiteral(" AND AAPLC_ENCERRADA = ? ");
    const QString budgetable =
        QStringLiteral(" AND AAPDT_UNIDADE = ? AND AAPDT_PERMITE_ORC = 'S' ");
    // The unit is compared with a stored code eight wide, so the bound value carries its blanks
    // too.
    const QVariantList unit{pad("01", 8)};
    EXPECT_TRUE(common::ApplicationExists("APL1", {}, "01", {}));
    // This call and the next differ only in the bound "N" and "S". APL1 is open, so the first
    // finds it and the second does not, which shows that the value reaches the query.
    EXPECT_TRUE(common::ApplicationExists("APL1", onlyOpen, "01", budgetable, {"N"}, unit));
    EXPECT_FALSE(common::ApplicationExists("APL1", onlyOpen, "01", budgetable, {"S"}, unit));
    // The application is there, but company 02 has no row for it: both halves have to match.
    EXPECT_FALSE(common::ApplicationExists("APL1", {}, "02", {}));
    EXPECT_FALSE(common::ApplicationExists("APL2", {}, "01", {}));  // no row for the company
    EXPECT_FALSE(common::ApplicationExists("NADA", {}, "01", {}));
    EXPECT_TRUE(dialogs->messages().empty());
}

// A look-up that could not read answers nothing for what it did not read: the failure
// is the caller's, carrying the look-up's context, and no box is shown here (the action
// that asked shows one).
TEST_F(Lookups, AFailedReadIsTheCallersFailure) {
    // With the tables gone, a read fails outright, which is not the same as finding no row.
    // GRLAAPLC stays until the end of the test, so up to then the application look-ups fail on one
    // of the tables dropped here.
    for (const char* table :
         {"GRLATABS", "GRLAPROC", "GRLASTDC", "ENGAITCD", "GRLAFCNV", "GRLAPPLN", "GRLASBCT",
          "GRLAFAVE", "VIEWEMPUNIDS", "GRLAAPDT", "SUPAEMPR", "GRLAMATR"})
        db().execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    struct Case {
        const char* name;
        std::function<void()> lookup;
        // Empty where the failure thrown carries no context of its own, as with the readers of
        // many items.
        QString context;
    };
    // The context repeats the code just as it was passed, so each case asks for a code that can be
    // recognised in its text. A look-up that calls another passes on the context of the read that
    // failed: the unit pair reports the default unit, not itself.
    const std::vector<Case> cases = {
        {"default unit", [] { common::DefaultUnit(); },
         "Erro obtendo unidade padrão no aplicativo Zolt"},
        {"origin F", [] { common::OriginIsTypeF("F"); },
         "Erro na verificação de procedência do item: F"},
        {"origin X", [] { common::OriginIsTypeX("P"); },
         "Erro na verificação de procedência do item: P"},
        {"inactive mark", [] { common::ItemInactiveFlag("IT1"); },
         "Erro obtendo status do código de item: IT1"},
        {"inactive mark of the session", [] { common::SessionInactiveTest()("IT2"); },
         "Erro obtendo status do código de item: IT2"},
        {"inactive marks of a range", [] { common::RangeInactiveTest("A", "Z"); }, ""},
        {"descriptions and marks", [] { common::ItemsDescriptionAndFlag({pad("VENT-100", 16)}); },
         ""},
        {"factor", [] { common::UnitConversionFactor("MIN", "HR"); },
         "Erro obtendo fator de conversão de: MIN para HR"},
        // The unit read first fails first, with its own context.
        {"unit pair", [] { common::UnitMeasurePair(); },
         "Erro obtendo unidade padrão no aplicativo Zolt"},
        {"item info", [] { common::ItemInfo("VENT-100"); },
         "Erro obtendo informações do código de item: VENT-100"},
        {"item info of an unknown request", [] { common::ItemInfo("VENT-100", "XX"); },
         "Erro obtendo informações do código de item: VENT-100"},
        {"sub-centre", [] { common::SubcentreStatus("SC1"); },
         "Erro obtendo status do subcentro: SC1"},
        {"sales family", [] { common::SalesFamilyShortName("FAM"); },
         "Erro obtendo família de vendas: FAM"},
        {"company", [] { common::CompanyNameOf("01", "N"); }, "Erro obtendo nome da empresa: 01"},
        {"application exists", [] { common::ApplicationExists("APL1", {}, "01", {}); },
         "Erro na verificação da Aplicação: APL1"},
        {"party text", [] { common::ApplicationPartyText("APL1", "A"); },
         "Erro obtendo empresa da aplicação: APL1"},
        {"party name", [] { common::PartyName("C", "00012", "R"); },
         "Erro obtendo empresa: C 00012"},
        {"user name", [] { common::LookupUserName("JOAO"); }, "Erro obtendo nome do usuário"},
    };
    // Gives the context of the failure thrown, or "no failure" when nothing was. Without that
    // second text, a look-up that wrongly answered would look the same as one that failed with an
    // empty context. An exception of another type is not caught and fails the test.
    const auto contextOf = [](const std::function<void()>& lookup) {
        try {
            lookup();
        } catch (const platform::Failure& f) {
            return common::ContextOf(f);
        }
        return QStringLiteral("no failure");
    };
    for (const Case& c : cases) EXPECT_EQ(contextOf(c.lookup), c.context) << c.name;
    // The application tables dropped last: the description's and the closing date's
    // reads fail the same way.
    db().execute(QStringLiteral("DROP TABLE GRLAAPLC"));
    // Both read GRLAAPLC itself, so they could only be made to fail after it was dropped.
    EXPECT_EQ(contextOf([] { common::ApplicationDescription("APL1", "A"); }),
              "Erro obtendo aplicação: APL1");
    EXPECT_EQ(contextOf([] { common::ApplicationClosedDate("APL1"); }),
              "Erro verificando encerramento da Aplicação: APL1");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// Without the parameter row the look-up does tell the user, unlike the silent defaults above,
// because the set-up of the application itself is at fault. "Once" is per call: two calls below,
// two boxes.
TEST_F(Lookups, MissingParameterRowIsToldOnceAndLeavesTheUnitEmpty) {
    db().execute(QStringLiteral("DELETE FROM GRLATABS"));
    const QString message = QStringLiteral("Verifique parâmetro de Unidade no aplicativo Zolt.");
    // The answer is queued before the call, as the box is shown while the look-up runs.
    dialogs->expectMessage(MsgAnswer::Ok);
    EXPECT_EQ(common::DefaultUnit(), QString());
    dialogs->expectMessage(MsgAnswer::Ok);
    // The pair needs the default unit first, so the same message comes again, from that inner
    // read. With no unit, the GRLAPPLN row of unit 01 is not matched and the answer is two blank
    // units, 4 + 4 = 8 blanks.
    EXPECT_EQ(common::UnitMeasurePair(), QString(8, u' '));
    EXPECT_EQ(dialogs->messageTexts(), QStringList({message, message}));
    EXPECT_EQ(dialogs->messages()[0].buttons, platform::MsgButtons::Ok);
}

// A value read that is no value is told once, with the look-up's context, its column
// and what it belongs to named, and gives the look-up's default: an item whose status
// has no flag is active.
TEST_F(Lookups, AValueThatIsNoValueIsToldNamedAndGivesTheDefault) {
    // The flag column is left out, so it stays null: the status row is found, but says neither 'S'
    // nor 'N'. That is the case told to the user, whereas an item with no row at all is silently
    // active.
    insert("GRLASTDC", {"ASTDC_CODIGO"}, {"XX"});
    insert("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_STS_DOCUM"}, {pad("SEMSTATUS", 16), "XX"});
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO"}, {pad("CX", 4), pad("PC", 4)});
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
           {pad("KG", 4), pad("G", 4), "NaN"});
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO"}, {"01", pad("PINTURA", 15)});
    insert("GRLAFAVE", {"AFAVE_CODIGO"}, {pad("NULA", 10)});
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE"}, {"07", pad("01", 8)});
    // APL3 has no description, for the null handed back at the end of the test.
    insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_ENCERRADA"}, {pad("APL3", 15), "S"});
    struct Case {
        const char* name;
        std::function<QString()> lookup;
        QString expected;
        QString context;
        // A part of the box's text, looked for anywhere in it; the context is compared as a whole
        // line instead.
        QString description;
    };
    const Case cases[] = {
        {"inactive mark", [] { return markOf(pad("SEMSTATUS", 16)); }, "active",
         "Erro obtendo status do código de item: " + pad("SEMSTATUS", 16),
         "Valor nulo na coluna GRLASTDC.ASTDC_INATIVO do item SEMSTATUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes of an earlier case would spoil the count below and put the wrong one at index 0.
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok);
        EXPECT_EQ(c.lookup(), c.expected);
        // ASSERT, not EXPECT: the next line reads the first box and must not run when there is
        // none.
        ASSERT_EQ(dialogs->messages().size(), 1u);
        const QString& box = dialogs->messages()[0].text;
        // The box sets the context between two blanks and one. The context holds the code with its
        // filling, while the description names the item trimmed.
        EXPECT_EQ(contextLine(box), QStringLiteral("  ") + c.context + u' ');
        EXPECT_TRUE(box.contains(c.description)) << box.toStdString();
    }
    // A value column hands a null back as it is.
    dialogs->clear();
    // The row is found, so the 80 blanks for an unknown application do not apply. QString() equals
    // an empty text in Qt, so this check does not part null from empty.
    EXPECT_EQ(common::ApplicationDescription(pad("APL3", 15), "N"), QString());
    EXPECT_TRUE(dialogs->messages().empty());
}

// A text that decides no figure, left empty, is blank, or the default it stands for,
// without a box; a closed application without its date is closed, its date blank.
TEST_F(Lookups, ATextThatDecidesNoFigureLeftEmptyIsBlankWithoutABox) {
    // Only the keys are filled in these rows; the texts asked for below are left out. Each row is
    // therefore found, and the look-up has to deal with a column without a value.
    insert("ENGAITCD", {"AITCD_COD_ITEM"}, {pad("SEMDESCR", 16)});
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO"}, {"01", pad("PINTURA", 15)});
    // LIXA has no status in company 01 and is inactive in 02. The answer must be "N": a null in
    // one company neither hides the "N" of another nor turns it into the default "S".
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO"}, {"01", pad("LIXA", 15)});
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"}, {"02", pad("LIXA", 15), "N"});
    insert("GRLAFAVE", {"AFAVE_CODIGO"}, {pad("NULA", 10)});
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE"}, {"07", pad("01", 8)});
    // Marked closed but without a date. The answer is an empty text, which a caller can still tell
    // from the "FALSE" of an open application.
    insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_ENCERRADA"}, {pad("APL3", 15), "S"});
    // A party without either name: its text ends after the hyphen, "C 00099-", and not in the 63
    // blanks given when no party is found.
    insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO"}, {"C", "00099"});
    insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR"},
           {pad("APL4", 15), "C", "00099"});
    const std::pair<const char*, std::function<QString()>> cases[] = {
        {"", [] { return common::ItemInfo(pad("SEMDESCR", 16)); }},
        {"",
         [] {
             // The fallback "none" stands for an item that is not in the result. With a plain
             // value(), such an item would have an empty description and pass for one that was
             // read.
             return common::ItemsDescriptionAndFlag({pad("SEMDESCR", 16)})
                 .value(pad("SEMDESCR", 16), {QStringLiteral("none"), {}})
                 .description;
         }},
        {"S", [] { return common::SubcentreStatus(pad("PINTURA", 15)); }},
        // Inactive in one company, without a status in another.
        {"N", [] { return common::SubcentreStatus(pad("LIXA", 15)); }},
        {"", [] { return common::SalesFamilyShortName(pad("NULA", 10)); }},
        {"", [] { return common::CompanyNameOf("07", "N"); }},
        {"", [] { return common::CompanyNameOf("07", "A"); }},
        {"", [] { return common::ApplicationClosedDate("APL3"); }},
        {"C 00099-", [] { return common::ApplicationPartyText(pad("APL4", 15), "N"); }},
    };
    for (const auto& [expected, lookup] : cases) EXPECT_EQ(lookup(), QString::fromLatin1(expected));
    EXPECT_TRUE(dialogs->messages().empty());
}

// A conversion factor that is no factor (NULL, no number, negative) is never taken as 1:
// the look-up fails as a read does, with its context and the column and pair named, and
// shows nothing itself (the action that asked shows the one box). Without a row, and at
// 0, it is 1, and the look-up names that 1; two units alike need no row.
TEST_F(Lookups, AFactorThatIsNoFactorFailsTheLookUpAndIsNeverOne) {
    const QStringList columns{"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"};
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO"}, {pad("CX", 4), pad("PC", 4)});
    // NaN on PostgreSQL's NUMERIC, a text on SQLite.
    insert("GRLAFCNV", columns, {pad("KG", 4), pad("G", 4), "NaN"});
    insert("GRLAFCNV", columns, {pad("MIN", 4), pad("HR", 4), -0.5});
    insert("GRLAFCNV", columns, {pad("DZ", 4), pad("PC", 4), 0});
    // The description decides which way a case is checked: with a text the look-up must throw,
    // without one it must return the factor and name its source.
    struct Case {
        const char* from;
        const char* to;
        QString description;  // empty: the factor given
        double factor = 1.0;
        const char* takenAsOne = "";  // what names a 1 that stands for no factor
    };
    // The KG text is matched only from "na coluna" on, leaving open how the value itself is
    // worded. UN to UN has no row either, but two equal units are truly 1, so nothing is named for
    // them.
    const Case cases[] = {
        {"CX", "PC",
         "Valor nulo na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de CX para PC"},
        {"KG", "G", "na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de KG para G"},
        {"MIN", "HR",
         "Valor negativo (-0,5) na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN "
         "para HR"},
        {"DZ", "PC", "", 1.0,
         "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de DZ para PC"},
        {"M", "CM", "", 1.0, "Nenhum fator na tabela GRLAFCNV de M para CM"},
        {"UN", "UN", "", 1.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        dialogs->clear();
        const QString from = pad(c.from, 4), to = pad(c.to, 4);
        if (c.description.isEmpty()) {
            // Starts as a text no look-up gives, so the check proves that the argument was written
            // to. For UN to UN the expected text is empty, and an untouched argument would
            // otherwise pass.
            QString takenAsOne = QStringLiteral("?");
            EXPECT_EQ(common::UnitConversionFactor(from, to, &takenAsOne), c.factor);
            EXPECT_EQ(takenAsOne, QString::fromUtf8(c.takenAsOne));
        } else {
            try {
                common::UnitConversionFactor(from, to);
                // Reached only when no failure was thrown. ADD_FAILURE records the error without
                // throwing, so the other cases still run.
                ADD_FAILURE() << "a factor was given";
            } catch (const platform::Failure& f) {
                // The context keeps the units filled to four, "CX   para PC  ", while the
                // description names them trimmed, "de CX para PC".
                EXPECT_EQ(common::ContextOf(f),
                          QStringLiteral("Erro obtendo fator de conversão de: ") + from +
                              QStringLiteral(" para ") + to);
                EXPECT_TRUE(f.error().description.contains(c.description))
                    << f.error().description.toStdString();
            }
        }
        EXPECT_TRUE(dialogs->messages().empty());
    }
}

// The readers of many items tell an item whose status has no flag once, however often
// it is asked for, take it as active and go on with the others.
TEST_F(Lookups, ReadersOfManyItemsTellAnItemWithoutItsFlagOnce) {
    insert("GRLASTDC", {"ASTDC_CODIGO"}, {"XX"});
    insert("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_STS_DOCUM"},
           {pad("VENT-SEM", 16), "Sem status", "XX"});
    const QString told =
        QStringLiteral("Erro obtendo status do código de item: ") + pad("VENT-SEM", 16);
    const QStringList items{pad("VENT-090", 16), pad("VENT-100", 16), pad("VENT-SEM", 16)};
    // Asks for each item twice but collects the first round only. The order in the condition
    // matters: test(item) stands first, so it is called in the second round too; with the round
    // checked first, the repeated question would not be asked and the single box below would prove
    // nothing about it.
    const auto inactiveOf = [&](const common::InactiveTest& test) {
        QStringList inactive;
        for (int round = 0; round < 2; ++round)
            for (const QString& item : items)
                if (test(item) && round == 0) inactive << item.trimmed();
        return inactive;
    };
    struct Case {
        const char* name;
        std::function<QStringList()> read;
    };
    // The range from "VENT" to "VENT-ZZZ" takes in all three codes, so the three readers are held
    // to the same answer and the same single box.
    const Case cases[] = {
        {"session test", [&] { return inactiveOf(common::SessionInactiveTest()); }},
        {"range test", [&] { return inactiveOf(common::RangeInactiveTest("VENT", "VENT-ZZZ")); }},
        {"descriptions and marks",
         [&] {
             // One call reads the whole list; afterwards an item is looked up by its padded code,
             // the form in which it was asked for.
             const auto facts = common::ItemsDescriptionAndFlag(items);
             QStringList inactive;
             for (const QString& item : items)
                 if (facts.value(item).mark == common::ItemMark::Inactive)
                     inactive << item.trimmed();
             // An item whose flag is null keeps the rest of its row: only the mark falls back to
             // active.
             EXPECT_EQ(facts.value(pad("VENT-SEM", 16)).description, "Sem status");
             return inactive;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok);
        // VENT-SEM is not in the list, being taken as active, and VENT-090 shows that the reader
        // went on with the others.
        EXPECT_EQ(c.read(), QStringList{"VENT-090"});
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(contextLine(dialogs->messages()[0].text), QStringLiteral("  ") + told + u' ');
        EXPECT_TRUE(dialogs->messages()[0].text.contains(
            "Valor nulo na coluna GRLASTDC.ASTDC_INATIVO do item VENT-SEM"));
    }
}

// The reads of the inactive mark fall back on nothing: a failed read is the failure of
// the action that asked, which tells it once, and no box is shown here.
TEST_F(Lookups, AFailedReadOfTheInactiveMarkIsTheCallersFailure) {
    // The items table stays, so what fails is the read of the flag behind the item's status.
    db().execute(QStringLiteral("DROP TABLE GRLASTDC"));
    EXPECT_THROW(common::ItemInactiveFlag(pad("VENT-100", 16)), platform::Failure);
    EXPECT_THROW(common::InactiveItemsBetween(pad("A", 16), pad("Z", 16)), platform::Failure);
    EXPECT_THROW(common::ItemsDescriptionAndFlag({pad("VENT-100", 16)}), platform::Failure);
    // Made outside EXPECT_THROW, since getting the session's test must not fail; the failure comes
    // when an item is asked for. The range test below is the other way round: it reads its marks
    // when it is made, so making it already throws.
    const common::InactiveTest test = common::SessionInactiveTest();
    EXPECT_THROW(test(pad("VENT-100", 16)), platform::Failure);
    EXPECT_THROW(common::RangeInactiveTest("A", "Z"), platform::Failure);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The look-up is given no company, so rows of several can match. One "N" outweighs an "S",
// whichever row is read first.
TEST_F(Lookups, SubcentreInactiveInAnyCompanyIsInactive) {
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"}, {"01", pad("SC1", 15), "S"});
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"}, {"02", pad("SC1", 15), "N"});
    EXPECT_EQ(common::SubcentreStatus(pad("SC1", 15)), QStringLiteral("N"));
}

// Code "1" becomes "1 " and finds "Empresa um". Filled on the left with a zero it would be "01",
// another company, and the name of the wrong one would come back.
TEST_F(Lookups, CompanyCodeIsFilledOnTheRight) {
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME"}, {"1 ", pad("01", 8), "Empresa um"});
    EXPECT_EQ(common::CompanyNameOf("1", "N"), QStringLiteral("Empresa um"));
    EXPECT_EQ(common::CompanyNameOf("01", "N"), QStringLiteral("Metalúrgica Exemplo Ltda"));
}

}  // namespace
