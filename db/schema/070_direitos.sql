-- Rights the server keeps.
--
-- Every login of the suite is a member of korva_user, so object rights alone
-- cannot tell one user from another: who writes a table, and which rows, is
-- declared once per table with korva.declara_direitos (the declarations are in
-- 071_direitos_tabelas.sql; a table created later adds its own call in its file).
--
--   'dono'           nobody but the schema's owner writes (db/apply's records,
--                    read-only views)
--   'sessao'         session-private views: every user writes the rows of their
--                    own session (the view's condition); their *_base tables
--                    carry no right at all and are not declared
--   'administrador'  only korva_admin writes; plain users may still update the
--                    columns named in p_colunas_usuario
--   'cadastro'       every user writes, under their restrictions (no_insert,
--                    no_update, no_delete of korva.restricao_usuario) and the
--                    row rights below
--   'registro'       histories and logs: users insert (row rights apply) and
--                    update only p_colunas_usuario; never delete
--
-- Row rights, each optional, checked on the old row (update, delete) and on
-- the new one (insert, update):
--   p_grupo         'familia_col,grupo_col': the user maintains that group
--                   (korva_mat.grupo_usuario.manutencao = 1)
--   p_material      column with an item code: the user maintains the item's group
--   p_empresa       column with a company code: korva.permissao_empresa = 1
--   p_almoxarifado  column with a warehouse code: permission on its company
--
-- korva_admin maintains everything. Writes made by the server itself (the
-- cascades of foreign keys and the owner's definer routines run as the owner)
-- were checked where the statement that caused them started.
--
-- Reading stays open to korva_user.

CREATE TABLE korva.direito_tabela (
    tabela           text        NOT NULL,
    escrita          varchar(20) NOT NULL,
    grupo            text,
    material         text,
    empresa          text,
    almoxarifado     text,
    colunas_usuario  text,
    CONSTRAINT pk_direito_tabela PRIMARY KEY (tabela),
    CONSTRAINT ck_direito_tabela_escrita
        CHECK (escrita IN ('dono', 'sessao', 'administrador', 'cadastro', 'registro'))
);
REVOKE INSERT, UPDATE, DELETE ON korva.direito_tabela FROM korva_user;

-- The session's login holds korva_admin by a direct grant (as UsuarioPossuiPapel
-- asks it: inherited chains do not count).
CREATE OR REPLACE FUNCTION korva.usuario_administrador()
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT EXISTS (SELECT 1
                     FROM pg_catalog.pg_auth_members m
                    WHERE m.member = pg_catalog.to_regrole(pg_catalog.quote_ident(session_user))
                      AND m.roleid = pg_catalog.to_regrole('korva_admin'))
$$;

-- True when the write needs no check: the server's own writes (the role that
-- owns the schemas, as in foreign-key cascades and the owner's definer
-- routines; a superuser) or an administrator's. Cheap first: bulk loads run
-- as the owner or a superuser.
CREATE OR REPLACE FUNCTION korva.escrita_liberada()
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT pg_catalog.current_setting('is_superuser') = 'on'
        OR pg_catalog.to_regrole(pg_catalog.quote_ident(current_user))
           = (SELECT n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = 'korva')
        OR korva.usuario_administrador()
$$;

-- 1 when the session's user maintains the group.
CREATE OR REPLACE FUNCTION korva.mantem_grupo(p_codigo_familia numeric, p_codigo_grupo numeric)
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT EXISTS (SELECT 1
                     FROM korva_mat.grupo_usuario gu
                    WHERE gu.codigo_familia = p_codigo_familia
                      AND gu.codigo_grupo = p_codigo_grupo
                      AND gu.usuario = upper(session_user)
                      AND gu.manutencao = 1)
$$;

-- Refusals carry SQLSTATE 42501 and a Portuguese message that
-- korva.pkg_erro_mensagem_erro shows as it is.
CREATE OR REPLACE FUNCTION korva.recusa_direito(p_mensagem text, p_tabela text)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = p_mensagem || ' (' || p_tabela || ').';
END
$$;

-- Refuses a row of a group the user does not maintain; a row naming no group
-- is left to the table's own constraints.
CREATE OR REPLACE FUNCTION korva.exige_manutencao_grupo(p_familia numeric, p_grupo numeric, p_tabela text)
    RETURNS void
    LANGUAGE plpgsql STABLE
