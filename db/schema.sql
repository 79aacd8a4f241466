-- Tables of the program and the suite's tables it reads. Codes are stored filled
-- with blanks to their widths; YYYYMMDD dates are 8-character texts.
-- Portable to SQLite and PostgreSQL: plain types, unquoted names, one statement
-- per ";" at a line end.

-- ---------------------------------------------------------------------------
-- The suite's general and code tables
-- ---------------------------------------------------------------------------

-- Row 'PDRA' / 'PARAM-SIS      ': characters 9 to 16 of ATABS_DESC_ABREV hold
-- the company's default unit; the same row anchors the server clock query.
CREATE TABLE GRLATABS (
    ATABS_TABELA      VARCHAR(4)  NOT NULL,
    ATABS_CODIGO_ALFA VARCHAR(15) NOT NULL,
    ATABS_DESC_ABREV  VARCHAR(30),
    PRIMARY KEY (ATABS_TABELA, ATABS_CODIGO_ALFA)
);

-- Origin classes: APROC_TIPO 'F' fabricated, 'X' phantom, other purchased.
CREATE TABLE GRLAPROC (
    APROC_CODIGO    VARCHAR(1) NOT NULL,
    APROC_TIPO      VARCHAR(1),
    APROC_DESCRICAO VARCHAR(30),
    PRIMARY KEY (APROC_CODIGO)
);

-- Document statuses: ASTDC_INATIVO 'S' makes the items of the status inactive.
CREATE TABLE GRLASTDC (
    ASTDC_CODIGO  VARCHAR(2) NOT NULL,
    ASTDC_INATIVO VARCHAR(1),
    PRIMARY KEY (ASTDC_CODIGO)
);

-- Units of measure.
CREATE TABLE GRLAUNIM (
    AUNIM_CODIGO     VARCHAR(4) NOT NULL,
    AUNIM_DESC_ABREV VARCHAR(20),
    PRIMARY KEY (AUNIM_CODIGO)
);

-- Unit conversions: AFCNV_FATOR converts from the first unit to the second.
CREATE TABLE GRLAFCNV (
    AFCNV_UM_ORIGEM  VARCHAR(4) NOT NULL,
    AFCNV_UM_DESTINO VARCHAR(4) NOT NULL,
    AFCNV_FATOR      NUMERIC(19,10),
    PRIMARY KEY (AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO)
);

-- Currencies.
CREATE TABLE GRLAMOED (
    AMOED_CODIGO    VARCHAR(5) NOT NULL,
    AMOED_DESCRICAO VARCHAR(40),
    PRIMARY KEY (AMOED_CODIGO)
);

-- Exchange rates: the value of one unit of the currency on a date. The suite
-- may record more than one rate for a currency on one date.
CREATE TABLE GRLACOTA (
    ACOTA_MOEDA_COTA VARCHAR(5) NOT NULL,
    ACOTA_DATA_COTA  VARCHAR(8) NOT NULL,
    ACOTA_VALOR_COTA NUMERIC(19,6)
);

-- Sales families.
CREATE TABLE GRLAFAVE (
    AFAVE_CODIGO    VARCHAR(10) NOT NULL,
    AFAVE_DESCRICAO VARCHAR(40),
    AFAVE_ABREVIADA VARCHAR(20),
    PRIMARY KEY (AFAVE_CODIGO)
);

-- Material families (commodity codes).
CREATE TABLE GRLACOMC (
    ACOMC_COD_COMC   VARCHAR(10) NOT NULL,
    ACOMC_DESCR_COMC VARCHAR(40),
    PRIMARY KEY (ACOMC_COD_COMC)
);

-- Users. AMATR_SENHA holds the enciphered password; AMATR_RENOVA the date of its
-- last change ('00000000': it must be changed before the next login).
CREATE TABLE GRLAMATR (
    AMATR_MATRICULA VARCHAR(15) NOT NULL,
    AMATR_NOME      VARCHAR(80),
    AMATR_SENHA     VARCHAR(8),
    AMATR_RENOVA    VARCHAR(8),
    AMATR_EMAIL     VARCHAR(50),
    AMATR_STS_ATIVA VARCHAR(1),
    PRIMARY KEY (AMATR_MATRICULA)
);

-- Companies and their units.
CREATE TABLE VIEWEMPUNIDS (
    EMPRESA   VARCHAR(2)  NOT NULL,
    UNIDADE   VARCHAR(8)  NOT NULL,
    NOME      VARCHAR(80),
    NOMEABREV VARCHAR(20),
    MOEDA     VARCHAR(5),
    PRIMARY KEY (EMPRESA, UNIDADE)
);

-- Parties (customers and suppliers).
CREATE TABLE SUPAEMPR (
    AEMPR_TIPO         VARCHAR(1)  NOT NULL,
    AEMPR_CODIGO       VARCHAR(5)  NOT NULL,
    AEMPR_RAZAO_SOCIAL VARCHAR(55),
    AEMPR_NOME_ABREV   VARCHAR(20),
    AEMPR_CGC          VARCHAR(20),
    PRIMARY KEY (AEMPR_TIPO, AEMPR_CODIGO)
);

-- ---------------------------------------------------------------------------
-- The suite's parameters per company and unit
-- ---------------------------------------------------------------------------

-- Planning parameters: time units of operation-sheet times and of cost rates.
CREATE TABLE GRLAPPLN (
    EMPRESA    VARCHAR(2) NOT NULL,
    UNIDADE    VARCHAR(8) NOT NULL,
    UM_ORIGEM  VARCHAR(4),
    UM_DESTINO VARCHAR(4),
    PRIMARY KEY (EMPRESA, UNIDADE)
);

-- Cost parameters: the company's three cost currencies.
CREATE TABLE GRLAPCST (
    EMPRESA      VARCHAR(2) NOT NULL,
    UNIDADE      VARCHAR(8) NOT NULL,
    MOEDA_CUSTO1 VARCHAR(5),
    MOEDA_CUSTO2 VARCHAR(5),
    MOEDA_CUSTO3 VARCHAR(5),
    PRIMARY KEY (EMPRESA, UNIDADE)
);

