-- Every ERP user is a member of the role torvi_user (NOLOGIN, one per cluster):
-- what it may read, write and call in the ERP's schemas. Objects added later by
-- the schemas' owner get the same.
DO $$
DECLARE
    s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['torvi', 'torvi_fis', 'torvi_mat', 'torvi_pcp', 'torvi_rh', 'torvi_ven', 'sys'] LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO torvi_user', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO torvi_user', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO torvi_user', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO torvi_user', s);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO torvi_user', s);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO torvi_user', s);
    END LOOP;
END
$$;
