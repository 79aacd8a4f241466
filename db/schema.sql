-- Tables of the program and the suite's tables it reads. Codes are stored filled
-- with blanks to their widths; YYYYMMDD dates are 8-character texts.

CREATE TABLE GRLALOCK (
    ALOCK_ARQUIVO   VARCHAR(8)  NOT NULL,
    ALOCK_CHAVE_ARQ VARCHAR(80) NOT NULL,
    ALOCK_MATRICULA VARCHAR(15) NOT NULL,
    ALOCK_PROGRAMA  VARCHAR(40) NOT NULL,
    PRIMARY KEY (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ)
);