-- Cost components; '001' to '008' are MAP, MOD, CIF, BEN, CEP, CEI, CGQ, DBD.
CREATE TABLE GRLACMPC (
    ACMPC_EMPRESA   VARCHAR(2)  NOT NULL,
    ACMPC_UNIDADE   VARCHAR(8)  NOT NULL,
    ACMPC_CODIGO    VARCHAR(3)  NOT NULL,
    ACMPC_ABREVIADA VARCHAR(10),
    PRIMARY KEY (ACMPC_EMPRESA, ACMPC_UNIDADE, ACMPC_CODIGO)
);

-- Sub-centres: STATUS_SUBCENTRO 'N' when inactive.
CREATE TABLE GRLASBCT (
    EMPRESA          VARCHAR(2)  NOT NULL,
    SUBCENTRO        VARCHAR(15) NOT NULL,
    DESC_SUBCENTRO   VARCHAR(40),
    STATUS_SUBCENTRO VARCHAR(1),
    PRIMARY KEY (EMPRESA, SUBCENTRO)
);

-- Price-formation index lines.
CREATE TABLE GRLADPCO (
    ADPCO_EMPRESA   VARCHAR(2)  NOT NULL,
    ADPCO_UNIDADE   VARCHAR(8)  NOT NULL,
    ADPCO_LINHA     VARCHAR(2)  NOT NULL,
    ADPCO_DESCRICAO VARCHAR(40),
    PRIMARY KEY (ADPCO_EMPRESA, ADPCO_UNIDADE, ADPCO_LINHA)
);

-- Register of price tables.
CREATE TABLE GRLATAPR (
    EMPRESA        VARCHAR(2)  NOT NULL,
    UNIDADE        VARCHAR(8)  NOT NULL,
    TABELA_PRECO   VARCHAR(5)  NOT NULL,
    DESC_TAB_PRECO VARCHAR(80),
    ABREV_TAB_PRECO VARCHAR(20),
    PRIMARY KEY (EMPRESA, UNIDADE, TABELA_PRECO)
);

-- Rates of the industrial cost module per sub-centre, period and component.
CREATE TABLE CSTATCTR (
    ATCTR_EMPRESA      VARCHAR(2)  NOT NULL,
    ATCTR_UNIDADE      VARCHAR(8)  NOT NULL,
    ATCTR_SUBCENTRO    VARCHAR(15) NOT NULL,
    ATCTR_DATA_INICIO  VARCHAR(8)  NOT NULL,
    ATCTR_DATA_FINAL   VARCHAR(8)  NOT NULL,
    ATCTR_COMPONENTE   VARCHAR(3)  NOT NULL,
    ATCTR_DATA_ULT_ATU VARCHAR(8),
    ATCTR_VAL_PROJ_01  NUMERIC(19,5),
    ATCTR_VAL_PROJ_02  NUMERIC(19,5),
    ATCTR_VAL_PROJ_03  NUMERIC(19,5),
    ATCTR_VAL_REAL_01  NUMERIC(19,5),
    ATCTR_VAL_REAL_02  NUMERIC(19,5),
    ATCTR_VAL_REAL_03  NUMERIC(19,5),
    PRIMARY KEY (ATCTR_EMPRESA, ATCTR_UNIDADE, ATCTR_SUBCENTRO, ATCTR_DATA_INICIO,
                 ATCTR_DATA_FINAL, ATCTR_COMPONENTE)
);

-- ---------------------------------------------------------------------------
-- The suite's items, structures and operation sheets
-- ---------------------------------------------------------------------------

CREATE TABLE ENGAITCD (
    AITCD_COD_ITEM    VARCHAR(16) NOT NULL,
    AITCD_DESCRICAO   VARCHAR(55),
    AITCD_COMMC_CODE  VARCHAR(10),
    AITCD_UNID_MEDIDA VARCHAR(4),
    AITCD_STS_DOCUM   VARCHAR(2),
    PRIMARY KEY (AITCD_COD_ITEM)
);

-- An item in a company and unit: its origin class and released revision.
CREATE TABLE ENGAITDT (
    AITDT_EMPRESA     VARCHAR(2)  NOT NULL,
    AITDT_UNIDADE     VARCHAR(8)  NOT NULL,
    AITDT_COD_ITEM    VARCHAR(16) NOT NULL,
    AITDT_PROCEDENCIA VARCHAR(1),
    AITDT_RV_LIB      VARCHAR(2),
    PRIMARY KEY (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM)
);

CREATE TABLE ENGAIREV (
    AIREV_COD_ITEM     VARCHAR(16) NOT NULL,
    AIREV_REV_ITEM     VARCHAR(2)  NOT NULL,
    AIREV_DATA_REVISAO VARCHAR(8),
    PRIMARY KEY (AIREV_COD_ITEM, AIREV_REV_ITEM)
);

-- The engineering operation-sheet revision that an item revision uses.
CREATE TABLE ENGAIREF (
    AIREF_COD_ITEM VARCHAR(16) NOT NULL,
    AIREF_REV_ITEM VARCHAR(2)  NOT NULL,
    AIREF_REV_FO   VARCHAR(2),
    PRIMARY KEY (AIREF_COD_ITEM, AIREF_REV_ITEM)
);

-- Engineering structure lines.
CREATE TABLE ENGAESTE (
    AESTE_COD_PRODUTO VARCHAR(16) NOT NULL,
    AESTE_REV_PRODUTO VARCHAR(2)  NOT NULL,
    AESTE_SEQUENCIA   VARCHAR(3)  NOT NULL,
    AESTE_COD_COMP    VARCHAR(16),
    AESTE_REV_COMP    VARCHAR(2),
    AESTE_QNT_UTIL    NUMERIC(19,10),
    AESTE_UM_PROJETO  VARCHAR(4),
    PRIMARY KEY (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_SEQUENCIA)
);

-- Engineering operation sheets; AFOSC_PRIO_SCT '00' is the first-priority line
-- of an operation, so an operation may have several lines.
CREATE TABLE ENGAFOSC (
    AFOSC_COD_ITEM     VARCHAR(16) NOT NULL,
    AFOSC_REV_ITEM     VARCHAR(2),
    AFOSC_REV_FO       VARCHAR(2)  NOT NULL,
    AFOSC_OPERACAO     VARCHAR(5)  NOT NULL,
    AFOSC_PRIO_SCT     VARCHAR(2),
    AFOSC_SUBCENTRO    VARCHAR(15),
    AFOSC_LT_PRODUCAO  NUMERIC(15,3),
    AFOSC_PREPARACAO   NUMERIC(13,2),
    AFOSC_EXECUCAO     NUMERIC(13,2),
    AFOSC_NRO_OPERADOR INTEGER
);