AS $$
BEGIN
    IF p_familia IS NOT NULL AND p_grupo IS NOT NULL AND NOT korva.mantem_grupo(p_familia, p_grupo) THEN
        PERFORM korva.recusa_direito(format('Usuário sem permissão de manutenção no grupo %s da família %s',
                                            p_grupo, p_familia), p_tabela);
    END IF;
END
$$;

-- The row rights of one row (old or new) of the table whose trigger runs.
CREATE OR REPLACE FUNCTION korva.verifica_direitos_linha(
    p_linha jsonb, p_tabela text, p_grupo text, p_material text, p_empresa text,
    p_almoxarifado text)
    RETURNS void
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_colunas text[];
    v_familia numeric;
    v_grupo   numeric;
    v_empresa numeric;
BEGIN
    -- A row that names no group (or no item, company, warehouse) is left to the
    -- table's own constraints, which give the better message.
    IF p_grupo <> '' THEN
        v_colunas := string_to_array(p_grupo, ',');
        v_familia := (p_linha ->> btrim(v_colunas[1]))::numeric;
        v_grupo := (p_linha ->> btrim(v_colunas[2]))::numeric;
        PERFORM korva.exige_manutencao_grupo(v_familia, v_grupo, p_tabela);
    END IF;

    IF p_material <> '' THEN
        SELECT m.codigo_familia, m.codigo_grupo INTO v_familia, v_grupo
          FROM korva_mat.material m
         WHERE m.codigo_material = (p_linha ->> p_material)::numeric;
        PERFORM korva.exige_manutencao_grupo(v_familia, v_grupo, p_tabela);
    END IF;

    IF p_empresa <> '' THEN
        v_empresa := (p_linha ->> p_empresa)::numeric;
        IF v_empresa IS NOT NULL AND korva.permissao_empresa(v_empresa) <> 1 THEN
            PERFORM korva.recusa_direito(format('Usuário sem permissão na empresa %s', v_empresa), p_tabela);
        END IF;
    END IF;

    IF p_almoxarifado <> '' THEN
        SELECT a.codigo_empresa INTO v_empresa
          FROM korva_mat.almoxarifado a
         WHERE a.codigo_almoxarifado = (p_linha ->> p_almoxarifado)::numeric;
        IF v_empresa IS NOT NULL AND korva.permissao_empresa(v_empresa) <> 1 THEN
            PERFORM korva.recusa_direito(format('Usuário sem permissão na empresa %s do almoxarifado',
                                                v_empresa), p_tabela);
        END IF;
    END IF;
END
$$;

-- Row trigger of every declared table that users write. Arguments: restrictions
-- apply ('S'/'N'), then the group, item, company and warehouse columns ('' = none).
CREATE OR REPLACE FUNCTION korva.verifica_direitos()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
DECLARE
    v_tabela text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
BEGIN
    IF korva.escrita_liberada() THEN
        RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
    END IF;

    IF TG_ARGV[0] = 'S' THEN
        IF TG_OP = 'INSERT' AND coalesce(korva.pkg_korva_get_no_insert(), 0) = 1 THEN
            PERFORM korva.recusa_direito('Usuário sem permissão para incluir registros', v_tabela);
        ELSIF TG_OP = 'UPDATE' AND coalesce(korva.pkg_korva_get_no_update(), 0) = 1 THEN
            PERFORM korva.recusa_direito('Usuário sem permissão para alterar registros', v_tabela);
        ELSIF TG_OP = 'DELETE' AND coalesce(korva.pkg_korva_get_no_delete(), 0) = 1 THEN
            PERFORM korva.recusa_direito('Usuário sem permissão para excluir registros', v_tabela);
        END IF;
    END IF;

    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        PERFORM korva.verifica_direitos_linha(to_jsonb(OLD), v_tabela, TG_ARGV[1], TG_ARGV[2],
                                              TG_ARGV[3], TG_ARGV[4]);
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        PERFORM korva.verifica_direitos_linha(to_jsonb(NEW), v_tabela, TG_ARGV[1], TG_ARGV[2],
                                              TG_ARGV[3], TG_ARGV[4]);
        RETURN NEW;
    END IF;
    RETURN OLD;
END
$$;

