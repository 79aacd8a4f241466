#include "common/services/lookups.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/services/session.h"
#include "support/test_database.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

QString pad(const char* text, int n) { return padTo(QString::fromUtf8(text), n); }
QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// The fifth line of the error box: the look-up's context.
QString contextLine(const QString& boxText) {
    const QStringList lines = boxText.split(u'\r');
    return lines.size() > 4 ? lines[4] : QString();
}

class Lookups : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        const QString unit = pad("01", 8);
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", pad("PARAM-SIS", 15), QStringLiteral("PARAMSIS") + unit});
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"F", "F"});
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"X", "X"});
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO"}, {"C", "C"});
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
        const QStringList item{"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_UNID_MEDIDA",
                               "AITCD_STS_DOCUM"};
        insert("ENGAITCD", item, {pad("VENT-100", 16), "Ventilador de mesa", pad("PC", 4), "LB"});
        insert("ENGAITCD", item, {pad("VENT-090", 16), "Ventilador antigo", pad("PC", 4), "IN"});
        // A key with an apostrophe: bound, it is just another code.
        insert("ENGAITCD", item, {pad("D'AGUA", 16), "Bomba d'água", pad("KG", 4), "LB"});
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {pad("HR", 4), pad("MIN", 4), 60});
        insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
               {"01", unit, "MIN", pad("HR", 4)});
        insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"},
               {"01", pad("MONTAGEM", 15), "S"});
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_ABREVIADA"}, {pad("VENT", 10), "VENTILAD."});
        insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV"},
               {"01", unit, "Metalúrgica Exemplo Ltda", "METALEX"});
        insert(
            "SUPAEMPR",
            {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV", "AEMPR_CGC"},
            {"C", "00012", pad("Comercial Ventura Ltda", 55), pad("VENTURA", 20), "0123456000190"});
        const QStringList appl{"AAPLC_CODIGO",    "AAPLC_DESCRICAO", "AAPLC_ABREVIADA",
                               "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR",  "AAPLC_ENCERRADA",
                               "AAPLC_DATA_ENC"};
        insert(
            "GRLAAPLC", appl,
            {pad("APL1", 15), "Fornecimento Ventura", "VENTURA 24", "C", "00012", "N", "        "});
        insert("GRLAAPLC", appl,
               {pad("APL2", 15), "Contrato encerrado", "ENCERRADO", "C", "00012", "S", "20240630"});
        insert("GRLAAPDT",
               {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_PERMITE_ORC"},
               {"01", unit, pad("APL1", 15), "S"});
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME"}, {pad("JOAO", 15), "João da Silva"});
    }
};

TEST_F(Lookups, EachLookUpReadsItsRowOrGivesItsDefaultSilently) {
    struct Case {
        const char* name;
        std::function<QString()> lookup;
        QString expected;
    };
    const Case cases[] = {
        {"default unit", [] { return common::DefaultUnit(); }, pad("01", 8)},
        {"origin F", [] { return yesNo(common::OriginIsTypeF("F")); }, "true"},
        {"origin F of X", [] { return yesNo(common::OriginIsTypeF("X")); }, "false"},
        {"origin X", [] { return yesNo(common::OriginIsTypeX("X")); }, "true"},
        {"origin unknown", [] { return yesNo(common::OriginIsTypeX("Z")); }, "false"},
        {"inactive item", [] { return common::ItemInactiveFlag(pad("VENT-090", 16)); }, "S"},
        {"active item", [] { return common::ItemInactiveFlag(pad("VENT-100", 16)); }, "N"},
        {"unknown item is active", [] { return common::ItemInactiveFlag("NADA"); }, "N"},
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
    for (const Case& c : cases) EXPECT_EQ(c.lookup(), c.expected) << c.name;
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Lookups, ApplicationExistsNeedsTheApplicationAndTheCompanysRow) {
    const QString onlyOpen = QStringLiteral(" AND AAPLC_ENCERRADA = ? ");
    const QString budgetable =
        QStringLiteral(" AND AAPDT_UNIDADE = ? AND AAPDT_PERMITE_ORC = 'S' ");
    const QVariantList unit{pad("01", 8)};
    EXPECT_TRUE(common::ApplicationExists("APL1", {}, "01", {}));
    EXPECT_TRUE(common::ApplicationExists("APL1", onlyOpen, "01", budgetable, {"N"}, unit));
    EXPECT_FALSE(common::ApplicationExists("APL1", onlyOpen, "01", budgetable, {"S"}, unit));
    EXPECT_FALSE(common::ApplicationExists("APL1", {}, "02", {}));
    EXPECT_FALSE(common::ApplicationExists("APL2", {}, "01", {}));  // no row for the company
    EXPECT_FALSE(common::ApplicationExists("NADA", {}, "01", {}));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Lookups, FailureShowsTheBoxOnceWithTheContextAndGivesTheDefault) {
    for (const char* table : {"GRLAPROC", "ENGAITCD", "GRLAFCNV", "GRLAPPLN", "GRLASBCT",
                              "GRLAFAVE", "VIEWEMPUNIDS", "GRLAAPLC", "SUPAEMPR", "GRLAMATR"})
        db().execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    struct Case {
        const char* name;
        std::function<QString()> lookup;
        QString expected;
        QString context;
    };
    const Case cases[] = {
        {"origin", [] { return yesNo(common::OriginIsTypeF("F")); }, "false",
         "Erro na verificação de procedência do item: F"},
        {"factor", [] { return QString::number(common::UnitConversionFactor("MIN", "HR")); }, "1",
         "Erro obtendo fator de conversão de: MIN para HR"},
        {"unit pair", [] { return common::UnitMeasurePair(); }, QString(8, u' '),
         "Erro obtendo unidades de conversão dos parâmetros de planejamento para "
         "Empresa/Unidade: 01/01      "},
        {"item info", [] { return common::ItemInfo("IT1"); }, "",
         "Erro obtendo informações do código de item: IT1"},
        {"sub-centre", [] { return common::SubcentreStatus("SC1"); }, "S",
         "Erro obtendo status do subcentro: SC1"},
        {"sales family", [] { return common::SalesFamilyShortName("FAM"); }, "",
         "Erro obtendo família de vendas: FAM"},
        {"company", [] { return common::CompanyNameOf("01", "N"); }, "",
         "Erro obtendo nome da empresa: 01"},
        {"application exists",
         [] { return yesNo(common::ApplicationExists("APL1", {}, "01", {})); }, "false",
         "Erro na verificação da Aplicação: APL1"},
        {"application description", [] { return common::ApplicationDescription("APL1", "N"); },
         QString(80, u' '), "Erro obtendo aplicação: APL1"},
        {"closed date", [] { return common::ApplicationClosedDate("APL1"); }, "FALSE",
         "Erro verificando encerramento da Aplicação: APL1"},
        {"party text", [] { return common::ApplicationPartyText("APL1", "A"); }, QString(28, u' '),
         "Erro obtendo empresa da aplicação: APL1"},
        {"user name", [] { return common::LookupUserName("JOAO"); }, QString(80, u' '),
         "Erro obtendo nome do usuário"},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok);
        EXPECT_EQ(c.lookup(), c.expected) << c.name;
        ASSERT_EQ(dialogs->messages().size(), 1u) << c.name;
        const auto& box = dialogs->messages()[0];
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error #  "))) << c.name;
        EXPECT_EQ(contextLine(box.text), QStringLiteral("  ") + c.context + u' ') << c.name;
    }
    // The party name has always failed silently.
    dialogs->clear();
    EXPECT_EQ(common::PartyName("C", "00012", "R"), QString());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Lookups, MissingParameterRowIsToldOnceAndLeavesTheUnitEmpty) {
    db().execute(QStringLiteral("DELETE FROM GRLATABS"));
    const QString message = QStringLiteral("Verifique parâmetro de Unidade no aplicativo Zolt.");
    dialogs->expectMessage(MsgAnswer::Ok);
    EXPECT_EQ(common::DefaultUnit(), QString());
    dialogs->expectMessage(MsgAnswer::Ok);
    EXPECT_EQ(common::UnitMeasurePair(), QString(8, u' '));
    EXPECT_EQ(dialogs->messageTexts(), QStringList({message, message}));
    EXPECT_EQ(dialogs->messages()[0].buttons, platform::MsgButtons::Ok);
}

