-- The server routines of the ERP database on PostgreSQL, loaded after the schema.
-- A routine schema.package.procedure is the function schema.package__procedure;
-- procedures are functions returning void, so that a SELECT may call them as the
-- embedded engine's statements do. Errors are the routines' own ORA-2xxxx texts.

-- What Oracle keeps in package variables: the session's own, and untouched by a
-- rollback (pending inconsistencies outlive the accounting that found them). No
-- PL/pgSQL state outlives a rollback; a PL/Perl session variable does. SECURITY
-- DEFINER: PL/Perl gives each role its own interpreter, and the session changes
-- role when a user logs on.
CREATE FUNCTION torvi.sessao__valor(p_chave text) RETURNS text
    LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS
$$ return $_SHARED{torvi_sessao}{$_[0]}; $$;

CREATE FUNCTION torvi.sessao__define(p_chave text, p_valor text) RETURNS void
    LANGUAGE plperl SECURITY DEFINER SET search_path = pg_catalog AS
$$ $_SHARED{torvi_sessao}{$_[0]} = $_[1]; return undef; $$;

-- What the online accounting does once it has run: fails when it found inconsistencies.
CREATE FUNCTION torvi_fis.pkg_inconsistencia_contabil__verifica_inconsistencia() RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_pendentes integer := jsonb_array_length(coalesce(torvi.sessao__valor('inconsistencias'), '[]')::jsonb);
BEGIN
    IF v_pendentes > 0 THEN
        RAISE EXCEPTION 'ORA-20100: CTB_ONLINE - % inconsistência(s) na contabilização on-line', v_pendentes;
    END IF;
END
$$;

-- Every routine but the accounting's own runs the accounting scheduled before it, once.
CREATE FUNCTION torvi.executa_contabilizacao_agendada() RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    IF torvi.sessao__valor('contabilizacao_agendada') IS NOT NULL THEN
        PERFORM torvi.sessao__define('contabilizacao_agendada', NULL);
        PERFORM torvi_fis.pkg_inconsistencia_contabil__verifica_inconsistencia();
    END IF;
END
$$;

CREATE FUNCTION torvi_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text, p_descricao text)
    RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.sessao__define('inconsistencias',
        (coalesce(torvi.sessao__valor('inconsistencias'), '[]')::jsonb
         || jsonb_build_array(jsonb_build_object('empresa', p_empresa, 'data', p_data, 'chave', p_chave,
                                                 'especie', p_especie, 'documento', p_documento,
                                                 'descricao', p_descricao)))::text);
END
$$;

CREATE FUNCTION torvi_fis.pkg_inconsistencia_contabil__agenda_contabilizacao() RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.sessao__define('contabilizacao_agendada', '1');
END
$$;

-- Recorded once: a second call before zera_inconsistencia adds nothing.
CREATE FUNCTION torvi_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    INSERT INTO torvi_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT (i ->> 'empresa')::numeric, (i ->> 'data')::timestamp, (i ->> 'chave')::numeric,
           i ->> 'especie', i ->> 'documento', i ->> 'descricao'
      FROM jsonb_array_elements(coalesce(torvi.sessao__valor('inconsistencias'), '[]')::jsonb)
           WITH ORDINALITY AS p(i, n)
     ORDER BY n;
    PERFORM torvi.sessao__define('inconsistencias', NULL);
END
$$;

CREATE FUNCTION torvi_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.sessao__define('inconsistencias', NULL);
    PERFORM torvi.sessao__define('contabilizacao_agendada', NULL);
END
$$;

-- The server's roles are the cluster's, shared by all its databases: the ERP user X
-- of this database is the role <prefix>x. Empty for a site's ERP database; ErpDb
-- writes another when it builds a database with ServerOptions::rolePrefix.
CREATE FUNCTION torvi.prefixo_papel() RETURNS text
    LANGUAGE sql IMMUTABLE AS
$$ SELECT ''::text $$;

-- The ERP user the session runs as (its logon, or the user logged on since), as
-- Oracle names users.
CREATE FUNCTION torvi.nome_usuario() RETURNS text
    LANGUAGE sql STABLE AS
