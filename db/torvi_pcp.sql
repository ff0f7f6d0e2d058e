-- Schema TORVI_PCP of the embedded ERP database: produced boxes, their addressings,
-- the production settings the screens read, and the schema's sequences.

-- A sequence is one row: NEXTVAL adds INCREMENT_BY to LAST_NUMBER and returns it.
CREATE TABLE torvi_pcp.ORA_SEQUENCES (
    SEQUENCE_NAME  VARCHAR2(128) PRIMARY KEY,
    LAST_NUMBER    NUMBER NOT NULL,
    INCREMENT_BY   NUMBER NOT NULL DEFAULT 1
);

INSERT INTO torvi_pcp.ORA_SEQUENCES (SEQUENCE_NAME, LAST_NUMBER, INCREMENT_BY)
    VALUES ('SQ_ENDERECAMENTO_CAIXA', 0, 1);

-- Per-company settings: INFORMAR_ENDERECO non-zero makes an address compulsory.
CREATE TABLE torvi_pcp.PARAMETROS (
    CODIGO_EMPRESA     NUMBER NOT NULL PRIMARY KEY,
    INFORMAR_ENDERECO  NUMBER(1) DEFAULT 0
);

-- Per company and workstation: TIPO_LEITOR 'L' means a scanner that types.
CREATE TABLE torvi_pcp.PARAMETRO_BALANCA (
    ID_PARAMETRO_BALANCA  NUMBER NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA        NUMBER NOT NULL,
    ESTACAO               VARCHAR2(64) NOT NULL,
    TIPO_LEITOR           VARCHAR2(1)
);

CREATE INDEX IX_PARAMETRO_BALANCA_ESTACAO ON torvi_pcp.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO);

-- Production lots, named on the last-label panel.
CREATE TABLE torvi_pcp.PARAMETRO_LOTE (
    ID_PARAMETRO_LOTE  NUMBER NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA     NUMBER,
    NUMERO_LOTE        VARCHAR2(20) NOT NULL,
    DESCRICAO          VARCHAR2(60)
);

-- Per company: IMPRIME_EMPRESA 1 when the printed box number carries the factory code.
CREATE TABLE torvi_pcp.PARAMETRO_NUMERO_ETIQUETA (
    CODIGO_EMPRESA   NUMBER NOT NULL PRIMARY KEY,
    IMPRIME_EMPRESA  NUMBER(1) DEFAULT 0
);

-- Barcode layouts, chosen by CAMPO_CHAVE = the length of the label text.
CREATE TABLE torvi_pcp.PARAMETRO_CODIGO_BARRAS (
    ID_PARAMETRO_CODIGO_BARRAS  NUMBER NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA              NUMBER,
    DESCRICAO                   VARCHAR2(60),
    CAMPO_CHAVE                 NUMBER NOT NULL
);

-- The reading filters on the length alone, so it leads the index.
CREATE INDEX IX_PARAMETRO_COD_BARRAS_CHAVE ON torvi_pcp.PARAMETRO_CODIGO_BARRAS (CAMPO_CHAVE, CODIGO_EMPRESA);

-- One field of a layout: the column it fills ('NUMERO_CAIXA', 'CODIGO_FABRICA'),
-- its first character (from 1) and its length.
CREATE TABLE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS (
    ID_ITEM_PARAMETRO_CODIGO_BARRAS  NUMBER NOT NULL PRIMARY KEY,
    ID_PARAMETRO_CODIGO_BARRAS       NUMBER NOT NULL REFERENCES torvi_pcp.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS),
    COLUNA_RELACIONADA               VARCHAR2(30) NOT NULL,
    POSICAO                          NUMBER NOT NULL,
    QTD_DIGITOS                      NUMBER NOT NULL
);

CREATE INDEX IX_ITEM_PARAM_COD_BARRAS_COL ON torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA);

-- Address labels: a label of length CAMPO_CHAVE starting with PREFIXO names a chamber
-- by its code (CODIGO_CAMARA) and an address by its search code (BUSCA), each cut at
-- its first character (from 1) and length; DIGITOS_ENDERECO 0: the chamber alone.
-- A table of its own, so that the box layouts' reading never meets one.
CREATE TABLE torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO (
    ID_PARAMETRO_ETIQUETA_ENDERECO  NUMBER NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA                  NUMBER,
    DESCRICAO                       VARCHAR2(60),
    CAMPO_CHAVE                     NUMBER NOT NULL,
    PREFIXO                         VARCHAR2(10) NOT NULL,
    POSICAO_CAMARA                  NUMBER NOT NULL,
    DIGITOS_CAMARA                  NUMBER NOT NULL,
    POSICAO_ENDERECO                NUMBER DEFAULT 0,
    DIGITOS_ENDERECO                NUMBER DEFAULT 0
);