TEST_F(Lookups, DefaultUnitFailureShowsItsContextWithoutKey) {
    db().execute(QStringLiteral("DROP TABLE GRLATABS"));
    dialogs->expectMessage(MsgAnswer::Ok);
    EXPECT_EQ(common::DefaultUnit(), QString());
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(contextLine(dialogs->messages()[0].text),
              QStringLiteral("  Erro obtendo unidade padrão no aplicativo Zolt "));
}

TEST_F(Lookups, NullTextColumnIsAFailureButAValueColumnIsNot) {
    insert("GRLASTDC", {"ASTDC_CODIGO"}, {"XX"});
    insert("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_STS_DOCUM"}, {pad("SEMSTATUS", 16), "XX"});
    insert("GRLAAPLC", {"AAPLC_CODIGO"}, {pad("APL3", 15)});
    // A status without its mark is no item's status: the read fails.
    EXPECT_THROW(common::ItemInactiveFlag(pad("SEMSTATUS", 16)), platform::Failure);
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(common::ApplicationDescription(pad("APL3", 15), "N"), QString());
}

// The reads of the inactive mark fall back on nothing: a failed read is the failure of
// the action that asked, which tells it once, and no box is shown here.
TEST_F(Lookups, AFailedReadOfTheInactiveMarkIsTheCallersFailure) {
    db().execute(QStringLiteral("DROP TABLE GRLASTDC"));
    EXPECT_THROW(common::ItemInactiveFlag(pad("VENT-100", 16)), platform::Failure);
    EXPECT_THROW(common::InactiveItemsBetween(pad("A", 16), pad("Z", 16)), platform::Failure);
    EXPECT_THROW(common::ItemsDescriptionAndFlag({pad("VENT-100", 16)}), platform::Failure);
    const common::InactiveTest test = common::SessionInactiveTest();
    EXPECT_THROW(test(pad("VENT-100", 16)), platform::Failure);
    EXPECT_THROW(common::RangeInactiveTest("A", "Z"), platform::Failure);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(Lookups, ItemInfoOfAnUnknownRequestFailsWithTheBox) {
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Erro obtendo informações do código de item: VENT-100"));
    EXPECT_EQ(common::ItemInfo(QStringLiteral("VENT-100"), QStringLiteral("XX")), QString());
}

TEST_F(Lookups, SubcentreInactiveInAnyCompanyIsInactive) {
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"}, {"01", pad("SC1", 15), "S"});
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "STATUS_SUBCENTRO"}, {"02", pad("SC1", 15), "N"});
    EXPECT_EQ(common::SubcentreStatus(pad("SC1", 15)), QStringLiteral("N"));
}

TEST_F(Lookups, CompanyCodeIsFilledOnTheRight) {
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME"}, {"1 ", pad("01", 8), "Empresa um"});
    EXPECT_EQ(common::CompanyNameOf("1", "N"), QStringLiteral("Empresa um"));
    EXPECT_EQ(common::CompanyNameOf("01", "N"), QStringLiteral("Metalúrgica Exemplo Ltda"));
}

}  // namespace