$$
    SELECT upper(CASE WHEN torvi.prefixo_papel() <> '' AND starts_with(current_user::text, torvi.prefixo_papel())
                      THEN substr(current_user::text, length(torvi.prefixo_papel()) + 1)
                      ELSE current_user::text END)
$$;

-- USER and UID (the dialect's ora.usuario and ora.uid call these): that user, and its
-- USER_ID (0 for the schemas' owner).
CREATE FUNCTION torvi.usuario() RETURNS text
    LANGUAGE plpgsql STABLE AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    RETURN torvi.nome_usuario();
END
$$;

CREATE FUNCTION torvi.uid() RETURNS numeric
    LANGUAGE plpgsql STABLE AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    RETURN coalesce((SELECT u.user_id FROM torvi.usuario_banco u WHERE u.username = torvi.nome_usuario()), 0);
END
$$;

-- SET ROLE ... IDENTIFIED BY: the password against the role's salted hash in
-- torvi.PAPEL_BANCO (PBKDF2-HMAC-SHA-256, as erpdb/passwordhash makes it).
CREATE FUNCTION torvi.pbkdf2_sha256(p_senha bytea, p_sal bytea, p_iteracoes integer) RETURNS bytea
    LANGUAGE plpgsql IMMUTABLE STRICT AS
$$
DECLARE
    u bytea := hmac(p_sal || '\x00000001'::bytea, p_senha, 'sha256');
    acc bit(256) := ('x' || encode(u, 'hex'))::bit(256);
    resultado bytea := '\x'::bytea;
BEGIN
    FOR i IN 2 .. p_iteracoes LOOP
        u := hmac(u, p_senha, 'sha256');
        acc := acc # ('x' || encode(u, 'hex'))::bit(256);
    END LOOP;
    FOR i IN 0 .. 31 LOOP
        resultado := resultado || decode(lpad(to_hex(substring(acc FROM i * 8 + 1 FOR 8)::integer), 2, '0'), 'hex');
    END LOOP;
    RETURN resultado;
END
$$;

CREATE FUNCTION torvi.set_role(p_papel text, p_senha text) RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_papel text := upper(p_papel);
    v_sal text;
    v_hash text;
    v_partes text[];
    v_papeis jsonb;
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    SELECT salt, hash INTO v_sal, v_hash FROM torvi.papel_banco WHERE role = v_papel;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', v_papel;
    END IF;
    v_partes := string_to_array(v_hash, '$');
    IF coalesce(array_length(v_partes, 1), 0) <> 3 OR v_partes[1] <> 'pbkdf2-sha256'
       OR v_partes[2] !~ '^[0-9]{1,8}$' OR v_partes[2]::integer NOT BETWEEN 1 AND 10000000
       OR torvi.pbkdf2_sha256(convert_to(coalesce(p_senha, ''), 'UTF8'), decode(v_sal, 'base64'), v_partes[2]::integer)
          <> decode(v_partes[3], 'base64') THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', v_papel;
    END IF;
    v_papeis := coalesce(torvi.sessao__valor('papeis'), '[]')::jsonb;
    IF NOT v_papeis ? v_papel THEN
        PERFORM torvi.sessao__define('papeis', (v_papeis || to_jsonb(v_papel))::text);
    END IF;
END
$$;

-- TORVI.SET_NLS_PARAMETERS: the Brazilian conventions, as the server's ALTER SESSION.
-- The session records them; the dialect's TO_CHAR, TO_NUMBER and dates as text
-- follow the session's settings (ora.alter_session).
CREATE FUNCTION torvi.set_nls_parameters() RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    PERFORM torvi.sessao__define('nls', jsonb_build_object(
        'NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE', 'NLS_TERRITORY', 'BRAZIL', 'NLS_DATE_FORMAT', 'DD/MM/YYYY',
        'NLS_NUMERIC_CHARACTERS', ',.', 'NLS_SORT', 'BINARY')::text);
    PERFORM ora.alter_session('NLS_NUMERIC_CHARACTERS', ',.');
    PERFORM ora.alter_session('NLS_DATE_FORMAT', 'DD/MM/YYYY');
END
$$;

-- The session's company: 1 (the library's DEFAULT COMPANY) until set.
CREATE FUNCTION torvi.pkg_torvi__set_empresa(p_empresa numeric) RETURNS void
    LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    PERFORM torvi.sessao__define('empresa', p_empresa::text);
END
$$;

-- A text where a number is expected: converted, as the server converts it.
CREATE FUNCTION torvi.pkg_torvi__set_empresa(p_empresa text) RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_empresa numeric;
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    BEGIN
        v_empresa := trim(p_empresa)::numeric;
    EXCEPTION WHEN invalid_text_representation THEN
        RAISE EXCEPTION 'ORA-06502: PL/SQL: numeric or value error: character to number conversion error';
    END;
    PERFORM torvi.pkg_torvi__set_empresa(v_empresa);
END
$$;

CREATE FUNCTION torvi.pkg_torvi__get_empresa() RETURNS numeric
    LANGUAGE plpgsql STABLE AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    RETURN trim_scale(coalesce(torvi.sessao__valor('empresa'), '1')::numeric);
END
$$;

-- torvi.pkg_erro.mensagem_erro: the first catalogue row, by ORDEM then ID, whose
-- PADRAO occurs in the raw text; {MENSAGEM} stands for the raw text's own words
-- after the matched code, to the end of that line.
CREATE FUNCTION torvi.pkg_erro__mensagem_erro(p_erro text) RETURNS text
    LANGUAGE plpgsql STABLE AS
$$
DECLARE
    r record;
    v_em integer;
    v_resto text;
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    IF p_erro IS NULL THEN
        RETURN NULL;
    END IF;
    FOR r IN SELECT padrao, mensagem FROM torvi.erro_mensagem ORDER BY ordem, id_erro_mensagem LOOP
        v_em := CASE WHEN r.padrao = '' THEN 0 ELSE strpos(p_erro, r.padrao) END;
        CONTINUE WHEN v_em = 0;
        v_resto := split_part(substr(p_erro, v_em + length(r.padrao)), E'\n', 1);
        v_resto := btrim(regexp_replace(v_resto, '^\d*:\s*', ''), E' \t\r\f\v');
        RETURN replace(r.mensagem, '{MENSAGEM}', v_resto);
    END LOOP;
    RETURN p_erro;
END
$$;

-- SYS.DBMS_LOCK.REQUEST(id, lockmode, timeout): every mode is taken as exclusive; a
-- session-level advisory lock, which outlives commits as with release_on_commit
-- FALSE and goes when the session ends. 0 granted, 1 timeout, 4 already held here.
CREATE FUNCTION sys.dbms_lock__tem(p_id bigint) RETURNS boolean
    LANGUAGE sql STABLE AS
$$
    SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_locks
                    WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND objsubid = 1 AND granted
                      AND ((classid::bigint << 32) | objid::bigint) = p_id)