CREATE INDEX IX_PARAM_ETIQ_ENDERECO_CHAVE ON torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO (CAMPO_CHAVE, CODIGO_EMPRESA);

-- One produced box. Flags are 0/1. ID_ITEM_PEDIDO_LOTE: the order item that shipped
-- it. ID_REQUISICAO_PRODUTO_ITEM: the requisition that consumed it. ID_CAMARA and
-- ID_ENDERECO_ALMOXARIFADO follow the box's open addressing (trigger below).
CREATE TABLE torvi_pcp.LOTE_ENTRADA (
    ID_LOTE_ENTRADA             NUMBER(10) NOT NULL PRIMARY KEY,
    NUMERO_CAIXA                VARCHAR2(30) NOT NULL,
    SEQUENCIAL_PRODUTO          NUMBER NOT NULL REFERENCES torvi_ven.PRODUTO (SEQUENCIAL_PRODUTO),
    ID_PARAMETRO_LOTE           NUMBER REFERENCES torvi_pcp.PARAMETRO_LOTE (ID_PARAMETRO_LOTE),
    CODIGO_ALMOXARIFADO         NUMBER REFERENCES torvi_mat.ALMOXARIFADO (CODIGO_ALMOXARIFADO),
    DATA_PRODUCAO               DATE NOT NULL,
    DATA_VALIDADE               DATE,
    QUANTIDADE                  NUMBER(12,3),
    PESO                        NUMBER(12,3),
    TARA_TOTAL                  NUMBER(12,3),
    TARA_EMBALAGEM              NUMBER(12,3),
    TARA_CAIXA                  NUMBER(12,3),
    CANCELADO                   NUMBER(1) DEFAULT 0,
    ESTORNO                     NUMBER(1) DEFAULT 0,
    EXPEDIDO                    NUMBER(1) DEFAULT 0,
    LIBERADO_SAIDA              NUMBER(1) DEFAULT 0,
    ID_ITEM_PEDIDO_LOTE         NUMBER,
    ID_REQUISICAO_PRODUTO_ITEM  NUMBER,
    ID_PALLET                   NUMBER,
    ID_CAMARA                   NUMBER,
    ID_ENDERECO_ALMOXARIFADO    NUMBER
);

-- Covering: finding a box by its number, and the list's test for other boxes of the
-- same number, read no table row.
CREATE INDEX IX_LOTE_ENTRADA_NUMERO_CAIXA ON torvi_pcp.LOTE_ENTRADA (NUMERO_CAIXA, EXPEDIDO, DATA_PRODUCAO, ID_CAMARA, SEQUENCIAL_PRODUTO, ID_LOTE_ENTRADA);
-- The indexes led by the chamber or the address hold only boxes that have one (partial,
-- as the server's B-trees leave a wholly null key out): a box changes place twice a label
-- (its old addressing closed, then the new one), and the boxes without a chamber, half of
-- a plant, would make the middle step a write among cold pages of a huge null range.
CREATE INDEX IX_LOTE_ENTRADA_CAMARA ON torvi_pcp.LOTE_ENTRADA (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) WHERE ID_CAMARA IS NOT NULL;
-- A box by its id without its row: what the lists and the mixing rule join on.
CREATE INDEX IX_LOTE_ENTRADA_ID_COBERTO ON torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, ID_CAMARA, NUMERO_CAIXA, CANCELADO, ID_REQUISICAO_PRODUTO_ITEM);
-- The whole chamber's list walks its boxes product by product without reading the rows.
CREATE INDEX IX_LOTE_ENTRADA_CAMARA_PRODUTO ON torvi_pcp.LOTE_ENTRADA (ID_CAMARA, SEQUENCIAL_PRODUTO, ID_LOTE_ENTRADA, NUMERO_CAIXA) WHERE ID_CAMARA IS NOT NULL;
-- Its totals walk them by number: the numbers two of the chamber's boxes share come
-- from the index in order, and each box's open addressing from the one below.
CREATE INDEX IX_LOTE_ENTRADA_CAMARA_NUMERO ON torvi_pcp.LOTE_ENTRADA (ID_CAMARA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_LOTE_ENTRADA) WHERE ID_CAMARA IS NOT NULL;
CREATE INDEX IX_LOTE_ENTRADA_ENDERECO ON torvi_pcp.LOTE_ENTRADA (ID_ENDERECO_ALMOXARIFADO) WHERE ID_ENDERECO_ALMOXARIFADO IS NOT NULL;
CREATE INDEX IX_LOTE_ENTRADA_PARAMETRO_LOTE ON torvi_pcp.LOTE_ENTRADA (ID_PARAMETRO_LOTE);

