-- The server's (Oracle's) functions and date arithmetic that PostgreSQL and orafce do not
-- give as the server answers, in the schema ora. The dialect qualifies the calls it
-- rewrites (ora.trunc(...)); the operators on dates are found through the session's
-- search_path, which the dialect sets to ora before pg_catalog. Installed by
-- Platform::Postgres::installOracleFunctions: every statement here may run again.

CREATE SCHEMA IF NOT EXISTS ora;
GRANT USAGE ON SCHEMA ora TO PUBLIC;

-- ---- The session's NLS settings (ALTER SESSION SET ...), kept as settings of the session.

CREATE OR REPLACE FUNCTION ora.nls(setting text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('ora.' || pg_catalog.lower(setting), true), ''),
                    CASE pg_catalog.lower(setting) WHEN 'nls_numeric_characters' THEN '.,'
                                        WHEN 'nls_date_format' THEN 'DD-MON-RR' END)
$$;

-- A date format model checked as the server checks it, in PostgreSQL's words.
CREATE OR REPLACE FUNCTION ora.date_format(model text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    rest text := pg_catalog.upper(regexp_replace(model, '"[^"]*"', '', 'g'));
BEGIN
    rest := regexp_replace(rest, 'SYYYY|YYYY|IYYY|RRRR|YYY|YY|RR|MONTH|MON|MM|DDD|DD|DAY|DY|HH24|HH12|HH|MI|SSSSS|SS|A\.M\.|P\.M\.|AM|PM|FM|FX|FF[1-9]?|IW|WW|Q|W|J|D|Y', '', 'g');
    IF btrim(model) = '' OR rest ~ '[A-Z0-9]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
    END IF;
    rest := regexp_replace(regexp_replace(model, 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi'); -- PostgreSQL has no RR
    -- The server's FM holds for the rest of the mask, PostgreSQL's for the next element.
    IF rest ~* '^FM' THEN
        rest := regexp_replace(pg_catalog.substr(rest, 3), '(YYYY|YYY|YY|MONTH|Month|month|MON|Mon|mon|MM|DDD|DD|DAY|Day|day|DY|Dy|dy|HH24|HH12|HH|MI|SS|D|J)', 'FM\1', 'gi');
    END IF;
    RETURN rest;
END
$$;

CREATE OR REPLACE FUNCTION ora.alter_session(setting text, setting_value text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CASE pg_catalog.upper(setting)
    WHEN 'NLS_DATE_FORMAT' THEN
        PERFORM ora.date_format(setting_value);
    WHEN 'NLS_NUMERIC_CHARACTERS' THEN
        IF pg_catalog.length(setting_value) IS DISTINCT FROM 2 OR pg_catalog.substr(setting_value, 1, 1) = pg_catalog.substr(setting_value, 2, 1)
           OR setting_value ~ '[0-9+<>[:space:]-]' THEN
            RAISE EXCEPTION 'ORA-12705: Cannot access NLS data files or invalid environment specified';
        END IF;
    ELSE
        RAISE EXCEPTION 'ALTER SESSION SET %: not emulated outside the ERP server', pg_catalog.upper(setting);
    END CASE;
    PERFORM set_config('ora.' || pg_catalog.lower(setting), setting_value, false);
END
$$;

-- ---- Numbers

-- A number as the server writes it without a mask: no trailing zeros, no zero before
-- the decimal character, which is the session's.
CREATE OR REPLACE FUNCTION ora.number_text(n numeric) RETURNS text LANGUAGE sql STABLE STRICT AS $$
    SELECT pg_catalog.replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', pg_catalog.substr(ora.nls('nls_numeric_characters'), 1, 1))
$$;

CREATE OR REPLACE FUNCTION ora.divide(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    IF b = 0 THEN
        RAISE EXCEPTION 'ORA-01476: divisor is equal to zero';
    END IF;
    RETURN a / b;
END
$$;

CREATE OR REPLACE FUNCTION ora.to_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE OR REPLACE FUNCTION ora.to_number(n double precision) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n::numeric $$;

-- Text to a number with the session's decimal character.
DROP FUNCTION IF EXISTS ora.to_number(text, text);
CREATE OR REPLACE FUNCTION ora.to_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    decimal_char text := pg_catalog.substr(ora.nls('nls_numeric_characters'), 1, 1);
    s text := btrim(t);
BEGIN
    IF t IS NULL OR t = '' THEN
        RETURN NULL;
    END IF;
    IF decimal_char <> '.' AND position('.' IN s) > 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    s := pg_catalog.replace(s, decimal_char, '.');
    IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN s::numeric;
END
$$;

-- With a mask: its D and G are the session's characters, its period and comma
-- themselves; V implies decimals; S and MI carry the sign.
CREATE OR REPLACE FUNCTION ora.to_number(t text, model text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    chars text := ora.nls('nls_numeric_characters');
    m text := pg_catalog.upper(pg_catalog.replace(pg_catalog.upper(model), 'FM', ''));
    s text := btrim(t);
    negative boolean := false;
    group_char text;
    decimal_char text;
    int_mask text;
    dec_mask text := '';
    int_part text;
    dec_part text := '';
    implied int := 0;
BEGIN
    IF t IS NULL OR t = '' OR model IS NULL THEN
        RETURN NULL;
    END IF;
    IF m ~ '[^09GD,.$SVMIB]' OR regexp_replace(m, 'MI$', '') ~ '[MI]' THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    END IF;
    IF m LIKE 'S%' THEN
        m := pg_catalog.substr(m, 2);
    END IF;
    IF m LIKE '%MI' THEN
        m := left(m, -2);
        IF s LIKE '%-' THEN negative := true; s := pg_catalog.rtrim(left(s, -1)); END IF;
    END IF;
    IF s LIKE '-%' OR s LIKE '+%' THEN
        negative := negative OR s LIKE '-%';
        s := pg_catalog.substr(s, 2);
    END IF;
    m := pg_catalog.replace(m, '$', '');
    group_char := CASE WHEN position('G' IN m) > 0 THEN pg_catalog.substr(chars, 2, 1) WHEN position(',' IN m) > 0 THEN ',' END;
    decimal_char := CASE WHEN position('D' IN m) > 0 THEN pg_catalog.substr(chars, 1, 1) WHEN position('.' IN m) > 0 THEN '.' END;
    IF group_char IS NOT NULL THEN
        s := pg_catalog.replace(s, group_char, '');
    END IF;
    IF position('V' IN m) > 0 THEN
        implied := pg_catalog.length(regexp_replace(split_part(m, 'V', 2), '[^09]', '', 'g'));
        int_mask := split_part(m, 'V', 1);
        IF s !~ '^[0-9]+$' OR pg_catalog.length(s) > pg_catalog.length(regexp_replace(int_mask, '[^09]', '', 'g')) + implied THEN
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
        RETURN (CASE WHEN negative THEN -1 ELSE 1 END) * s::numeric / 10 ^ implied;
    END IF;
    IF decimal_char IS NOT NULL THEN
        int_mask := split_part(pg_catalog.replace(m, 'D', '.'), '.', 1);
        dec_mask := split_part(pg_catalog.replace(m, 'D', '.'), '.', 2);
        int_part := split_part(s, decimal_char, 1);
        dec_part := pg_catalog.substr(s, pg_catalog.length(int_part) + 2);
    ELSE
        int_mask := m;
        int_part := s;
    END IF;
    IF int_part || dec_part !~ '^[0-9]+$' OR (decimal_char IS NOT NULL AND dec_part !~ '^[0-9]*$')
       OR pg_catalog.length(int_part) > pg_catalog.length(regexp_replace(int_mask, '[^09]', '', 'g'))
       OR pg_catalog.length(dec_part) > pg_catalog.length(regexp_replace(dec_mask, '[^09]', '', 'g')) THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN (CASE WHEN negative THEN -1 ELSE 1 END) * (coalesce(nullif(int_part, ''), '0') || '.' || coalesce(nullif(dec_part, ''), '0'))::numeric;
END
$$;

DROP FUNCTION IF EXISTS ora.to_char(numeric, text);
DROP FUNCTION IF EXISTS ora.to_char(double precision, text);
DROP FUNCTION IF EXISTS ora.to_char(timestamp, text);
DROP FUNCTION IF EXISTS ora.to_char(timestamptz, text);
CREATE OR REPLACE FUNCTION ora.to_char(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.number_text(n) $$;
CREATE OR REPLACE FUNCTION ora.to_char(n numeric, model text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    chars text := ora.nls('nls_numeric_characters');
    m text := pg_catalog.upper(model);
    shown text;
BEGIN
    IF n IS NULL OR model IS NULL THEN
        RETURN NULL;
    END IF;
    IF m ~ '[^09GD,.$SVFMIB]' OR regexp_replace(regexp_replace(m, '^FM', ''), 'MI$', '') ~ '[FMI]' THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    END IF;
    IF m ~ '[DG]' THEN
        shown := pg_catalog.to_char(n, translate(m, 'DG', '.,'));
        shown := translate(shown, '.,', chars);
    ELSE
        shown := pg_catalog.to_char(n, m);
    END IF;
    -- Too large for the mask: the server fills the mask and its sign with #.
    IF position('#' IN shown) > 0 THEN
        RETURN repeat('#', pg_catalog.length(pg_catalog.replace(m, 'FM', '')) + 1);
    END IF;
    RETURN shown;
END
$$;
CREATE OR REPLACE FUNCTION ora.to_char(n double precision) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(n::numeric) $$;
CREATE OR REPLACE FUNCTION ora.to_char(n double precision, model text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(n::numeric, model) $$;

CREATE OR REPLACE FUNCTION ora.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(t, '') $$;

CREATE OR REPLACE FUNCTION ora.to_char(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(pg_catalog.to_char(d, ora.date_format(ora.nls('nls_date_format'))), '')
$$;
CREATE OR REPLACE FUNCTION ora.to_char(d timestamp, model text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(pg_catalog.to_char(d, ora.date_format(model)), '')
$$;

CREATE OR REPLACE FUNCTION ora.to_char(d timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d::timestamp) $$;
CREATE OR REPLACE FUNCTION ora.to_char(d timestamptz, model text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d::timestamp, model) $$;

CREATE OR REPLACE FUNCTION ora.trunc(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.trunc(n, places::int) $$;
CREATE OR REPLACE FUNCTION ora.trunc(n double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.trunc(n::numeric, places::int) $$;
-- Digits given as text; a text given for the number.
CREATE OR REPLACE FUNCTION ora.number_places(places text) RETURNS int LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    IF btrim(places) !~ '^[+-]?[0-9]+(\.[0-9]*)?$' THEN
        RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END IF;
    RETURN pg_catalog.trunc(btrim(places)::numeric)::int;
END
$$;
CREATE OR REPLACE FUNCTION ora.trunc(n numeric, places text) RETURNS numeric
LANGUAGE sql STABLE STRICT AS $$ SELECT pg_catalog.trunc(n, ora.number_places(places)) $$;
CREATE OR REPLACE FUNCTION ora.trunc(t text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.trunc(ora.to_number(t)) $$;
CREATE OR REPLACE FUNCTION ora.round(n numeric, places text) RETURNS numeric
LANGUAGE sql STABLE STRICT AS $$ SELECT pg_catalog.round(n, ora.number_places(places)) $$;
CREATE OR REPLACE FUNCTION ora.round(t text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.round(ora.to_number(t)) $$;

CREATE OR REPLACE FUNCTION ora.round(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.round(n, places::int) $$;
CREATE OR REPLACE FUNCTION ora.round(n double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.round(n::numeric, places::int) $$;

CREATE OR REPLACE FUNCTION ora.mod(n numeric, m numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN m = 0 THEN n ELSE pg_catalog.mod(n, m) END
$$;

CREATE OR REPLACE FUNCTION ora.power(n numeric, m numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    IF n < 0 AND m <> pg_catalog.trunc(m) THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', ora.number_text(n);
    END IF;
    -- A whole exponent exactly; any other as the nearest double.
    IF m = pg_catalog.trunc(m) AND abs(m) < 1000 THEN
        RETURN pg_catalog.power(n, m);
    END IF;
    RETURN pg_catalog.power(n::double precision, m::double precision)::text::numeric; -- the double's shortest text
END
$$;

-- ---- Texts: the server has no empty text, a function that gives none gives NULL.

CREATE OR REPLACE FUNCTION ora.concat(VARIADIC parts text[]) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(array_to_string(parts, ''), '')
$$;

-- An operand of ||: a number or a date as TO_CHAR without a mask writes it.
CREATE OR REPLACE FUNCTION ora.concat_text(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT t $$;
CREATE OR REPLACE FUNCTION ora.concat_text(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.number_text(n) $$;
CREATE OR REPLACE FUNCTION ora.concat_text(n double precision) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.number_text(n::numeric) $$;
CREATE OR REPLACE FUNCTION ora.concat_text(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d) $$;
CREATE OR REPLACE FUNCTION ora.concat_text(d timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d::timestamp) $$;

CREATE OR REPLACE FUNCTION ora.length(t text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(char_length(t), 0)
$$;
CREATE OR REPLACE FUNCTION ora.length(n numeric) RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT char_length(ora.number_text(n))
$$;

CREATE OR REPLACE FUNCTION ora.substr(t text, first numeric, count numeric DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    start int := pg_catalog.trunc(first)::int;
BEGIN
    IF t IS NULL OR first IS NULL OR (count IS NULL AND $3 IS NOT NULL) THEN
        RETURN NULL;
    END IF;
    IF start = 0 THEN
        start := 1;
    ELSIF start < 0 THEN
        start := char_length(t) + start + 1;
        IF start < 1 THEN
            RETURN NULL;
        END IF;
    END IF;
    IF count IS NULL THEN
        RETURN nullif(pg_catalog.substr(t, start), '');
    END IF;
    IF count < 1 THEN
        RETURN NULL;
    END IF;
    RETURN nullif(pg_catalog.substr(t, start, pg_catalog.trunc(count)::int), '');
END
$$;
CREATE OR REPLACE FUNCTION ora.substr(n numeric, first numeric, count numeric DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.substr(ora.number_text(n), first, count) $$;

CREATE OR REPLACE FUNCTION ora.instr(t text, search text, first numeric DEFAULT 1, nth numeric DEFAULT 1) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
    IF nth < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', ora.number_text(nth);
    END IF;
    IF pg_catalog.trunc(first) = 0 THEN
        RETURN 0;
    END IF;
    RETURN oracle.instr(t, search, pg_catalog.trunc(first)::int, pg_catalog.trunc(nth)::int);
END
$$;
CREATE OR REPLACE FUNCTION ora.instr(n numeric, search text, first numeric DEFAULT 1, nth numeric DEFAULT 1) RETURNS numeric
LANGUAGE sql STABLE STRICT AS $$ SELECT ora.instr(ora.number_text(n), search, first, nth) $$;

CREATE OR REPLACE FUNCTION ora.lpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN width < 1 THEN NULL ELSE nullif(pg_catalog.lpad(t, pg_catalog.trunc(width)::int, pad), '') END $$;
CREATE OR REPLACE FUNCTION ora.lpad(n numeric, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT AS $$ SELECT ora.lpad(ora.number_text(n), width, pad) $$;
CREATE OR REPLACE FUNCTION ora.rpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN width < 1 THEN NULL ELSE nullif(pg_catalog.rpad(t, pg_catalog.trunc(width)::int, pad), '') END $$;
CREATE OR REPLACE FUNCTION ora.rpad(n numeric, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT AS $$ SELECT ora.rpad(ora.number_text(n), width, pad) $$;

CREATE OR REPLACE FUNCTION ora.trim(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim(t, ' '), '') $$;
CREATE OR REPLACE FUNCTION ora.ltrim(t text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT nullif(pg_catalog.ltrim(t, chars), '') $$;
CREATE OR REPLACE FUNCTION ora.rtrim(t text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT nullif(pg_catalog.rtrim(t, chars), '') $$;

CREATE OR REPLACE FUNCTION ora.replace(t text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN t IS NULL THEN NULL
                WHEN search IS NULL THEN t
                ELSE nullif(pg_catalog.replace(t, search, coalesce(replacement, '')), '') END
$$;

CREATE OR REPLACE FUNCTION ora.upper(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.upper(t) $$;
CREATE OR REPLACE FUNCTION ora.upper(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.number_text(n) $$;
CREATE OR REPLACE FUNCTION ora.lower(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.lower(t) $$;
CREATE OR REPLACE FUNCTION ora.lower(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.number_text(n) $$;

CREATE OR REPLACE FUNCTION ora.chr(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.chr(n::int) $$;

CREATE OR REPLACE FUNCTION ora.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(a, b) $$;
CREATE OR REPLACE FUNCTION ora.nvl2(a anyelement, b anycompatible, c anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN a IS NOT NULL THEN b ELSE c END $$;

-- DECODE's comparison key: the value as the first search's type has it.
CREATE OR REPLACE FUNCTION ora.decode_key(first_search numeric, v numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(v)::text $$;
CREATE OR REPLACE FUNCTION ora.decode_key(first_search numeric, v text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT trim_scale(ora.to_number(v))::text $$;
CREATE OR REPLACE FUNCTION ora.decode_key(first_search text, v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.number_text(v) $$;
CREATE OR REPLACE FUNCTION ora.decode_key(first_search text, v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora.decode_key(first_search timestamp, v timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION ora.decode_key(first_search text, v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(v) $$;

-- DECODE's answers: as the first result's type has them.
CREATE OR REPLACE FUNCTION ora.decode_result(first_result numeric, v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora.decode_result(first_result numeric, v text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT ora.to_number(v) $$;
CREATE OR REPLACE FUNCTION ora.decode_result(first_result text, v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.number_text(v) $$;
CREATE OR REPLACE FUNCTION ora.decode_result(first_result text, v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora.decode_result(first_result timestamp, v timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION ora.decode_result(first_result text, v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(v) $$;

-- ---- Dates: Oracle's DATE is the column type timestamp(0).

CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT statement_timestamp()::timestamp(0)
$$;

-- USER and UID: the role the session runs as; in the ERP's database its own
-- routines answer (torvi.usuario, torvi.uid: the ERP's user and USER_ID).
CREATE OR REPLACE FUNCTION ora.usuario() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF to_regprocedure('torvi.usuario()') IS NOT NULL THEN
        RETURN torvi.usuario();
    END IF;
    RETURN pg_catalog.upper(current_user::text);
END
$$;

CREATE OR REPLACE FUNCTION ora.uid() RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF to_regprocedure('torvi.uid()') IS NOT NULL THEN
        RETURN torvi.uid();
    END IF;
    RETURN (SELECT oid::bigint::numeric FROM pg_roles WHERE rolname = current_user);
END
$$;

DROP FUNCTION IF EXISTS ora.to_date(text, text);
DROP FUNCTION IF EXISTS ora.to_date(timestamp, text);
-- TO_DATE as the server reads a date: element by element of the mask, a separator of the
-- mask matching any run of punctuation (or none), a name of a month in English, the
-- server's errors for what is not a date.
CREATE OR REPLACE FUNCTION ora.read_date(t text, model text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE
    input text := pg_catalog.upper(t);
    m text := pg_catalog.upper(model);
    p int := 1;              -- in input
    i int := 1;              -- in m
    n int := pg_catalog.length(m);
    elem text;
    digits text;
    width int;
    seen text[] := '{}';
    yr int; mo int; dy int := 1; hh int := 0; mi int := 0; ss int := 0; doy int; jul int;
    twelve boolean := false; pm boolean; yearDigits int;
    names text[] := ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER','OCTOBER','NOVEMBER','DECEMBER'];
    days text[] := ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'];
    k int;
    lit text;
    nowYear int := extract(year FROM statement_timestamp())::int;
    result timestamp;
BEGIN
    PERFORM ora.date_format(model);
    -- Blanks before the date are no part of it.
    WHILE p <= pg_catalog.length(input) AND pg_catalog.substr(input, p, 1) = ' ' LOOP p := p + 1; END LOOP;
    WHILE i <= n LOOP
        IF p > pg_catalog.length(input) THEN
            EXIT; -- the rest of the mask takes its defaults
        END IF;
        IF pg_catalog.substr(m, i, 1) = '"' THEN
            k := strpos(pg_catalog.substr(m, i + 1), '"');
            lit := pg_catalog.substr(m, i + 1, k - 1);
            i := i + k + 1;
            IF pg_catalog.substr(input, p, pg_catalog.length(lit)) <> lit THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string';
            END IF;
            p := p + pg_catalog.length(lit);
            CONTINUE;
        END IF;
        IF pg_catalog.substr(m, i, 1) !~ '[A-Z0-9]' THEN
            -- A separator matches any run of punctuation in the date, or none.
            WHILE i <= n AND pg_catalog.substr(m, i, 1) !~ '[A-Z0-9"]' LOOP i := i + 1; END LOOP;
            WHILE p <= pg_catalog.length(input) AND pg_catalog.substr(input, p, 1) !~ '[A-Z0-9]' LOOP p := p + 1; END LOOP;
            CONTINUE;
        END IF;
        elem := substring(pg_catalog.substr(m, i) FROM '^(SYYYY|YYYY|RRRR|HH24|HH12|MONTH|A\.M\.|P\.M\.|YYY|DDD|MON|DAY|YY|RR|MM|DD|DY|HH|MI|SS|AM|PM|FM|FX|J|Y|D)');
        IF elem IS NULL THEN
            RAISE EXCEPTION 'ORA-01821: date format not recognized';
        END IF;
        i := i + pg_catalog.length(elem);
        IF elem IN ('FM', 'FX') THEN
            CONTINUE;
        END IF;
        IF elem IN ('A.M.', 'P.M.') THEN elem := pg_catalog.replace(elem, '.', ''); END IF;
        IF elem = 'PM' THEN elem := 'AM'; END IF;
        IF pg_catalog.replace(pg_catalog.replace(elem, 'HH12', 'HH'), 'SYYYY', 'YYYY') = ANY (seen) THEN
            RAISE EXCEPTION 'ORA-01810: format code appears twice';
        END IF;
        seen := seen || pg_catalog.replace(pg_catalog.replace(elem, 'HH12', 'HH'), 'SYYYY', 'YYYY');
        IF elem IN ('AM') THEN
            IF pg_catalog.substr(input, p, 4) IN ('A.M.', 'P.M.') THEN
                pm := pg_catalog.substr(input, p, 1) = 'P'; p := p + 4;
            ELSIF pg_catalog.substr(input, p, 2) IN ('AM', 'PM') THEN
                pm := pg_catalog.substr(input, p, 1) = 'P'; p := p + 2;
            ELSE
                RAISE EXCEPTION 'ORA-01855: AM/A.M. or PM/P.M. required';
            END IF;
            CONTINUE;
        END IF;
        IF elem IN ('MON', 'MONTH') OR (elem = 'MM' AND pg_catalog.substr(input, p, 1) ~ '[A-Z]') THEN
            mo := NULL;
            FOR k IN 1..12 LOOP
                IF pg_catalog.substr(input, p, pg_catalog.length(names[k])) = names[k] THEN
                    mo := k; p := p + pg_catalog.length(names[k]); EXIT;
                ELSIF pg_catalog.substr(input, p, 3) = left(names[k], 3) THEN
                    mo := k; p := p + 3; EXIT;
                END IF;
            END LOOP;
            IF mo IS NULL THEN
                RAISE EXCEPTION 'ORA-01843: not a valid month';
            END IF;
            CONTINUE;
        END IF;
        IF elem IN ('DY', 'DAY') THEN
            k := NULL;
            FOR w IN 1..7 LOOP
                IF pg_catalog.substr(input, p, pg_catalog.length(days[w])) = days[w] THEN k := pg_catalog.length(days[w]); EXIT;
                ELSIF pg_catalog.substr(input, p, 3) = left(days[w], 3) THEN k := 3; EXIT; END IF;
            END LOOP;
            IF k IS NULL THEN
                RAISE EXCEPTION 'ORA-01846: not a valid day of the week';
            END IF;
            p := p + k;
            CONTINUE;
        END IF;
        width := CASE elem WHEN 'YYYY' THEN 4 WHEN 'SYYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'YY' THEN 4 WHEN 'RR' THEN 4
                           WHEN 'YYY' THEN 3 WHEN 'Y' THEN 1 WHEN 'DDD' THEN 3 WHEN 'J' THEN 7 WHEN 'D' THEN 1 ELSE 2 END;
        digits := substring(pg_catalog.substr(input, p) FROM '^[0-9]{1,' || width || '}');
        IF digits IS NULL THEN
            RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
        END IF;
        p := p + pg_catalog.length(digits);
        CASE
        WHEN elem IN ('YYYY', 'SYYYY', 'YYY', 'Y') THEN yr := digits::int; yearDigits := 4;
        WHEN elem IN ('YY', 'RR', 'RRRR') THEN
            yr := digits::int;
            IF pg_catalog.length(digits) <= 2 THEN
                IF elem = 'YY' THEN
                    yr := nowYear / 100 * 100 + yr;
                ELSIF nowYear % 100 < 50 THEN
                    yr := CASE WHEN yr < 50 THEN nowYear / 100 * 100 + yr ELSE (nowYear / 100 - 1) * 100 + yr END;
                ELSE
                    yr := CASE WHEN yr >= 50 THEN nowYear / 100 * 100 + yr ELSE (nowYear / 100 + 1) * 100 + yr END;
                END IF;
            END IF;
        WHEN elem = 'MM' THEN mo := digits::int;
        WHEN elem = 'DD' THEN dy := digits::int;
        WHEN elem = 'DDD' THEN doy := digits::int;
        WHEN elem = 'J' THEN jul := digits::int;
        WHEN elem = 'D' THEN NULL;
        WHEN elem IN ('HH', 'HH12') THEN hh := digits::int; twelve := true;
        WHEN elem = 'HH24' THEN hh := digits::int;
        WHEN elem = 'MI' THEN mi := digits::int;
        WHEN elem = 'SS' THEN ss := digits::int;
        END CASE;
    END LOOP;
    -- Only blanks may follow the date.
    IF pg_catalog.rtrim(pg_catalog.substr(input, p)) <> '' THEN
        RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string';
    END IF;
    IF jul IS NOT NULL THEN
        RETURN pg_catalog.to_date(jul::text, 'J')::timestamp;
    END IF;
    yr := coalesce(yr, nowYear);
    IF yr = 0 OR yr > 9999 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF twelve THEN
        IF hh < 1 OR hh > 12 THEN
            RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12';
        END IF;
        IF pm IS NOT NULL THEN
            hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
        END IF;
    ELSIF pm IS NOT NULL AND hh BETWEEN 1 AND 12 THEN
        hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
    END IF;
    IF hh > 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23'; END IF;
    IF mi > 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59'; END IF;
    IF ss > 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59'; END IF;
    IF doy IS NOT NULL THEN
        IF doy < 1 OR doy > 365 + (CASE WHEN (yr % 4 = 0 AND yr % 100 <> 0) OR yr % 400 = 0 THEN 1 ELSE 0 END) THEN
            RAISE EXCEPTION 'ORA-01848: day of year must be between 1 and 365 (366 for leap year)';
        END IF;
        RETURN make_timestamp(yr, 1, 1, hh, mi, ss) + (doy - 1) * interval '1 day';
    END IF;
    mo := coalesce(mo, extract(month FROM statement_timestamp())::int);
    IF mo < 1 OR mo > 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month'; END IF;
    IF dy < 1 OR dy > 31 THEN
        RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
    END IF;
    IF dy > extract(day FROM make_date(yr, mo, 1) + interval '1 month - 1 day') THEN
        RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
    END IF;
    RETURN make_timestamp(yr, mo, dy, hh, mi, ss);
END
$$;

-- Without a mask the library's dates read as DD/MM/YYYY [HH24:MI[:SS]].
CREATE OR REPLACE FUNCTION ora.to_date(t text) RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN t IS NULL OR t = '' THEN NULL ELSE ora.read_date(t, 'DD/MM/YYYY HH24:MI:SS') END
$$;
CREATE OR REPLACE FUNCTION ora.to_date(t text, model text) RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN t IS NULL OR t = '' OR model IS NULL THEN NULL ELSE ora.read_date(t, model) END
$$;
CREATE OR REPLACE FUNCTION ora.to_date(n numeric, model text) RETURNS timestamp LANGUAGE sql STABLE AS $$
    SELECT ora.to_date(ora.number_text(n), model)
$$;
CREATE OR REPLACE FUNCTION ora.to_date(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;

-- A text given for TO_CHAR with a mask: a date for a date's mask, else a number.
CREATE OR REPLACE FUNCTION ora.to_char(t text, model text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF t IS NULL OR t = '' OR model IS NULL THEN
        RETURN NULL;
    END IF;
    IF regexp_replace(pg_catalog.upper(model), '"[^"]*"', '', 'g') !~ '[09]' THEN
        RETURN ora.to_char(ora.to_date(t), model);
    END IF;
    RETURN ora.to_char(ora.to_number(t), model);
END
$$;

-- TRUNC and ROUND of a date to the unit of the format (days when none).
CREATE OR REPLACE FUNCTION ora.date_unit(model text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN pg_catalog.upper(model) IN ('DD', 'DDD', 'J') THEN 'day'
                WHEN pg_catalog.upper(model) IN ('MM', 'MON', 'MONTH', 'RM') THEN 'month'
                WHEN pg_catalog.upper(model) IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y', 'RR', 'RRRR') THEN 'year'
                WHEN pg_catalog.upper(model) IN ('HH', 'HH12', 'HH24') THEN 'hour'
                WHEN pg_catalog.upper(model) = 'MI' THEN 'minute'
                WHEN pg_catalog.upper(model) = 'Q' THEN 'quarter'
                WHEN pg_catalog.upper(model) IN ('IW', 'DAY', 'DY', 'D') THEN 'week' END
$$;

CREATE OR REPLACE FUNCTION ora.trunc(d timestamp, model text DEFAULT 'DD') RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    unit text := ora.date_unit(model);
BEGIN
    IF unit IS NULL THEN
        RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END IF;
    IF pg_catalog.upper(model) IN ('DAY', 'DY', 'D') THEN
        RETURN date_trunc('day', d) - (extract(dow FROM d)::int * interval '1 day');
    END IF;
    RETURN date_trunc(unit, d);
END
$$;

CREATE OR REPLACE FUNCTION ora.round(d timestamp, model text DEFAULT 'DD') RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    unit text := ora.date_unit(model);
BEGIN
    IF unit IS NULL THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
    END IF;
    IF unit = 'month' THEN
        RETURN date_trunc('month', d) + CASE WHEN extract(day FROM d) >= 16 THEN interval '1 month' ELSE interval '0' END;
    ELSIF unit = 'year' THEN
        RETURN date_trunc('year', d) + CASE WHEN extract(month FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END;
    ELSIF unit = 'day' THEN
        RETURN date_trunc('day', d + interval '12 hours');
    ELSIF unit = 'hour' THEN
        RETURN date_trunc('hour', d + interval '30 minutes');
    ELSIF unit = 'minute' THEN
        RETURN date_trunc('minute', d + interval '30 seconds');
    END IF;
    RETURN date_trunc(unit, d);
END
$$;

CREATE OR REPLACE FUNCTION ora.add_months(d timestamp, months numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN d::date = (date_trunc('month', d) + interval '1 month - 1 day')::date
                THEN date_trunc('month', d + make_interval(months => months::int)) + interval '1 month - 1 day' + d::time
                ELSE d + make_interval(months => months::int) END
$$;

CREATE OR REPLACE FUNCTION ora.last_day(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT date_trunc('month', d) + interval '1 month - 1 day' + d::time
$$;

CREATE OR REPLACE FUNCTION ora.date_plus(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT d + make_interval(secs => (days * 86400)::double precision) $$;
CREATE OR REPLACE FUNCTION ora.days_plus(days numeric, d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ora.date_plus(d, days) $$;
CREATE OR REPLACE FUNCTION ora.date_minus(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ora.date_plus(d, -days) $$;
CREATE OR REPLACE FUNCTION ora.date_difference(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400 $$;

-- The embedded engine's day numbers (days since 1899-12-30, the fraction the time of
-- day) stored into a date column, as a default written for it does.
CREATE OR REPLACE FUNCTION ora.day_number_date(days double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT timestamp '1899-12-30' + make_interval(secs => days * 86400) $$;
CREATE OR REPLACE FUNCTION ora.julianday(moment text, modifier text) RETURNS double precision
LANGUAGE sql STABLE STRICT AS $$
    SELECT extract(epoch FROM statement_timestamp()::timestamp OPERATOR(pg_catalog.-) timestamp '1899-12-30')::double precision / 86400 + 2415018.5
$$;

DO $$
BEGIN
    DROP OPERATOR IF EXISTS ora.+ (timestamp, numeric);
    DROP OPERATOR IF EXISTS ora.+ (numeric, timestamp);
    DROP OPERATOR IF EXISTS ora.- (timestamp, numeric);
    DROP OPERATOR IF EXISTS ora.- (timestamp, timestamp);
    CREATE OPERATOR ora.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.date_plus, COMMUTATOR = +);
    CREATE OPERATOR ora.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = ora.days_plus, COMMUTATOR = +);
    CREATE OPERATOR ora.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.date_minus);
    CREATE OPERATOR ora.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = ora.date_difference);
    IF NOT EXISTS (SELECT 1 FROM pg_cast WHERE castsource = 'double precision'::regtype AND casttarget = 'timestamp'::regtype) THEN
        CREATE CAST (double precision AS timestamp) WITH FUNCTION ora.day_number_date(double precision) AS ASSIGNMENT;
    END IF;
END
$$;

-- ---- Sequences: the server's message for one that does not exist.

CREATE OR REPLACE FUNCTION ora.nextval(sequence_name text) RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass(sequence_name) IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist';
    END IF;
    RETURN pg_catalog.nextval(sequence_name::regclass);
END
$$;

CREATE OR REPLACE FUNCTION ora.currval(sequence_name text) RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass(sequence_name) IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist';
    END IF;
    RETURN pg_catalog.currval(sequence_name::regclass);
END
$$;

