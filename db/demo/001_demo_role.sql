-- The demo login: no password (the throwaway clusters trust local sockets),
-- a suite user and administrator by direct grants. Roles are cluster-wide; each
-- step runs only when missing, so a database owner without role rights can apply
-- this once a superuser has made them.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'demo') THEN
        CREATE ROLE demo LOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                    WHERE m.member = 'demo'::regrole AND m.roleid = 'korva_user'::regrole) THEN
        GRANT korva_user TO demo;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                    WHERE m.member = 'demo'::regrole AND m.roleid = 'korva_admin'::regrole) THEN
        GRANT korva_admin TO demo;
    END IF;
END
$$;