-- One stay of a box in a chamber (and address, null when none): open while
-- DATA_SAIDA is null. OPERACAO 'E' from the screen, 'T' from the transfer routines.
-- DATA and USUARIO are the server's when the insert leaves them out: user() is the
-- function the connection registers for the server's USER. IMPORTADO stays null for
-- boxes addressed on the screen.
CREATE TABLE torvi_pcp.ENDERECAMENTO_CAIXA (
    ID_ENDERECAMENTO_CAIXA    NUMBER NOT NULL PRIMARY KEY,
    ID_LOTE_ENTRADA           NUMBER(10) NOT NULL REFERENCES torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA),
    ID_CAMARA                 NUMBER NOT NULL REFERENCES torvi_mat.CAMARA (ID_CAMARA),
    ID_ENDERECO_ALMOXARIFADO  NUMBER REFERENCES torvi_mat.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO),
    OPERACAO                  VARCHAR2(1),
    DATA                      DATE DEFAULT (julianday('now', 'localtime') - 2415018.5) NOT NULL,
    USUARIO                   VARCHAR2(128) DEFAULT (user()),
    IMPORTADO                 NUMBER(1),
    DATA_SAIDA                DATE
);

-- Covering what the addressing list shows of a box's open addressing. DATA_SAIDA is
-- always null in it, but SQLite reads the row for a column the index does not hold.
CREATE INDEX IX_ENDERECAMENTO_CAIXA_ABERTO ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_LOTE_ENTRADA, ID_CAMARA, ID_ENDERECAMENTO_CAIXA, DATA, USUARIO, IMPORTADO, ID_ENDERECO_ALMOXARIFADO, DATA_SAIDA) WHERE DATA_SAIDA IS NULL;
-- The whole chamber's totals find its boxes with two open addressings without a row.
CREATE INDEX IX_ENDERECAMENTO_CAMARA_CAIXA ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_CAMARA, ID_LOTE_ENTRADA, DATA_SAIDA) WHERE DATA_SAIDA IS NULL;
-- An address's open addressings without their rows: read by every label (the mixing
-- rule, the address's free positions, the address's list and its totals).
CREATE INDEX IX_ENDERECAMENTO_CAMARA_ABERTO ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, ID_LOTE_ENTRADA, ID_ENDERECAMENTO_CAIXA, DATA, USUARIO, IMPORTADO, DATA_SAIDA) WHERE DATA_SAIDA IS NULL;
-- The addressing list of one day reads only that day's rows, and not from the table.
CREATE INDEX IX_ENDERECAMENTO_CAMARA_DATA ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_CAMARA, DATA, ID_LOTE_ENTRADA, ID_ENDERECAMENTO_CAIXA, USUARIO, IMPORTADO, ID_ENDERECO_ALMOXARIFADO, DATA_SAIDA) WHERE DATA_SAIDA IS NULL;
CREATE INDEX IX_ENDERECAMENTO_CAIXA_LOTE ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_LOTE_ENTRADA, DATA);
-- Deleting a chamber or an address checks its addressings through these.
CREATE INDEX IX_ENDERECAMENTO_CAIXA_CAMARA ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_CAMARA);
CREATE INDEX IX_ENDERECAMENTO_CAIXA_ENDERECO ON torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECO_ALMOXARIFADO);