-- Stock parameters of an item in a company and unit.
CREATE TABLE ADMAPEST (
    APEST_EMPRESA      VARCHAR(2)  NOT NULL,
    APEST_UNIDADE      VARCHAR(8)  NOT NULL,
    APEST_COD_ITEM     VARCHAR(16) NOT NULL,
    APEST_LT_ECONOMICO NUMERIC(15,3),
    APEST_LOTE_MAXIMO  NUMERIC(15,3),
    APEST_PED_MULTIPLO NUMERIC(15,3),
    APEST_CICLO_FAB    NUMERIC(9,2),
    PRIMARY KEY (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM)
);

-- ---------------------------------------------------------------------------
-- The suite's stock movements, receipts and receiving notes
-- ---------------------------------------------------------------------------

-- Stock movements. ATRNS_SINAL '-' is an issue, which the suite stores with a
-- positive quantity and values (some databases hold it negative); date and time
-- (text) order the movements of an item. The 24 value columns hold the movement's
-- value for its quantity per cost element (MAP ... DBD, components 001 to 008) and
-- cost currency 1 to 3. Document kind, number, location, batch, date and time tie a
-- movement to the receipt that caused it.
CREATE TABLE ADMATRNS (
    ATRNS_EMPRESA         VARCHAR(2)  NOT NULL,
    ATRNS_UNIDADE         VARCHAR(8)  NOT NULL,
    ATRNS_COD_ITEM        VARCHAR(16) NOT NULL,
    ATRNS_DATA            VARCHAR(8)  NOT NULL,
    ATRNS_HORA            VARCHAR(8)  NOT NULL,
    ATRNS_SINAL           VARCHAR(1),
    ATRNS_QTD_ESTOQUE     NUMERIC(15,3),
    ATRNS_DOCUMENTO       VARCHAR(3),
    ATRNS_NUM_DOCUM       VARCHAR(10),
    ATRNS_LOCALIZACAO     VARCHAR(10),
    ATRNS_LOTE            VARCHAR(15),
    ATRNS_VALOR_MAP_01     NUMERIC(19,5),
    ATRNS_VALOR_MOD_01     NUMERIC(19,5),
    ATRNS_VALOR_CIF_01     NUMERIC(19,5),
    ATRNS_VALOR_BEN_01     NUMERIC(19,5),
    ATRNS_VALOR_CEP_01     NUMERIC(19,5),
    ATRNS_VALOR_CEI_01     NUMERIC(19,5),
    ATRNS_VALOR_CGQ_01     NUMERIC(19,5),
    ATRNS_VALOR_DBD_01     NUMERIC(19,5),
    ATRNS_VALOR_MAP_02     NUMERIC(19,5),
    ATRNS_VALOR_MOD_02     NUMERIC(19,5),
    ATRNS_VALOR_CIF_02     NUMERIC(19,5),
    ATRNS_VALOR_BEN_02     NUMERIC(19,5),
    ATRNS_VALOR_CEP_02     NUMERIC(19,5),
    ATRNS_VALOR_CEI_02     NUMERIC(19,5),
    ATRNS_VALOR_CGQ_02     NUMERIC(19,5),
    ATRNS_VALOR_DBD_02     NUMERIC(19,5),
    ATRNS_VALOR_MAP_03     NUMERIC(19,5),
    ATRNS_VALOR_MOD_03     NUMERIC(19,5),
    ATRNS_VALOR_CIF_03     NUMERIC(19,5),
    ATRNS_VALOR_BEN_03     NUMERIC(19,5),
    ATRNS_VALOR_CEP_03     NUMERIC(19,5),
    ATRNS_VALOR_CEI_03     NUMERIC(19,5),
    ATRNS_VALOR_CGQ_03     NUMERIC(19,5),
    ATRNS_VALOR_DBD_03     NUMERIC(19,5)
);

-- Receipt transactions (purchases put into stock).
CREATE TABLE ADMANRTR (
    ANRTR_EMPRESA     VARCHAR(2)  NOT NULL,
    ANRTR_UNIDADE     VARCHAR(8)  NOT NULL,
    ANRTR_COD_ITEM    VARCHAR(16) NOT NULL,
    ANRTR_DOCUMENTO   VARCHAR(3),
    ANRTR_NUM_DOCUM   VARCHAR(10),
    ANRTR_LOCALIZACAO VARCHAR(10),
    ANRTR_LOTE        VARCHAR(15),
    ANRTR_DATA        VARCHAR(8)  NOT NULL,
    ANRTR_HORA        VARCHAR(8)  NOT NULL,
    ANRTR_QTD_ESTOQUE NUMERIC(15,3)
);

-- Production-order receipts into stock.
CREATE TABLE CPRAOPTR (
    AOPTR_EMPRESA     VARCHAR(2)  NOT NULL,
    AOPTR_UNIDADE     VARCHAR(8)  NOT NULL,
    AOPTR_COD_ITEM    VARCHAR(16) NOT NULL,
    AOPTR_DOCUMENTO   VARCHAR(3),
    AOPTR_NUM_DOCUM   VARCHAR(10),
    AOPTR_LOCALIZACAO VARCHAR(10),
    AOPTR_LOTE        VARCHAR(15),
    AOPTR_DATA        VARCHAR(8)  NOT NULL,
    AOPTR_HORA        VARCHAR(8)  NOT NULL,
    AOPTR_QTD_ESTOQUE NUMERIC(15,3)
);

-- Receiving-note lines.
CREATE TABLE ADMANRMI (
    ANRMI_EMPRESA    VARCHAR(2)  NOT NULL,
    ANRMI_UNIDADE    VARCHAR(8)  NOT NULL,
    ANRMI_NUM_NRM    VARCHAR(10) NOT NULL,
    ANRMI_LINHA_NRM  VARCHAR(4)  NOT NULL,
    ANRMI_COD_ITEM   VARCHAR(16) NOT NULL,
    ANRMI_QTD_ACEITA NUMERIC(15,3),
    ANRMI_DATA_CONF  VARCHAR(8),
    PRIMARY KEY (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_NUM_NRM, ANRMI_LINHA_NRM)
);

