-- Schema TORVI_VEN of the embedded ERP database: products and the import layouts
-- of data-collector files.

CREATE TABLE torvi_ven.PRODUTO (
    SEQUENCIAL_PRODUTO  NUMBER NOT NULL PRIMARY KEY,
    CODIGO_PRODUTO      VARCHAR2(20) NOT NULL,
    DESCRICAO           VARCHAR2(120) NOT NULL
);

-- In the order of the addressing list.
CREATE INDEX IX_PRODUTO_CODIGO ON torvi_ven.PRODUTO (CODIGO_PRODUTO, DESCRICAO);

-- ORIGEM 'CO' marks data-collector layouts. FORMATO 'TEXTO' is a fixed-width text
-- file: any other value names the local table driver of a converted binary file.
CREATE TABLE torvi_ven.LAYOUT_IMP (
    ID_LAYOUT_IMP   NUMBER NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(100),
    ORIGEM          VARCHAR2(2),
    CODIGO_EMPRESA  NUMBER,
    FORMATO         VARCHAR2(20)
);

CREATE INDEX IX_LAYOUT_IMP_EMPRESA_ORIGEM ON torvi_ven.LAYOUT_IMP (CODIGO_EMPRESA, ORIGEM);

-- One record layout. NOME is the staging table's name. SQL_ATUALIZACAO runs once per
-- staged row that CRITERIO_ATUALIZACAO (a condition without WHERE) lets through.
-- QUEBRA_LINHA non-zero: one record per line.
CREATE TABLE torvi_ven.LAYOUT_IMP_REGISTRO (
    ID_LAYOUT_IMP_REGISTRO  NUMBER NOT NULL PRIMARY KEY,
    ID_LAYOUT_IMP           NUMBER NOT NULL REFERENCES torvi_ven.LAYOUT_IMP (ID_LAYOUT_IMP),
    NOME                    VARCHAR2(30) NOT NULL,
    QUEBRA_LINHA            NUMBER(1),
    SQL_ATUALIZACAO         VARCHAR2(4000),
    CRITERIO_ATUALIZACAO    VARCHAR2(4000)
);

CREATE INDEX IX_LAYOUT_IMP_REGISTRO_LAYOUT ON torvi_ven.LAYOUT_IMP_REGISTRO (ID_LAYOUT_IMP);

-- One field. TIPO 'C' text, 'N' number, 'D' date. FORMATO the server's mask
-- (a V marks an implied decimal point). POSICAO_INICIAL counts from 1.
CREATE TABLE torvi_ven.LAYOUT_IMP_CAMPO (
    ID_LAYOUT_IMP_CAMPO     NUMBER NOT NULL PRIMARY KEY,
    ID_LAYOUT_IMP_REGISTRO  NUMBER NOT NULL REFERENCES torvi_ven.LAYOUT_IMP_REGISTRO (ID_LAYOUT_IMP_REGISTRO),
    NOME                    VARCHAR2(30) NOT NULL,
    TIPO                    VARCHAR2(1) NOT NULL,
    TAMANHO                 NUMBER NOT NULL,
    POSICAO_INICIAL         NUMBER NOT NULL,
    FORMATO                 VARCHAR2(60)
);

CREATE INDEX IX_LAYOUT_IMP_CAMPO_REGISTRO ON torvi_ven.LAYOUT_IMP_CAMPO (ID_LAYOUT_IMP_REGISTRO);