-- The box row's chamber and address follow its newest open addressing (by DATA,
-- then by id), or become null when none is open: the screens read the box's place
-- from the box row.
CREATE TRIGGER TRG_ENDERECAMENTO_CAIXA_INS
AFTER INSERT ON torvi_pcp.ENDERECAMENTO_CAIXA
BEGIN
    UPDATE torvi_pcp.LOTE_ENTRADA
       SET (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) =
           (SELECT E.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO
              FROM torvi_pcp.ENDERECAMENTO_CAIXA E
             WHERE E.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
               AND E.DATA_SAIDA IS NULL
             ORDER BY E.DATA DESC, E.ID_ENDERECAMENTO_CAIXA DESC
             LIMIT 1)
     WHERE ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;

-- Closing (DATA_SAIDA), moving, or handing an addressing to another box: both the
-- box that had it and the box that has it now.
CREATE TRIGGER TRG_ENDERECAMENTO_CAIXA_UPD
AFTER UPDATE OF DATA_SAIDA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, ID_LOTE_ENTRADA, DATA ON torvi_pcp.ENDERECAMENTO_CAIXA
BEGIN
    UPDATE torvi_pcp.LOTE_ENTRADA
       SET (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) =
           (SELECT E.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO
              FROM torvi_pcp.ENDERECAMENTO_CAIXA E
             WHERE E.ID_LOTE_ENTRADA = OLD.ID_LOTE_ENTRADA
               AND E.DATA_SAIDA IS NULL
             ORDER BY E.DATA DESC, E.ID_ENDERECAMENTO_CAIXA DESC
             LIMIT 1)
     WHERE ID_LOTE_ENTRADA = OLD.ID_LOTE_ENTRADA;
    UPDATE torvi_pcp.LOTE_ENTRADA
       SET (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) =
           (SELECT E.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO
              FROM torvi_pcp.ENDERECAMENTO_CAIXA E
             WHERE E.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
               AND E.DATA_SAIDA IS NULL
             ORDER BY E.DATA DESC, E.ID_ENDERECAMENTO_CAIXA DESC
             LIMIT 1)
     WHERE ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
       AND NEW.ID_LOTE_ENTRADA <> OLD.ID_LOTE_ENTRADA;
END;

CREATE TRIGGER TRG_ENDERECAMENTO_CAIXA_DEL
AFTER DELETE ON torvi_pcp.ENDERECAMENTO_CAIXA
BEGIN
    UPDATE torvi_pcp.LOTE_ENTRADA
       SET (ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) =
           (SELECT E.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO
              FROM torvi_pcp.ENDERECAMENTO_CAIXA E
             WHERE E.ID_LOTE_ENTRADA = OLD.ID_LOTE_ENTRADA
               AND E.DATA_SAIDA IS NULL
             ORDER BY E.DATA DESC, E.ID_ENDERECAMENTO_CAIXA DESC
             LIMIT 1)
     WHERE ID_LOTE_ENTRADA = OLD.ID_LOTE_ENTRADA;
END;

-- Readings undone on the addressing screen, one row a box: the addressing the reading
-- had opened (deleted by the undo; its id is never drawn again), where it had put the
-- box and when, the earlier addressing reopened (null: the reading was the box's first
-- placement), and who undid it, who approved it, on which workstation and when. The
-- rows of one undo share DATA. Without this table the screen offers no undo.
CREATE TABLE torvi_pcp.DESFAZ_ENDERECAMENTO (
    ID_ENDERECAMENTO_CAIXA     NUMBER NOT NULL PRIMARY KEY,
    ID_LOTE_ENTRADA            NUMBER(10) NOT NULL,
    NUMERO_CAIXA               VARCHAR2(30) NOT NULL,
    ID_CAMARA                  NUMBER NOT NULL,
    ID_ENDERECO_ALMOXARIFADO   NUMBER,
    DATA_LEITURA               DATE,
    USUARIO_LEITURA            VARCHAR2(128),
    ID_ENDERECAMENTO_REABERTO  NUMBER,
    DATA                       DATE NOT NULL,
    USUARIO                    VARCHAR2(128) NOT NULL,
    USUARIO_APROVACAO          VARCHAR2(128) NOT NULL,
    ESTACAO                    VARCHAR2(64)
);

CREATE INDEX IX_DESFAZ_ENDERECAMENTO_DATA ON torvi_pcp.DESFAZ_ENDERECAMENTO (DATA);
CREATE INDEX IX_DESFAZ_ENDERECAMENTO_LOTE ON torvi_pcp.DESFAZ_ENDERECAMENTO (ID_LOTE_ENTRADA);