-- Cost values of receiving-note lines, per cost element and cost currency.
CREATE TABLE CSTABENE (
    ABENE_EMPRESA   VARCHAR(2)  NOT NULL,
    ABENE_UNIDADE   VARCHAR(8)  NOT NULL,
    ABENE_NUM_NRM   VARCHAR(10) NOT NULL,
    ABENE_LINHA_NRM VARCHAR(4)  NOT NULL,
    ABENE_VALOR_MAP1       NUMERIC(19,5),
    ABENE_VALOR_MOD1       NUMERIC(19,5),
    ABENE_VALOR_CIF1       NUMERIC(19,5),
    ABENE_VALOR_BEN1       NUMERIC(19,5),
    ABENE_VALOR_CEP1       NUMERIC(19,5),
    ABENE_VALOR_CEI1       NUMERIC(19,5),
    ABENE_VALOR_CGQ1       NUMERIC(19,5),
    ABENE_VALOR_DBD1       NUMERIC(19,5),
    ABENE_VALOR_MAP2       NUMERIC(19,5),
    ABENE_VALOR_MOD2       NUMERIC(19,5),
    ABENE_VALOR_CIF2       NUMERIC(19,5),
    ABENE_VALOR_BEN2       NUMERIC(19,5),
    ABENE_VALOR_CEP2       NUMERIC(19,5),
    ABENE_VALOR_CEI2       NUMERIC(19,5),
    ABENE_VALOR_CGQ2       NUMERIC(19,5),
    ABENE_VALOR_DBD2       NUMERIC(19,5),
    ABENE_VALOR_MAP3       NUMERIC(19,5),
    ABENE_VALOR_MOD3       NUMERIC(19,5),
    ABENE_VALOR_CIF3       NUMERIC(19,5),
    ABENE_VALOR_BEN3       NUMERIC(19,5),
    ABENE_VALOR_CEP3       NUMERIC(19,5),
    ABENE_VALOR_CEI3       NUMERIC(19,5),
    ABENE_VALOR_CGQ3       NUMERIC(19,5),
    ABENE_VALOR_DBD3       NUMERIC(19,5),
    PRIMARY KEY (ABENE_EMPRESA, ABENE_UNIDADE, ABENE_NUM_NRM, ABENE_LINHA_NRM)
);

-- The sales families of an item: one row per family, an item may be in several.
CREATE TABLE VNDADFIT (
    ADFIT_COD_ITEM  VARCHAR(16) NOT NULL,
    ADFIT_FAM_VENDA VARCHAR(10) NOT NULL,
    PRIMARY KEY (ADFIT_COD_ITEM, ADFIT_FAM_VENDA)
);

-- ---------------------------------------------------------------------------
-- The suite's customer applications
-- ---------------------------------------------------------------------------

-- AAPLC_ENCERRADA 'S' = closed; the party is (AAPLC_TIPO_EMPR, AAPLC_COD_EMPR).
CREATE TABLE GRLAAPLC (
    AAPLC_CODIGO    VARCHAR(15) NOT NULL,
    AAPLC_DESCRICAO VARCHAR(80),
    AAPLC_ABREVIADA VARCHAR(20),
    AAPLC_TIPO_EMPR VARCHAR(1),
    AAPLC_COD_EMPR  VARCHAR(5),
    AAPLC_STATUS    VARCHAR(1),
    AAPLC_ENCERRADA VARCHAR(1),
    AAPLC_DATA_CAD  VARCHAR(8),
    AAPLC_DATA_INI  VARCHAR(8),
    AAPLC_DATA_ATU  VARCHAR(8),
    AAPLC_DATA_ENC  VARCHAR(8),
    AAPLC_MATR_ENC  VARCHAR(15),
    PRIMARY KEY (AAPLC_CODIGO)
);

-- The master plan: quantities per application, product, revision and contractual
-- date (YYYYMMDD); several lines may share them.
CREATE TABLE VNDAMSET (
    AMSET_EMPRESA    VARCHAR(2)  NOT NULL,
    AMSET_UNIDADE    VARCHAR(8)  NOT NULL,
    AMSET_APLICACAO  VARCHAR(15) NOT NULL,
    AMSET_LINHA      VARCHAR(5)  NOT NULL,
    AMSET_PRODUTO    VARCHAR(16) NOT NULL,
    AMSET_REV        VARCHAR(2)  NOT NULL,
    AMSET_ENTRE_CONT VARCHAR(8)  NOT NULL,
    AMSET_QTD_ENC    NUMERIC(15,3),
    PRIMARY KEY (AMSET_EMPRESA, AMSET_UNIDADE, AMSET_APLICACAO, AMSET_LINHA)
);

-- An application in a company and unit; AAPDT_PERMITE_ORC 'S' = budgets allowed.
CREATE TABLE GRLAAPDT (
    AAPDT_EMPRESA     VARCHAR(2)  NOT NULL,
    AAPDT_UNIDADE     VARCHAR(8)  NOT NULL,
    AAPDT_APLICACAO   VARCHAR(15) NOT NULL,
    AAPDT_CENTRO      VARCHAR(15),
    AAPDT_PERMITE_ORC VARCHAR(1),
    AAPDT_PERMITE_ENT VARCHAR(1),
    AAPDT_PERMITE_SAI VARCHAR(1),
    PRIMARY KEY (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO)
);

-- ---------------------------------------------------------------------------
-- Shared with the suite: record locks, document numbers, connection registry
-- ---------------------------------------------------------------------------

-- One row per logical lock; the key makes a second lock on the same key fail.
CREATE TABLE GRLALOCK (
    ALOCK_ARQUIVO   VARCHAR(8)  NOT NULL,
    ALOCK_CHAVE_ARQ VARCHAR(80) NOT NULL,
    ALOCK_MATRICULA VARCHAR(15) NOT NULL,
    ALOCK_PROGRAMA  VARCHAR(40) NOT NULL,
    PRIMARY KEY (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ)
);

-- The program's version per company; written without a column list, so the
-- column order matters.
CREATE TABLE DOCNUMERO (
    CODIGOEMP VARCHAR(2)  NOT NULL,
    CODIGO    VARCHAR(10) NOT NULL,
    NUMERO    VARCHAR(10),
    PRIMARY KEY (CODIGOEMP, CODIGO)
);

-- Who has the program open, from which workstation.
CREATE TABLE INFOCONEX (
    CodigoMatricula VARCHAR(15) NOT NULL,
    Aplicacao       VARCHAR(15) NOT NULL,
    Conexao         VARCHAR(15),
    DataAtual       TIMESTAMP,
    PRIMARY KEY (CodigoMatricula, Aplicacao)
);

