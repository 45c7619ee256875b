-- Session settings and the user's rights: company, formats, replication mode,
-- restrictions, company permission, the dictionary views.

DO $teste$
BEGIN
    -- A fresh session has no company.
    ASSERT korva.pkg_korva_get_empresa() IS NULL, 'empresa antes de definir';
    PERFORM korva.pkg_korva_set_empresa(2);
    ASSERT korva.pkg_korva_get_empresa() = 2, 'empresa 2';
    ASSERT pg_typeof(korva.pkg_korva_get_empresa()) = 'numeric'::regtype, 'tipo da empresa';
    PERFORM korva.pkg_korva_set_empresa(NULL);
    ASSERT korva.pkg_korva_get_empresa() IS NULL, 'empresa limpa';
    PERFORM korva.pkg_korva_set_empresa(1);
END
$teste$;

-- Set in one statement, read in the next: the setting belongs to the session.
DO $teste$
BEGIN
    ASSERT korva.pkg_korva_get_empresa() = 1, 'empresa perdida entre comandos';
END
$teste$;

DO $teste$ BEGIN PERFORM korva.set_nls_parameters(); END $teste$;
DO $teste$
BEGIN
    ASSERT current_setting('DateStyle') = 'ISO, DMY', current_setting('DateStyle');
    ASSERT '25/12/2024'::date = DATE '2024-12-25', 'data em dd/mm/aaaa';
    ASSERT to_char('25/12/2024 13:45:10'::timestamp, 'YYYY-MM-DD HH24:MI:SS') = '2024-12-25 13:45:10';
    ASSERT current_setting('standard_conforming_strings') = 'on';
END
$teste$;

DO $teste$
BEGIN
    ASSERT korva.pkg_rpl_replication_mode() = 'N', 'modo de replicação inicial';
    PERFORM korva.pkg_rpl_enable_replication_mode();
    ASSERT current_setting('korva.replicacao') = 'S' AND korva.pkg_rpl_replication_mode() = 'S';
    PERFORM korva.pkg_rpl_disable_replication_mode();
    ASSERT current_setting('korva.replicacao') = 'N' AND korva.pkg_rpl_replication_mode() = 'N';
END
$teste$;

-- Restrictions: NULL without a row (callers read NULL as 0), the row's values with one.
DO $teste$
BEGIN
    ASSERT korva.pkg_korva_get_no_insert() IS NULL
       AND korva.pkg_korva_get_no_update() IS NULL
       AND korva.pkg_korva_get_no_delete() IS NULL, 'restrições sem linha';

    INSERT INTO korva.restricao_usuario (usuario, no_insert, no_update, no_delete)
    VALUES ('OUTRO', 1, 1, 1);
    ASSERT korva.pkg_korva_get_no_insert() IS NULL, 'restrição de outro usuário';

    INSERT INTO korva.restricao_usuario (usuario, no_insert, no_update, no_delete)
    VALUES ('DEMO', 1, 0, NULL);
    ASSERT korva.pkg_korva_get_no_insert() = 1, 'no_insert';
    ASSERT korva.pkg_korva_get_no_update() = 0, 'no_update';
    ASSERT korva.pkg_korva_get_no_delete() IS NULL, 'no_delete';
END
$teste$;

-- Company permission: the demo user has rows for companies 1 and 2.
DO $teste$
BEGIN
    ASSERT korva.permissao_empresa(1) = 1 AND korva.permissao_empresa(2) = 1, 'empresas do DEMO';
    ASSERT korva.permissao_empresa(3) = 0, 'empresa inexistente';
    ASSERT korva.permissao_empresa(NULL) = 0, 'empresa nula';
    DELETE FROM korva.usuario_empresa WHERE usuario = 'DEMO' AND codigo_empresa = 2;
    ASSERT korva.permissao_empresa(2) = 0, 'permissão retirada';
    -- As a list filter, the way the windows use it.
    ASSERT (SELECT array_agg(codigo_empresa ORDER BY codigo_empresa)
              FROM korva_fis.empresa
             WHERE korva.permissao_empresa(codigo_empresa) = 1) = ARRAY[1]::numeric[];
END
$teste$;

DO $teste$
BEGIN
    ASSERT (SELECT count(*) FROM korva.dual) = 1 AND (SELECT dummy FROM korva.dual) = 'X';
    ASSERT EXISTS (SELECT 1 FROM korva.all_users WHERE username = upper(session_user)), 'DEMO em all_users';
    ASSERT NOT EXISTS (SELECT 1 FROM korva.all_users WHERE username <> upper(username));
    -- Group roles are not users.
    ASSERT NOT EXISTS (SELECT 1 FROM korva.all_users WHERE username IN ('KORVA_USER', 'KORVA_ADMIN'));
END
$teste$;

-- A plain suite user (korva_user without korva_admin) reads its restrictions and
-- companies but cannot change them, and has no company by holding a role.
\connect - :korva_test_admin
SET ROLE korva_user;
DO $teste$
BEGIN
    ASSERT korva.permissao_empresa(1) = 0, 'superusuário sem linha de permissão';
    PERFORM count(*) FROM korva.restricao_usuario;
    PERFORM count(*) FROM korva.usuario_empresa;
    BEGIN
        INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) VALUES ('POSTGRES', 1);
        RAISE EXCEPTION 'korva_user gravou usuario_empresa';
    EXCEPTION WHEN insufficient_privilege THEN NULL;
    END;
    BEGIN
        DELETE FROM korva.restricao_usuario;
        RAISE EXCEPTION 'korva_user apagou restricao_usuario';
    EXCEPTION WHEN insufficient_privilege THEN NULL;
    END;
    -- The session routines stay callable (replication mode is an administrator's).
    PERFORM korva.set_nls_parameters(), korva.pkg_korva_set_empresa(1),
            korva.pkg_rpl_replication_mode(), korva.limpa_sessoes_encerradas();
END
$teste$;
