-- Schema TORVI of the embedded ERP database: session hand-over, key lists, error
-- catalogue, and the database's users and role (stored as salted hashes only).

-- The host's connection parameters, written before DBSync and deleted when read.
-- No key: two rows may carry the same name.
CREATE TABLE torvi.TORVI_SESSION (
    NAME     VARCHAR2(100) NOT NULL,
    C_VALUE  VARCHAR2(4000),
    N_VALUE  NUMBER
);

CREATE INDEX IX_TORVI_SESSION_NAME ON torvi.TORVI_SESSION (NAME);

-- Lists of values handed to server statements: the rows of one CHAVE form a list.
-- Per session, as on the server: each connection gets a TEMP table of this shape
-- that hides this one, so that two workstations' lists under one key never mix.
CREATE TABLE torvi.CLAUSULA_IN (
    CHAVE     NUMBER(10) NOT NULL,
    NUMERO    NUMBER,
    DATA      DATE,
    CARACTER  VARCHAR2(4000)
);

CREATE INDEX IX_CLAUSULA_IN_CHAVE ON torvi.CLAUSULA_IN (CHAVE);

-- Texts that torvi.pkg_erro.mensagem_erro shows for a raw error: the first row, by
-- ORDEM then ID, whose PADRAO occurs in the raw text (letter case significant).
-- {MENSAGEM} in MENSAGEM stands for the raw text's own words after the matched
-- code, to the end of that line: the server's routines word their refusals for the
-- operator already.
CREATE TABLE torvi.ERRO_MENSAGEM (
    ID_ERRO_MENSAGEM  NUMBER NOT NULL PRIMARY KEY,
    PADRAO            VARCHAR2(200) NOT NULL,
    MENSAGEM          VARCHAR2(2000) NOT NULL,
    ORDEM             NUMBER DEFAULT 100 NOT NULL
);

CREATE INDEX IX_ERRO_MENSAGEM_ORDEM ON torvi.ERRO_MENSAGEM (ORDEM, ID_ERRO_MENSAGEM);

-- Both the server's codes and the embedded engine's own wording, so that either
-- database gives the operator the same text. ORA-20 (the application errors
-- ORA-20000 to ORA-20999) comes last: a specific code listed above wins.
INSERT INTO torvi.ERRO_MENSAGEM (ID_ERRO_MENSAGEM, PADRAO, MENSAGEM, ORDEM) VALUES
    (1,  'ORA-00001',                   'Registro já cadastrado. Verifique!', 100),
    (2,  'UNIQUE constraint failed',    'Registro já cadastrado. Verifique!', 100),
    (3,  'ORA-02292',                   'Registro não pode ser excluído porque possui registros dependentes!', 100),
    (4,  'ORA-02291',                   'Registro relacionado não encontrado. Verifique!', 100),
    (5,  'FOREIGN KEY constraint failed', 'Registro relacionado não encontrado ou com registros dependentes. Verifique!', 100),
    (6,  'ORA-01400',                   'Campo obrigatório não informado!', 100),
    (7,  'NOT NULL constraint failed',  'Campo obrigatório não informado!', 100),
    (8,  'ORA-01722',                   'Número inválido!', 100),
    (9,  'ORA-01843',                   'Data inválida!', 100),
    (10, 'ORA-01858',                   'Data inválida!', 100),
    (11, 'ORA-00054',                   'Registro em uso por outro usuário. Tente novamente!', 100),
    (12, 'database is locked',          'Registro em uso por outro usuário. Tente novamente!', 100),
    (18, 'ORA-00060',                   'Registro em uso por outro usuário. Tente novamente!', 100),
    (13, 'ORA-01031',                   'Usuário sem permissão para esta operação!', 100),
    (14, 'ORA-02289',                   'Sequência não encontrada no banco de dados!', 100),
    (15, 'ORA-01017',                   'Usuário ou senha inválidos!', 100),
    (16, 'ORA-28000',                   'Usuário bloqueado. Procure o administrador do sistema!', 100),
    (17, 'ORA-20',                      '{MENSAGEM}', 900);

-- Database users: USER_ID is what UID answers, USERNAME what USER answers.
-- PASSWORD_HASH is "pbkdf2-sha256$<iterations>$<derived key, base64>" of the
-- password with PASSWORD_SALT (random, base64): the password itself is never stored.
-- ACCOUNT_STATUS other than 'OPEN' refuses the logon.
CREATE TABLE torvi.USUARIO_BANCO (
    USER_ID         NUMBER NOT NULL PRIMARY KEY,
    USERNAME        VARCHAR2(128) NOT NULL UNIQUE CHECK (USERNAME = UPPER(USERNAME)),
    PASSWORD_SALT   VARCHAR2(128) NOT NULL,
    PASSWORD_HASH   VARCHAR2(256) NOT NULL,
    ACCOUNT_STATUS  VARCHAR2(32) DEFAULT 'OPEN' NOT NULL
);

-- Password-protected roles (TORVI_USER) for SET ROLE ... IDENTIFIED BY, hashed as
-- the users' passwords are. The row is written when the database is created.
CREATE TABLE torvi.PAPEL_BANCO (
    ROLE  VARCHAR2(128) NOT NULL PRIMARY KEY CHECK (ROLE = UPPER(ROLE)),
    SALT  VARCHAR2(128) NOT NULL,
    HASH  VARCHAR2(256) NOT NULL
);
