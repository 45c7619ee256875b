-- Replication mode for administrators only, and history rows that name their
-- user by the server.

-- Any session may set a custom setting, so the mode holds only for a login
-- that holds korva_admin (or a superuser, who could drop the triggers
-- anyway): a plain user cannot silence the audit columns.
CREATE OR REPLACE FUNCTION korva.pkg_rpl_replication_mode()
    RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN pg_catalog.current_setting('korva.replicacao', true) = 'S'
                     AND (korva.usuario_administrador()
                          OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user))
                THEN 'S' ELSE 'N' END
$$;

REVOKE EXECUTE ON FUNCTION korva.pkg_rpl_enable_replication_mode(),
                           korva.pkg_rpl_disable_replication_mode()
    FROM PUBLIC, korva_user;
GRANT EXECUTE ON FUNCTION korva.pkg_rpl_enable_replication_mode(),
                          korva.pkg_rpl_disable_replication_mode()
    TO korva_admin;

-- Who blocked and when is the server's to say, whatever the client sent.
CREATE OR REPLACE FUNCTION korva_mat.historico_bloqueio_material_auditoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    NEW.usuario := upper(session_user);
    NEW.data := localtimestamp(0);
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_historico_bloqueio_material_auditoria
    BEFORE INSERT ON korva_mat.historico_bloqueio_material
    FOR EACH ROW EXECUTE FUNCTION korva_mat.historico_bloqueio_material_auditoria();

-- The history row was checked against the item's group when it was inserted;
-- the situation it moves is the server's own write (owner's rights), so a user
-- with no_update still blocks the items of the groups they maintain.
ALTER FUNCTION korva_mat.historico_bloqueio_material_situacao()
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp;
