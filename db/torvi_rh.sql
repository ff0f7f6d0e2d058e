-- Schema TORVI_RH of the embedded ERP database: employees, tied to database users.

-- PERMITE_ENDERECAMENTO_MANUAL 1 lets the employee approve typed barcodes.
CREATE TABLE torvi_rh.FUNCIONARIO (
    CODIGO_FUNCIONARIO            NUMBER NOT NULL PRIMARY KEY,
    NOME                          VARCHAR2(100) NOT NULL,
    USERNAME                      VARCHAR2(128),
    PERMITE_ENDERECAMENTO_MANUAL  NUMBER(1) DEFAULT 0
);

CREATE INDEX IX_FUNCIONARIO_USERNAME ON torvi_rh.FUNCIONARIO (USERNAME);