$$;

CREATE FUNCTION sys.dbms_lock__request(p_id numeric, p_modo numeric, p_espera numeric) RETURNS integer
    LANGUAGE plpgsql AS
$$
DECLARE
    v_id bigint := p_id::bigint;
    v_espera numeric := greatest(coalesce(p_espera, 32767), 0);
    v_antes text := current_setting('lock_timeout');
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    IF sys.dbms_lock__tem(v_id) THEN
        RETURN 4;
    END IF;
    IF pg_try_advisory_lock(v_id) THEN
        RETURN 0;
    END IF;
    IF v_espera = 0 THEN
        RETURN 1;
    END IF;
    PERFORM set_config('lock_timeout', (ceil(v_espera * 1000))::bigint::text, true);
    BEGIN
        PERFORM pg_advisory_lock(v_id);
    EXCEPTION WHEN lock_not_available THEN
        PERFORM set_config('lock_timeout', v_antes, true);
        RETURN 1;
    END;
    PERFORM set_config('lock_timeout', v_antes, true);
    RETURN 0;
END
$$;

-- 0 released, 4 not held by this session.
CREATE FUNCTION sys.dbms_lock__release(p_id numeric) RETURNS integer
    LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    IF NOT sys.dbms_lock__tem(p_id::bigint) THEN
        RETURN 4;
    END IF;
    PERFORM pg_advisory_unlock(p_id::bigint);
    RETURN 0;