-- ---------------------------------------------------------------------------
-- Access control and parameters of the program
-- ---------------------------------------------------------------------------

-- Screen parameters per user ('S'/'N').
CREATE TABLE PARAMQVAMB (
    Usuario     VARCHAR(15) NOT NULL,
    AmbTelas    VARCHAR(1),
    ResAjustada VARCHAR(1),
    PRIMARY KEY (Usuario)
);

-- Companies a user may enter.
CREATE TABLE PERMISSAOQV (
    CodigoEmp VARCHAR(2)  NOT NULL,
    Matricula VARCHAR(15) NOT NULL,
    DataAtual DATE,
    MatrAtual VARCHAR(15),
    PRIMARY KEY (CodigoEmp, Matricula)
);

-- Functions a user may use in a company.
CREATE TABLE AUTORIZAMATQV (
    CODIGOEMP VARCHAR(2)  NOT NULL,
    MATRICULA VARCHAR(15) NOT NULL,
    FUNCAO    VARCHAR(8)  NOT NULL,
    DESCRICAO VARCHAR(30),
    DATAATUAL DATE,
    MATRATUAL VARCHAR(15),
    PRIMARY KEY (CODIGOEMP, MATRICULA, FUNCAO)
);
-- The authorisations inquiry lists by user, company and function: read in that order,
-- its first rows come without sorting the whole table.
CREATE INDEX AUTORIZAMATQV_MATRICULA ON AUTORIZAMATQV (MATRICULA, CODIGOEMP, FUNCAO);

-- Catalogue of the program's functions (menu items with a function code).
CREATE TABLE ERPQVMENUSEL (
    FUNCAO    VARCHAR(8)  NOT NULL,
    DESCRICAO VARCHAR(80),
    NOME      VARCHAR(80),
    MODULO    VARCHAR(80),
    PRIMARY KEY (FUNCAO)
);

-- ---------------------------------------------------------------------------
-- Budget tables of the program
-- ---------------------------------------------------------------------------

-- Budgeted costs: one row per type, item, revision, date and component. The value
-- columns hold the total for AORCA_QTD_ORCADA units. Copies insert by position.
CREATE TABLE ORCAORCA (
    AORCA_TIPO         VARCHAR(1)  NOT NULL,
    AORCA_COD_ITEM     VARCHAR(16) NOT NULL,
    AORCA_REV_ITEM     VARCHAR(2)  NOT NULL,
    AORCA_DATA         VARCHAR(8)  NOT NULL,
    AORCA_COMPONENTE   VARCHAR(3)  NOT NULL,
    AORCA_DT_ULT_ATUAL VARCHAR(8),
    AORCA_QTD_ORCADA   NUMERIC(15,3),
    AORCA_VALOR_UNI_01 NUMERIC(19,5),
    AORCA_VALOR_UNI_02 NUMERIC(19,5),
    AORCA_VALOR_UNI_03 NUMERIC(19,5),
    PRIMARY KEY (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE)
);

-- Archive of old budgets, same columns in the same order.
CREATE TABLE LOGAORCA (
    AORCA_TIPO         VARCHAR(1)  NOT NULL,
    AORCA_COD_ITEM     VARCHAR(16) NOT NULL,
    AORCA_REV_ITEM     VARCHAR(2)  NOT NULL,
    AORCA_DATA         VARCHAR(8)  NOT NULL,
    AORCA_COMPONENTE   VARCHAR(3)  NOT NULL,
    AORCA_DT_ULT_ATUAL VARCHAR(8),
    AORCA_QTD_ORCADA   NUMERIC(15,3),
    AORCA_VALOR_UNI_01 NUMERIC(19,5),
    AORCA_VALOR_UNI_02 NUMERIC(19,5),
    AORCA_VALOR_UNI_03 NUMERIC(19,5),
    PRIMARY KEY (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE)
);

-- Results of the suite that refer to a component's budget by its date; filled
-- by another application, the program only clears AORES_DATA.
CREATE TABLE ORCAORES (
    AORES_EMPRESA  VARCHAR(2)  NOT NULL,
    AORES_UNIDADE  VARCHAR(8)  NOT NULL,
    AORES_TIPO     VARCHAR(1)  NOT NULL,
    AORES_COD_COMP VARCHAR(16) NOT NULL,
    AORES_REV_COMP VARCHAR(2)  NOT NULL,
    AORES_DATA     VARCHAR(8)
);

-- Budget product structures.
CREATE TABLE EstruturaOrc (
    CodigoEmp       VARCHAR(2)  NOT NULL,
    CodigoUnidade   VARCHAR(8)  NOT NULL,
    Produto         VARCHAR(16) NOT NULL,
    RevProd         VARCHAR(2)  NOT NULL,
    Sequencia       VARCHAR(3)  NOT NULL,
    Componente      VARCHAR(16) NOT NULL,
    RevComp         VARCHAR(2)  NOT NULL,
    UnidProjeto     VARCHAR(4),
    Quantidade      NUMERIC(19,10),
    DataAtual       TIMESTAMP,
    CodigoMatricula VARCHAR(15),
    PRIMARY KEY (CodigoEmp, CodigoUnidade, Produto, RevProd, Sequencia, Componente, RevComp)
);

-- Budget operation sheets.
CREATE TABLE FolhaOperOrc (
    CodigoEmp       VARCHAR(2)  NOT NULL,
    CodigoUnidade   VARCHAR(8)  NOT NULL,
    CodigoItem      VARCHAR(16) NOT NULL,
    RevItem         VARCHAR(2)  NOT NULL,
    Operacao        VARCHAR(5)  NOT NULL,
    Subcentro       VARCHAR(15),
    LoteProducao    NUMERIC(15,3),
    Preparacao      NUMERIC(13,2),
    Execucao        NUMERIC(13,2),
    NroOperador     INTEGER,
    DataAtual       TIMESTAMP,
    CodigoMatricula VARCHAR(15),
    PRIMARY KEY (CodigoEmp, CodigoUnidade, CodigoItem, RevItem, Operacao)
);