-- Declares who writes a table: object rights for korva_user and korva_admin,
-- and the row trigger tg_<table>_direitos. Declaring a table again replaces
-- its declaration.
CREATE OR REPLACE FUNCTION korva.declara_direitos(
    p_tabela          regclass,
    p_escrita         text,
    p_grupo           text DEFAULT NULL,
    p_material        text DEFAULT NULL,
    p_empresa         text DEFAULT NULL,
    p_almoxarifado    text DEFAULT NULL,
    p_colunas_usuario text DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql
AS $$
DECLARE
    v_nome     text;
    v_gatilho  text;
    v_colunas  text;
    v_eventos  text;
BEGIN
    SELECT c.relname INTO v_nome FROM pg_catalog.pg_class c WHERE c.oid = p_tabela;
    v_gatilho := 'tg_' || v_nome || '_direitos';

    -- Every column named must exist (a typo would silently check nothing).
    PERFORM 1
       FROM unnest(string_to_array(concat_ws(',', p_grupo, p_material, p_empresa, p_almoxarifado,
                                             p_colunas_usuario), ',')) AS c (coluna)
      WHERE NOT EXISTS (SELECT 1
                          FROM pg_catalog.pg_attribute a
                         WHERE a.attrelid = p_tabela
                           AND a.attname = btrim(c.coluna)
                           AND a.attnum > 0
                           AND NOT a.attisdropped);
    IF FOUND THEN
        RAISE EXCEPTION 'declara_direitos: coluna inexistente em %', p_tabela;
    END IF;
    IF p_escrita NOT IN ('dono', 'sessao', 'administrador', 'cadastro', 'registro') THEN
        RAISE EXCEPTION 'declara_direitos: escrita desconhecida "%"', p_escrita;
    END IF;
    IF p_escrita IN ('dono', 'sessao', 'administrador')
       AND concat(p_grupo, p_material, p_empresa, p_almoxarifado) <> '' THEN
        RAISE EXCEPTION 'declara_direitos: a escrita "%" de % não leva direitos por linha', p_escrita, p_tabela;
    END IF;

    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %s FROM PUBLIC, korva_user, korva_admin',
                   p_tabela);
    EXECUTE format('GRANT SELECT ON %s TO korva_user', p_tabela);
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %s', v_gatilho, p_tabela);

    IF p_escrita = 'sessao' THEN
        EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %s TO korva_user', p_tabela);
    ELSIF p_escrita = 'administrador' THEN
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO korva_admin', p_tabela);
    ELSIF p_escrita = 'cadastro' THEN
        EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %s TO korva_user', p_tabela);
    ELSIF p_escrita = 'registro' THEN
        EXECUTE format('GRANT INSERT ON %s TO korva_user', p_tabela);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO korva_admin', p_tabela);
    END IF;

    IF p_colunas_usuario IS NOT NULL AND p_escrita IN ('administrador', 'registro') THEN
        SELECT string_agg(format('%I', btrim(c)), ', ')
          INTO v_colunas
          FROM unnest(string_to_array(p_colunas_usuario, ',')) AS c;
        EXECUTE format('GRANT UPDATE (%s) ON %s TO korva_user', v_colunas, p_tabela);
    END IF;

    IF p_escrita IN ('cadastro', 'registro') THEN
        v_eventos := CASE p_escrita WHEN 'cadastro' THEN 'INSERT OR UPDATE OR DELETE'
                                    ELSE 'INSERT OR UPDATE' END;
        EXECUTE format('CREATE TRIGGER %I BEFORE %s ON %s FOR EACH ROW '
                       'EXECUTE FUNCTION korva.verifica_direitos(%L, %L, %L, %L, %L)',
                       v_gatilho, v_eventos, p_tabela,
                       CASE p_escrita WHEN 'cadastro' THEN 'S' ELSE 'N' END,
                       coalesce(p_grupo, ''), coalesce(p_material, ''),
                       coalesce(p_empresa, ''), coalesce(p_almoxarifado, ''));
    END IF;

    INSERT INTO korva.direito_tabela AS d
        (tabela, escrita, grupo, material, empresa, almoxarifado, colunas_usuario)
    VALUES (p_tabela::text, p_escrita, p_grupo, p_material, p_empresa, p_almoxarifado,
            p_colunas_usuario)
    ON CONFLICT (tabela) DO UPDATE
       SET escrita = excluded.escrita, grupo = excluded.grupo, material = excluded.material,
           empresa = excluded.empresa, almoxarifado = excluded.almoxarifado,
           colunas_usuario = excluded.colunas_usuario;
END
$$;

REVOKE EXECUTE ON FUNCTION korva.declara_direitos(regclass, text, text, text, text, text, text)
    FROM PUBLIC, korva_user;