END
$$;

-- A value as a message shows it: 9.0 as 9.
CREATE FUNCTION torvi_pcp.texto_valor(p_valor numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS
$$ SELECT trim_scale(p_valor)::text $$;

CREATE FUNCTION torvi_pcp.camara_existente(p_camara numeric) RETURNS numeric
    LANGUAGE plpgsql STABLE AS
$$
BEGIN
    IF p_camara IS NULL OR p_camara <> trunc(p_camara)
       OR NOT EXISTS (SELECT 1 FROM torvi_mat.camara WHERE id_camara = p_camara) THEN
        RAISE EXCEPTION 'ORA-20002: Câmara % não encontrada', coalesce(torvi_pcp.texto_valor(p_camara), '');
    END IF;
    RETURN p_camara;
END
$$;

-- Closes every open addressing of the box and opens one at the destination, both
-- at the same instant, with the key from the addressings' sequence. A function's
-- writes are one unit: a failure half way leaves nothing behind.
-- The locks of a writer of one box before it reads the box's open addressings, as the
-- library's readings take them (sql/postgres/checklocks.cpp: FNV-1a of "addressings" and of
-- "box" as the first key, the id as the second): behind a writer of many boxes (an import,
-- a chamber transfer) as long as an import may take, else the session's lock_timeout.
CREATE FUNCTION torvi_pcp.bloqueia_caixa(p_caixa numeric) RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_antes text := current_setting('lock_timeout');
BEGIN
    IF NOT pg_try_advisory_xact_lock_shared(903474882, 0) THEN
        PERFORM set_config('lock_timeout', '600000', true);
        PERFORM pg_advisory_xact_lock_shared(903474882, 0);
        PERFORM set_config('lock_timeout', v_antes, true);
    END IF;
    PERFORM pg_advisory_xact_lock(1892056626, (p_caixa::bigint & 4294967295)::bit(32)::integer);
END
$$;

CREATE FUNCTION torvi_pcp.move_caixa(p_caixa numeric, p_camara numeric, p_endereco numeric) RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_agora timestamp(0) := localtimestamp(0);
    v_id numeric;
BEGIN
    UPDATE torvi_pcp.enderecamento_caixa SET data_saida = v_agora
     WHERE id_lote_entrada = p_caixa AND data_saida IS NULL;
    BEGIN
        v_id := nextval('torvi_pcp.sq_enderecamento_caixa');
    EXCEPTION WHEN undefined_table THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist';
    END;
    INSERT INTO torvi_pcp.enderecamento_caixa
           (id_enderecamento_caixa, id_lote_entrada, id_camara, id_endereco_almoxarifado, operacao, data, usuario)
    VALUES (v_id, p_caixa, p_camara, p_endereco, 'T', v_agora, torvi.nome_usuario());
END
$$;

