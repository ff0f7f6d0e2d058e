-- Schema TORVI_FIS of the embedded ERP database: companies and the accounting
-- inconsistencies that a failed online accounting leaves for the viewer.

CREATE TABLE torvi_fis.EMPRESA (
    CODIGO_EMPRESA  NUMBER NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL    VARCHAR2(100) NOT NULL
);

-- Filled by PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia and emptied after
-- the viewer closes, so it needs no key of its own.
CREATE TABLE torvi_fis.INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA  NUMBER,
    DATA            DATE,
    CHAVE           NUMBER,
    ESPECIE         VARCHAR2(60),
    DOCUMENTO       VARCHAR2(60),
    DESCRICAO_ERRO  VARCHAR2(4000)
);

CREATE INDEX IX_INCONSISTENCIA_CONTAB_DATA ON torvi_fis.INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE);