-- Budgeted cost rates per sub-centre, validity period and component. The copy
-- of rates inserts by position.
CREATE TABLE ORCATAXA (
    ATAXA_EMPRESA      VARCHAR(2)  NOT NULL,
    ATAXA_UNIDADE      VARCHAR(8)  NOT NULL,
    ATAXA_SUBCENTRO    VARCHAR(15) NOT NULL,
    ATAXA_DATA_INICIO  VARCHAR(8)  NOT NULL,
    ATAXA_COMPONENTE   VARCHAR(3)  NOT NULL,
    ATAXA_DATA_FINAL   VARCHAR(8)  NOT NULL,
    ATAXA_DT_ULT_ATUAL VARCHAR(8),
    ATAXA_VALOR_01     NUMERIC(19,5),
    ATAXA_VALOR_02     NUMERIC(19,5),
    ATAXA_VALOR_03     NUMERIC(19,5),
    PRIMARY KEY (ATAXA_EMPRESA, ATAXA_UNIDADE, ATAXA_SUBCENTRO, ATAXA_DATA_INICIO,
                 ATAXA_DATA_FINAL, ATAXA_COMPONENTE)
);

-- Budget quantities per customer application. The copy inserts by position.
CREATE TABLE ORCAORPR (
    AORPR_EMPRESA      VARCHAR(2)  NOT NULL,
    AORPR_UNIDADE      VARCHAR(8)  NOT NULL,
    AORPR_APLICACAO    VARCHAR(15) NOT NULL,
    AORPR_COD_PRODUTO  VARCHAR(16) NOT NULL,
    AORPR_REV_PRODUTO  VARCHAR(2)  NOT NULL,
    AORPR_DT_ULT_ATUAL VARCHAR(8),
    AORPR_QTD_ORCADA   NUMERIC(15,3),
    AORPR_TIPO         VARCHAR(1),
    AORPR_DT_ORCAMENTO VARCHAR(8),
    PRIMARY KEY (AORPR_EMPRESA, AORPR_UNIDADE, AORPR_APLICACAO, AORPR_COD_PRODUTO,
                 AORPR_REV_PRODUTO)
);

-- Price-formation percentages per sales family and price table. The copy
-- inserts by position.
CREATE TABLE PercFamPV (
    EMPRESA      VARCHAR(2)  NOT NULL,
    UNIDADE      VARCHAR(8)  NOT NULL,
    FAMILIA      VARCHAR(10) NOT NULL,
    TABELA_PRECO VARCHAR(5)  NOT NULL,
    LINHA        VARCHAR(2)  NOT NULL,
    MOEDA        VARCHAR(5),
    PERCPRECO    NUMERIC(13,2),
    VALADICIONAL NUMERIC(13,2),
    DATAATUAL    VARCHAR(8),
    MATRATUAL    VARCHAR(15),
    PRIMARY KEY (EMPRESA, UNIDADE, FAMILIA, TABELA_PRECO, LINHA)
);

-- ---------------------------------------------------------------------------
-- Cost comparisons: what the suite keeps of production orders, invoices, sales
-- orders and prices, and the valued stock
-- ---------------------------------------------------------------------------

-- Production orders: planned and produced quantity, effective, closing and
-- finishing dates ('00000000' = not yet).
CREATE TABLE CPRAOPSF (
    AOPSF_EMPRESA      VARCHAR(2)  NOT NULL,
    AOPSF_UNIDADE      VARCHAR(8)  NOT NULL,
    AOPSF_NUM_OP       VARCHAR(10) NOT NULL,
    AOPSF_COD_ITEM     VARCHAR(16) NOT NULL,
    AOPSF_REVISAO      VARCHAR(2),
    AOPSF_QTD_FABRICAR NUMERIC(15,3),
    AOPSF_QTD_FABRICAD NUMERIC(15,3),
    AOPSF_DATA_EFET    VARCHAR(8),
    AOPSF_DATA_ENC     VARCHAR(8),
    AOPSF_DATA_TER     VARCHAR(8),
    PRIMARY KEY (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP)
);

-- The cost of a production order per cost element and cost currency.
CREATE TABLE CSTACOPS (
    ACOPS_EMPRESA VARCHAR(2)  NOT NULL,
    ACOPS_UNIDADE VARCHAR(8)  NOT NULL,
    ACOPS_NUM_OP  VARCHAR(10) NOT NULL,
    ACOPS_VALOR_MAP_01 NUMERIC(19,5),
    ACOPS_VALOR_MOD_01 NUMERIC(19,5),
    ACOPS_VALOR_CIF_01 NUMERIC(19,5),
    ACOPS_VALOR_BEN_01 NUMERIC(19,5),
    ACOPS_VALOR_CEP_01 NUMERIC(19,5),
    ACOPS_VALOR_CEI_01 NUMERIC(19,5),
    ACOPS_VALOR_CGQ_01 NUMERIC(19,5),
    ACOPS_VALOR_DBD_01 NUMERIC(19,5),
    ACOPS_VALOR_MAP_02 NUMERIC(19,5),
    ACOPS_VALOR_MOD_02 NUMERIC(19,5),
    ACOPS_VALOR_CIF_02 NUMERIC(19,5),
    ACOPS_VALOR_BEN_02 NUMERIC(19,5),
    ACOPS_VALOR_CEP_02 NUMERIC(19,5),
    ACOPS_VALOR_CEI_02 NUMERIC(19,5),
    ACOPS_VALOR_CGQ_02 NUMERIC(19,5),
    ACOPS_VALOR_DBD_02 NUMERIC(19,5),
    ACOPS_VALOR_MAP_03 NUMERIC(19,5),
    ACOPS_VALOR_MOD_03 NUMERIC(19,5),
    ACOPS_VALOR_CIF_03 NUMERIC(19,5),
    ACOPS_VALOR_BEN_03 NUMERIC(19,5),
    ACOPS_VALOR_CEP_03 NUMERIC(19,5),
    ACOPS_VALOR_CEI_03 NUMERIC(19,5),
    ACOPS_VALOR_CGQ_03 NUMERIC(19,5),
    ACOPS_VALOR_DBD_03 NUMERIC(19,5),
    PRIMARY KEY (ACOPS_EMPRESA, ACOPS_UNIDADE, ACOPS_NUM_OP)
);

