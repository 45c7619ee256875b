-- Roles and schemas of the suite.
--
-- Roles are cluster-wide: a second database of the same cluster finds them
-- already made, so each one is created only when missing.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'korva_user') THEN
        -- Every login of the suite is a member; it carries the object rights.
        CREATE ROLE korva_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'korva_admin') THEN
        -- The suite's administrators, granted directly to the login
        -- (checked through direct membership, never inherited chains).
        CREATE ROLE korva_admin NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS korva;
CREATE SCHEMA IF NOT EXISTS korva_mat;
CREATE SCHEMA IF NOT EXISTS korva_ven;
CREATE SCHEMA IF NOT EXISTS korva_fis;

GRANT USAGE ON SCHEMA korva, korva_mat, korva_ven, korva_fis TO korva_user;
GRANT USAGE ON SCHEMA korva TO korva_admin;

-- Objects that later files create (as this same owner) get the application
-- rights at once; files revoke where a relation must stay closed.
ALTER DEFAULT PRIVILEGES IN SCHEMA korva, korva_mat, korva_ven, korva_fis
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva, korva_mat, korva_ven, korva_fis
    GRANT USAGE, SELECT ON SEQUENCES TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva, korva_mat, korva_ven, korva_fis
    GRANT EXECUTE ON FUNCTIONS TO korva_user;
