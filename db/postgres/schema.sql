-- What the ERP database on PostgreSQL has beyond db/*.sql as the dialect gives
-- them: the session's key lists, the real sequences, the box row's triggers in
-- PL/pgSQL, and the privileges of the role TORVI_USER that every ERP user holds.

-- Key lists per session, as on the server: torvi.CLAUSULA_IN shows the session's
-- own rows only, so that two workstations' lists under one key never mix. Rows of
-- sessions that ended are removed when a connection opens.
ALTER TABLE torvi.clausula_in RENAME TO clausula_in_sessao;
ALTER TABLE torvi.clausula_in_sessao ADD COLUMN sessao integer DEFAULT pg_backend_pid() NOT NULL;
ALTER TABLE torvi.clausula_in_sessao SET UNLOGGED;
DROP INDEX torvi.ix_clausula_in_chave;
CREATE INDEX ix_clausula_in_sessao_chave ON torvi.clausula_in_sessao (sessao, chave);
CREATE VIEW torvi.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM torvi.clausula_in_sessao
     WHERE sessao = pg_backend_pid()
      WITH CASCADED CHECK OPTION;

-- Every row of the embedded engine's sequence table is a real sequence.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT sequence_name, last_number, increment_by FROM torvi_pcp.ora_sequences LOOP
        EXECUTE format('CREATE SEQUENCE torvi_pcp.%I INCREMENT BY %s MINVALUE 0 START WITH %s',
                       lower(r.sequence_name), r.increment_by, r.last_number + r.increment_by);
    END LOOP;
END
$$;
DROP TABLE torvi_pcp.ora_sequences;

-- The server's own date and user for an addressing the insert leaves them out of.
ALTER TABLE torvi_pcp.enderecamento_caixa
    ALTER COLUMN data SET DEFAULT localtimestamp(0),
    ALTER COLUMN usuario SET DEFAULT torvi.usuario();