-- Stock movements allocated to production orders (by the movement's key).
CREATE TABLE CSTACALO (
    ACALO_EMPRESA     VARCHAR(2)  NOT NULL,
    ACALO_UNIDADE     VARCHAR(8)  NOT NULL,
    ACALO_NUM_OP      VARCHAR(10) NOT NULL,
    ACALO_COD_ITEM    VARCHAR(16) NOT NULL,
    ACALO_DOCUMENTO   VARCHAR(3),
    ACALO_NUM_DOCUM   VARCHAR(10),
    ACALO_LOCALIZACAO VARCHAR(10),
    ACALO_LOTE        VARCHAR(15)
);

-- Invoice headers: ANFCD_TIPO_NOTA 'S' = issued; the customer is the party
-- (ANFCD_TIPO_EMPR, ANFCD_CLIENTE).
CREATE TABLE VNDANFCD (
    ANFCD_EMPRESA      VARCHAR(2)  NOT NULL,
    ANFCD_UNIDADE      VARCHAR(8)  NOT NULL,
    ANFCD_TIPO_NOTA    VARCHAR(1)  NOT NULL,
    ANFCD_NUM_NOTA     VARCHAR(10) NOT NULL,
    ANFCD_FLAG_NOTA    VARCHAR(1),
    ANFCD_DATA_EMISSAO VARCHAR(8),
    ANFCD_TIPO_EMPR    VARCHAR(1),
    ANFCD_CLIENTE      VARCHAR(5),
    PRIMARY KEY (ANFCD_EMPRESA, ANFCD_UNIDADE, ANFCD_TIPO_NOTA, ANFCD_NUM_NOTA)
);

-- Invoice lines.
CREATE TABLE VNDANFLN (
    ANFLN_EMPRESA     VARCHAR(2)  NOT NULL,
    ANFLN_UNIDADE     VARCHAR(8)  NOT NULL,
    ANFLN_TIPO_NOTA   VARCHAR(1)  NOT NULL,
    ANFLN_NUM_NOTA    VARCHAR(10) NOT NULL,
    ANFLN_LINHA_NOTA  VARCHAR(4)  NOT NULL,
    ANFLN_PRODUTO     VARCHAR(16),
    ANFLN_REVISAO     VARCHAR(2),
    ANFLN_VALOR_LINHA NUMERIC(19,5),
    ANFLN_QTD_ENTR    NUMERIC(15,3),
    PRIMARY KEY (ANFLN_EMPRESA, ANFLN_UNIDADE, ANFLN_TIPO_NOTA, ANFLN_NUM_NOTA,
                 ANFLN_LINHA_NOTA)
);

-- The stock movements of an invoice line (by the movement's key).
CREATE TABLE VNDANFTR (
    ANFTR_EMPRESA     VARCHAR(2)  NOT NULL,
    ANFTR_UNIDADE     VARCHAR(8)  NOT NULL,
    ANFTR_TIPO_NOTA   VARCHAR(1)  NOT NULL,
    ANFTR_NUM_NOTA    VARCHAR(10) NOT NULL,
    ANFTR_LINHA_NOTA  VARCHAR(4)  NOT NULL,
    ANFTR_COD_ITEM    VARCHAR(16) NOT NULL,
    ANFTR_DATA        VARCHAR(8),
    ANFTR_DOCUMENTO   VARCHAR(3),
    ANFTR_NUM_DOCUM   VARCHAR(10),
    ANFTR_LOCALIZACAO VARCHAR(10),
    ANFTR_LOTE        VARCHAR(15)
);

-- Sales-order headers; the customer is the party (APECD_TIPO_CLI, APECD_CLIENTE).
CREATE TABLE VNDAPECD (
    APECD_EMPRESA  VARCHAR(2)  NOT NULL,
    APECD_UNIDADE  VARCHAR(8)  NOT NULL,
    APECD_PEDIDO   VARCHAR(10) NOT NULL,
    APECD_TIPO_CLI VARCHAR(1),
    APECD_CLIENTE  VARCHAR(5),
    PRIMARY KEY (APECD_EMPRESA, APECD_UNIDADE, APECD_PEDIDO)
);

-- Sales-order items.
CREATE TABLE VNDAPEIT (
    APEIT_EMPRESA  VARCHAR(2)  NOT NULL,
    APEIT_UNIDADE  VARCHAR(8)  NOT NULL,
    APEIT_PEDIDO   VARCHAR(10) NOT NULL,
    APEIT_LINHA    VARCHAR(4)  NOT NULL,
    APEIT_COD_ITEM VARCHAR(16),
    APEIT_REV_ITEM VARCHAR(2),
    PRIMARY KEY (APEIT_EMPRESA, APEIT_UNIDADE, APEIT_PEDIDO, APEIT_LINHA)
);

-- Value rows of a sales-order line (several per line).
CREATE TABLE VNDAPEPC (
    APEPC_EMPRESA      VARCHAR(2)  NOT NULL,
    APEPC_UNIDADE      VARCHAR(8)  NOT NULL,
    APEPC_PEDIDO       VARCHAR(10) NOT NULL,
    APEPC_LINHA        VARCHAR(4)  NOT NULL,
    APEPC_STATUS       VARCHAR(2),
    APEPC_DATA_CONTR   VARCHAR(8),
    APEPC_MOEDA        VARCHAR(5),
    APEPC_VALOR_ENC    NUMERIC(19,5),
    APEPC_VLR_DESCONTO NUMERIC(19,5),
    APEPC_VALOR_1      NUMERIC(19,5),
    APEPC_VALOR_2      NUMERIC(19,5),
    APEPC_VALOR_3      NUMERIC(19,5),
    APEPC_VALOR_4      NUMERIC(19,5),
    APEPC_VALOR_5      NUMERIC(19,5)
);

-- Price tables: the sales price list, one price per company, unit, price table,
-- item and validity period (dates YYYYMMDD, both days included).
CREATE TABLE VNDATITM (
    ATITM_EMPRESA      VARCHAR(2)  NOT NULL,
    ATITM_UNIDADE      VARCHAR(8)  NOT NULL,
    ATITM_COD_ITEM     VARCHAR(16) NOT NULL,
    ATITM_TABELA_PRECO VARCHAR(5)  NOT NULL,
    ATITM_DATA_INICIAL VARCHAR(8)  NOT NULL,
    ATITM_DATA_FIN     VARCHAR(8)  NOT NULL,
    ATITM_MOEDA        VARCHAR(5),
    ATITM_VALOR        NUMERIC(12,2),
    PRIMARY KEY (ATITM_EMPRESA, ATITM_UNIDADE, ATITM_TABELA_PRECO, ATITM_COD_ITEM,
                 ATITM_DATA_INICIAL)
);

-- ---------------------------------------------------------------------------
-- Internal mail: the suite's outbox and the default attachment folders
-- ---------------------------------------------------------------------------

-- The suite's mail outbox. This program only inserts; the suite's sending
-- application sends every row whose DATAEFE is null and then sets DATAEFE.
-- Texts are written blank-padded to their widths; the table has no key.
CREATE TABLE GRLAEVML (
    DE        VARCHAR(50),
    DENOME    VARCHAR(40),
    PARA      VARCHAR(250),
    PARANOME  VARCHAR(40),
    DATAENVIO TIMESTAMP,
    COPIAESC  VARCHAR(250),
    COPIA     VARCHAR(250),
    ASSUNTO   VARCHAR(80),
    MENSAGEM  VARCHAR(2000),
    ANEXO1    VARCHAR(150),
    ANEXO2    VARCHAR(150),
    Documento VARCHAR(10),
    NUMERO    VARCHAR(10),
    DATAEFE   TIMESTAMP
);
-- The mail inquiry asks by sender (his address, blanks after it and case aside), by
-- the moment sent or queued, and a body by its row's values, the sender first: each
-- reads the rows it asks for rather than the company's whole outbox. The recipients'
-- lists ride in the moments' index, so that the received messages of a period are
-- told apart there.
CREATE INDEX GRLAEVML_REMETENTE ON GRLAEVML (UPPER(RTRIM(DE)), DATAEFE, DATAENVIO);
CREATE INDEX GRLAEVML_DATAS ON GRLAEVML (DATAEFE, DATAENVIO, PARA, COPIA, COPIAESC);
CREATE INDEX GRLAEVML_CHAVE ON GRLAEVML (DE, DATAEFE);

-- The default folders of the first and second attachment of a message: one row.
CREATE TABLE PARAMQVIMPEMAIL (
    LOCALEMAIL VARCHAR(80),
    LOCALANEXO VARCHAR(80)
);
-- Component quantities per production order: planned for the planned quantity,
-- planned for the produced quantity, and consumed. Kept by the suite's
-- production control; a table here, as nothing of this program holds the
-- orders' planned consumption.
CREATE TABLE VIEWQVGQTDOP (
    EMPRESA      VARCHAR(2)  NOT NULL,
    UNIDADE      VARCHAR(8)  NOT NULL,
    OP           VARCHAR(10) NOT NULL,
    COD_ITEM     VARCHAR(16) NOT NULL,
    QTDFABRICAR  NUMERIC(15,3),
    QTDFABRICADA NUMERIC(15,3),
    QTDCONSUMIDA NUMERIC(15,3),
    PRIMARY KEY (EMPRESA, UNIDADE, OP, COD_ITEM)
);

-- The valued stock per company, unit and item: the stock movements summed, an
-- issue ('-') taken off whatever sign it was stored with, any other movement as
-- stored (a correction may take value off); the values are those of the whole
-- quantity per cost element and cost currency. The program's readers of the
-- movements follow the same rule (common::SignedMoveSql).
CREATE VIEW ViewQVEstqVal AS
SELECT ATRNS_EMPRESA AS EMPRESA,
       ATRNS_UNIDADE AS UNIDADE,
       ATRNS_COD_ITEM AS COD_ITEM,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_QTD_ESTOQUE) ELSE ATRNS_QTD_ESTOQUE END) AS QTDESTOQUE,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MAP_01) ELSE ATRNS_VALOR_MAP_01 END) AS VALOR_MAP_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MOD_01) ELSE ATRNS_VALOR_MOD_01 END) AS VALOR_MOD_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CIF_01) ELSE ATRNS_VALOR_CIF_01 END) AS VALOR_CIF_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_BEN_01) ELSE ATRNS_VALOR_BEN_01 END) AS VALOR_BEN_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEP_01) ELSE ATRNS_VALOR_CEP_01 END) AS VALOR_CEP_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEI_01) ELSE ATRNS_VALOR_CEI_01 END) AS VALOR_CEI_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CGQ_01) ELSE ATRNS_VALOR_CGQ_01 END) AS VALOR_CGQ_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_DBD_01) ELSE ATRNS_VALOR_DBD_01 END) AS VALOR_DBD_01,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MAP_02) ELSE ATRNS_VALOR_MAP_02 END) AS VALOR_MAP_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MOD_02) ELSE ATRNS_VALOR_MOD_02 END) AS VALOR_MOD_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CIF_02) ELSE ATRNS_VALOR_CIF_02 END) AS VALOR_CIF_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_BEN_02) ELSE ATRNS_VALOR_BEN_02 END) AS VALOR_BEN_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEP_02) ELSE ATRNS_VALOR_CEP_02 END) AS VALOR_CEP_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEI_02) ELSE ATRNS_VALOR_CEI_02 END) AS VALOR_CEI_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CGQ_02) ELSE ATRNS_VALOR_CGQ_02 END) AS VALOR_CGQ_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_DBD_02) ELSE ATRNS_VALOR_DBD_02 END) AS VALOR_DBD_02,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MAP_03) ELSE ATRNS_VALOR_MAP_03 END) AS VALOR_MAP_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_MOD_03) ELSE ATRNS_VALOR_MOD_03 END) AS VALOR_MOD_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CIF_03) ELSE ATRNS_VALOR_CIF_03 END) AS VALOR_CIF_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_BEN_03) ELSE ATRNS_VALOR_BEN_03 END) AS VALOR_BEN_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEP_03) ELSE ATRNS_VALOR_CEP_03 END) AS VALOR_CEP_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CEI_03) ELSE ATRNS_VALOR_CEI_03 END) AS VALOR_CEI_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_CGQ_03) ELSE ATRNS_VALOR_CGQ_03 END) AS VALOR_CGQ_03,
       SUM(CASE WHEN ATRNS_SINAL = '-' THEN -ABS(ATRNS_VALOR_DBD_03) ELSE ATRNS_VALOR_DBD_03 END) AS VALOR_DBD_03
  FROM ADMATRNS
 GROUP BY ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM;

-- Access control and administration: the default folder of the printing files, one
-- row for the whole database.
CREATE TABLE PARAMQVIMP (
    LOCALANEXO VARCHAR(80)
);