-- TRANSFERIR_CAIXA_CAMARA(chamber, box number): the newest unshipped box of that
-- number goes to the chamber, without an address; a box whose only open addressing
-- is in that chamber already stays where it is.
CREATE FUNCTION torvi_pcp.pkg_enderecamento_caixa__transferir_caixa_camara(p_camara numeric, p_numero text)
    RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
    v_camara numeric;
    v_caixa numeric;
    v_abertas integer;
    v_onde numeric;
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    v_camara := torvi_pcp.camara_existente(p_camara);
    SELECT id_lote_entrada INTO v_caixa FROM torvi_pcp.lote_entrada
     WHERE numero_caixa = p_numero AND expedido = 0
     ORDER BY data_producao DESC, id_lote_entrada DESC LIMIT 1;
    IF v_caixa IS NULL THEN
        RAISE EXCEPTION 'ORA-20001: Caixa % não encontrada', coalesce(p_numero, '');
    END IF;
    -- Until the commit no other session moves the box: its open addressing stays the one read here.
    -- The locks a reading of one box takes, in their order (docs/database.md, "Locks of a
    -- writer's checks"): "addressings" shared, then "box" and its id.
    PERFORM torvi_pcp.bloqueia_caixa(v_caixa);
    PERFORM 1 FROM torvi_pcp.lote_entrada WHERE id_lote_entrada = v_caixa FOR UPDATE;
    SELECT count(*), max(id_camara) INTO v_abertas, v_onde FROM torvi_pcp.enderecamento_caixa
     WHERE id_lote_entrada = v_caixa AND data_saida IS NULL;
    IF v_abertas = 1 AND v_onde = v_camara THEN
        RETURN;
    END IF;
    PERFORM torvi_pcp.move_caixa(v_caixa, v_camara, NULL);
END
$$;

-- The box number given as a number: 12345678902.0 is the box 12345678902.
CREATE FUNCTION torvi_pcp.pkg_enderecamento_caixa__transferir_caixa_camara(p_camara numeric, p_numero numeric)
    RETURNS void LANGUAGE sql AS
$$ SELECT torvi_pcp.pkg_enderecamento_caixa__transferir_caixa_camara(p_camara, torvi_pcp.texto_valor(p_numero)) $$;

-- TRANSFERIR_CAIXA_CAMARA_END(chamber, box row, address): address null or 0 is none;
-- a box already there, alone, stays.
CREATE FUNCTION torvi_pcp.pkg_enderecamento_caixa__transferir_caixa_camara_end(
    p_camara numeric, p_lote numeric, p_endereco numeric) RETURNS void
    LANGUAGE plpgsql AS
$$
DECLARE
    v_camara numeric;
    v_numero text;
    v_expedido numeric;
    v_endereco numeric;
    v_dono numeric;
    v_abertas integer;
    v_onde numeric;
    v_onde_endereco numeric;
BEGIN
    PERFORM torvi.executa_contabilizacao_agendada();
    v_camara := torvi_pcp.camara_existente(p_camara);
    IF p_lote = trunc(p_lote) THEN
        SELECT numero_caixa, expedido INTO v_numero, v_expedido FROM torvi_pcp.lote_entrada
         WHERE id_lote_entrada = p_lote FOR UPDATE;
    END IF;
    IF v_numero IS NULL THEN
        RAISE EXCEPTION 'ORA-20001: Caixa (lote de entrada %) não encontrada', coalesce(torvi_pcp.texto_valor(p_lote), '');
    END IF;
    IF coalesce(v_expedido, 0) <> 0 THEN
        RAISE EXCEPTION 'ORA-20004: Caixa % já expedida', v_numero;
    END IF;
    IF p_endereco IS NOT NULL AND p_endereco <> 0 THEN
        IF p_endereco = trunc(p_endereco) THEN
            SELECT id_camara INTO v_dono FROM torvi_mat.endereco_almoxarifado
             WHERE id_endereco_almoxarifado = p_endereco;
        END IF;
        IF v_dono IS NULL THEN
            RAISE EXCEPTION 'ORA-20003: Endereço % não encontrado', torvi_pcp.texto_valor(p_endereco);
        END IF;
        IF v_dono <> v_camara THEN
            RAISE EXCEPTION 'ORA-20003: Endereço % não pertence à câmara %',
                torvi_pcp.texto_valor(p_endereco), torvi_pcp.texto_valor(v_camara);
        END IF;
        v_endereco := p_endereco;
    END IF;
    SELECT count(*), max(id_camara), max(id_endereco_almoxarifado) INTO v_abertas, v_onde, v_onde_endereco
      FROM torvi_pcp.enderecamento_caixa WHERE id_lote_entrada = p_lote AND data_saida IS NULL;
    IF v_abertas = 1 AND v_onde = v_camara AND v_onde_endereco IS NOT DISTINCT FROM v_endereco THEN
        RETURN;
    END IF;
    PERFORM torvi_pcp.move_caixa(p_lote, v_camara, v_endereco);
END
$$;
