-- The server's (Oracle's) functions and date arithmetic that PostgreSQL and orafce do not
-- give as the server answers, in the schema ora. The dialect qualifies the calls it
-- rewrites (ora.trunc(...)); the operators on dates are found through the session's
-- search_path, which the dialect sets to ora before pg_catalog. Installed by
-- Platform::Postgres::installOracleFunctions: every statement here may run again.

CREATE SCHEMA IF NOT EXISTS ora;
GRANT USAGE ON SCHEMA ora TO PUBLIC;

-- ---- The session's NLS settings (ALTER SESSION SET ...), kept as settings of the session.

CREATE OR REPLACE FUNCTION ora.nls(setting text) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('ora.' || lower(setting), true), ''),
                    CASE lower(setting) WHEN 'nls_numeric_characters' THEN '.,'
                                        WHEN 'nls_date_format' THEN 'DD-MON-RR' END)
$$;

-- A date format model checked as the server checks it, in PostgreSQL's words.
CREATE OR REPLACE FUNCTION ora.date_format(model text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    rest text := upper(regexp_replace(model, '"[^"]*"', '', 'g'));
BEGIN
    rest := regexp_replace(rest, 'SYYYY|YYYY|IYYY|RRRR|YYY|YY|RR|MONTH|MON|MM|DDD|DD|DAY|DY|HH24|HH12|HH|MI|SSSSS|SS|A\.M\.|P\.M\.|AM|PM|FM|FX|FF[1-9]?|IW|WW|Q|W|J|D|Y', '', 'g');
    IF btrim(model) = '' OR rest ~ '[A-Z0-9]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
    END IF;
    -- PostgreSQL has no RR: the year as written.
    RETURN regexp_replace(regexp_replace(model, 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi');
END
$$;

CREATE OR REPLACE FUNCTION ora.alter_session(setting text, setting_value text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CASE upper(setting)
    WHEN 'NLS_DATE_FORMAT' THEN
        PERFORM ora.date_format(setting_value);
    WHEN 'NLS_NUMERIC_CHARACTERS' THEN
        IF length(setting_value) IS DISTINCT FROM 2 OR substr(setting_value, 1, 1) = substr(setting_value, 2, 1)
           OR setting_value ~ '[0-9+<>[:space:]-]' THEN
            RAISE EXCEPTION 'ORA-12705: Cannot access NLS data files or invalid environment specified';
        END IF;
    ELSE
        RAISE EXCEPTION 'ALTER SESSION SET %: not emulated outside the ERP server', upper(setting);
    END CASE;
    PERFORM set_config('ora.' || lower(setting), setting_value, false);
END
$$;

-- ---- Numbers

-- A number as the server writes it without a mask: no trailing zeros, no zero before
-- the decimal character, which is the session's.
CREATE OR REPLACE FUNCTION ora.number_text(n numeric) RETURNS text LANGUAGE sql STABLE STRICT AS $$
    SELECT replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', substr(ora.nls('nls_numeric_characters'), 1, 1))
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

-- Text to a number with the session's decimal character, or with a mask whose D and G
-- are the session's characters and whose period and comma are themselves.
CREATE OR REPLACE FUNCTION ora.to_number(t text, model text DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
    chars text := ora.nls('nls_numeric_characters');
    decimal_char text := substr(chars, 1, 1);
    group_char text := substr(chars, 2, 1);
    s text := btrim(t);
    m text := upper(model);
    digits int;
BEGIN
    IF t IS NULL OR t = '' THEN
        RETURN NULL;
    END IF;
    IF model IS NOT NULL THEN
        IF m ~ '[^09GD,.$SFMLB]' THEN
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
        IF position('G' IN m) = 0 THEN group_char := CASE WHEN position(',' IN m) > 0 THEN ',' ELSE NULL END; END IF;
        IF position('D' IN m) = 0 THEN decimal_char := '.'; END IF;
        IF group_char IS NOT NULL THEN
            s := replace(s, group_char, '');
        END IF;
        digits := length(regexp_replace(split_part(replace(m, 'D', '.'), '.', 1), '[^09]', '', 'g'));
        IF length(regexp_replace(split_part(replace(s, decimal_char, '.'), '.', 1), '[^0-9]', '', 'g')) > digits THEN
            RAISE EXCEPTION 'ORA-01722: invalid number';
        END IF;
    END IF;
    IF decimal_char <> '.' AND position('.' IN s) > 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    s := replace(s, decimal_char, '.');
    IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN s::numeric;
END
$$;

CREATE OR REPLACE FUNCTION ora.to_char(n numeric, model text DEFAULT NULL) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    chars text := ora.nls('nls_numeric_characters');
    shown text;
BEGIN
    IF n IS NULL THEN
        RETURN NULL;
    END IF;
    IF model IS NULL THEN
        RETURN ora.number_text(n);
    END IF;
    IF model ~* '[DG]' THEN
        shown := pg_catalog.to_char(n, translate(model, 'DGdg', '.,.,'));
        RETURN translate(shown, '.,', chars);
    END IF;
    RETURN pg_catalog.to_char(n, model);
END
$$;

CREATE OR REPLACE FUNCTION ora.to_char(n double precision, model text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(n::numeric, model) $$;

CREATE OR REPLACE FUNCTION ora.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(t, '') $$;

CREATE OR REPLACE FUNCTION ora.to_char(d timestamp, model text DEFAULT NULL) RETURNS text LANGUAGE sql STABLE AS $$
    SELECT nullif(pg_catalog.to_char(d, ora.date_format(coalesce(model, ora.nls('nls_date_format')))), '')
$$;

CREATE OR REPLACE FUNCTION ora.to_char(d timestamptz, model text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d::timestamp, model) $$;

CREATE OR REPLACE FUNCTION ora.trunc(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.trunc(n, places::int) $$;
CREATE OR REPLACE FUNCTION ora.trunc(n double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.trunc(n::numeric, places::int) $$;

CREATE OR REPLACE FUNCTION ora.round(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.round(n, places::int) $$;
CREATE OR REPLACE FUNCTION ora.round(n double precision, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT pg_catalog.round(n::numeric, places::int) $$;

CREATE OR REPLACE FUNCTION ora.mod(n numeric, m numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN m = 0 THEN n ELSE pg_catalog.mod(n, m) END
$$;

CREATE OR REPLACE FUNCTION ora.power(n numeric, m numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT pg_catalog.power(n, m)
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
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT oracle.instr(t, search, first::int, nth::int) $$;
CREATE OR REPLACE FUNCTION ora.instr(n numeric, search text, first numeric DEFAULT 1, nth numeric DEFAULT 1) RETURNS numeric
LANGUAGE sql STABLE STRICT AS $$ SELECT oracle.instr(ora.number_text(n), search, first::int, nth::int) $$;

CREATE OR REPLACE FUNCTION ora.lpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN width < 1 THEN NULL ELSE nullif(pg_catalog.lpad(t, width::int, pad), '') END $$;
CREATE OR REPLACE FUNCTION ora.lpad(n numeric, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT AS $$ SELECT ora.lpad(ora.number_text(n), width, pad) $$;
CREATE OR REPLACE FUNCTION ora.rpad(t text, width numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CASE WHEN width < 1 THEN NULL ELSE nullif(pg_catalog.rpad(t, width::int, pad), '') END $$;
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
    RETURN upper(current_user::text);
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

CREATE OR REPLACE FUNCTION ora.to_date(t text, model text DEFAULT NULL) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF t IS NULL OR t = '' THEN
        RETURN NULL;
    END IF;
    RETURN to_timestamp(t, ora.date_format(coalesce(model, ora.nls('nls_date_format'))))::timestamp;
EXCEPTION
    WHEN invalid_datetime_format THEN
        RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
    WHEN datetime_field_overflow THEN
        RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
END
$$;
CREATE OR REPLACE FUNCTION ora.to_date(d timestamp, model text DEFAULT NULL) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;

-- TRUNC and ROUND of a date to the unit of the format (days when none).
CREATE OR REPLACE FUNCTION ora.date_unit(model text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT CASE WHEN upper(model) IN ('DD', 'DDD', 'J') THEN 'day'
                WHEN upper(model) IN ('MM', 'MON', 'MONTH', 'RM') THEN 'month'
                WHEN upper(model) IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y', 'RR', 'RRRR') THEN 'year'
                WHEN upper(model) IN ('HH', 'HH12', 'HH24') THEN 'hour'
                WHEN upper(model) = 'MI' THEN 'minute'
                WHEN upper(model) = 'Q' THEN 'quarter'
                WHEN upper(model) IN ('IW', 'DAY', 'DY', 'D') THEN 'week' END
$$;

CREATE OR REPLACE FUNCTION ora.trunc(d timestamp, model text DEFAULT 'DD') RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    unit text := ora.date_unit(model);
BEGIN
    IF unit IS NULL THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
    END IF;
    IF upper(model) IN ('DAY', 'DY', 'D') THEN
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

