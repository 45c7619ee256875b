-- Row rights that follow a row's owner further up, and keys that belong to
-- who may change what they carry (see 070_direitos.sql):
--
--   p_produto        column with a product's sequence: the user maintains the
--                    group of the product's item (product -> item -> group)
--   p_pai            column with a single-column foreign key: the row rights
--                    declared for the referenced table apply to the row it
--                    points to (an account's category follows the account)
--   p_chave_grupo    'familia_col,grupo_col' of a row that is a group:
--                    changing them, or deleting the row, needs maintenance of
--                    that group; creating one stays open
--   p_chave_cascata  key columns whose change other tables follow (ON UPDATE
--                    CASCADE): refused unless the user may write every row
--                    with row rights the change carries into

ALTER TABLE korva.direito_tabela
    ADD COLUMN IF NOT EXISTS produto       text,
    ADD COLUMN IF NOT EXISTS pai           text,
    ADD COLUMN IF NOT EXISTS pai_tabela    text,
    ADD COLUMN IF NOT EXISTS pai_coluna    text,
    ADD COLUMN IF NOT EXISTS chave_grupo   text,
    ADD COLUMN IF NOT EXISTS chave_cascata text;

-- A column of the row changed ('a,b': any of them).
CREATE OR REPLACE FUNCTION korva.chave_mudou(p_antiga jsonb, p_nova jsonb, p_colunas text)
    RETURNS boolean
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT EXISTS (SELECT 1
                     FROM unnest(string_to_array(p_colunas, ',')) AS c (coluna)
                    WHERE p_antiga -> btrim(c.coluna) IS DISTINCT FROM p_nova -> btrim(c.coluna))
$$;
SELECT korva.declara_rotina('korva.chave_mudou(jsonb, jsonb, text)', 'usuario');

-- The row rights of one row (old or new). p_pai is 'column,parent table,parent
-- column'; the parent's own declaration is read when the row is checked, and
-- a refusal names the table being written.
DROP FUNCTION IF EXISTS korva.verifica_direitos_linha(jsonb, text, text, text, text, text);
CREATE OR REPLACE FUNCTION korva.verifica_direitos_linha(
    p_linha jsonb, p_tabela text, p_grupo text, p_material text, p_empresa text,
    p_almoxarifado text, p_produto text DEFAULT NULL, p_pai text DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_colunas text[];
    v_familia numeric;
    v_grupo   numeric;
    v_empresa numeric;
    v_decl    korva.direito_tabela;
    v_pai     jsonb;
BEGIN
    -- A row that names no group (or no item, product, company, warehouse,
    -- parent) is left to the table's own constraints, which give the better
    -- message.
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

    IF p_produto <> '' THEN
        SELECT m.codigo_familia, m.codigo_grupo INTO v_familia, v_grupo
          FROM korva_ven.produto p
          JOIN korva_mat.material m ON m.codigo_material = p.codigo_material
         WHERE p.sequencial_produto = (p_linha ->> p_produto)::numeric;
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

    IF p_pai <> '' THEN
        v_colunas := string_to_array(p_pai, ',');
        IF p_linha ->> v_colunas[1] IS NOT NULL THEN
            SELECT * INTO v_decl FROM korva.direito_tabela d WHERE d.tabela = v_colunas[2];
            EXECUTE format('SELECT to_jsonb(p) FROM %s p WHERE p.%I = (jsonb_populate_record(NULL::%s, $1)).%I',
                           v_colunas[2], v_colunas[3], v_colunas[2], v_colunas[3])
               INTO v_pai
              USING jsonb_build_object(v_colunas[3], p_linha -> v_colunas[1]);
            IF v_pai IS NOT NULL THEN
                PERFORM korva.verifica_direitos_linha(
                    v_pai, p_tabela, v_decl.grupo, v_decl.material, v_decl.empresa,
                    v_decl.almoxarifado, v_decl.produto,
                    concat_ws(',', v_decl.pai, v_decl.pai_tabela, v_decl.pai_coluna));
            END IF;
        END IF;
    END IF;
END
$$;
SELECT korva.declara_rotina('korva.verifica_direitos_linha(jsonb, text, text, text, text, text, text, text)',
                            'usuario');

-- A key change carries into the tables whose foreign keys cascade: each row
-- it would change that has row rights must be one the user may write. Each
-- combination of the rows' rights columns is checked once.
CREATE OR REPLACE FUNCTION korva.verifica_cascata(p_tabela regclass, p_antiga jsonb, p_nova jsonb)
    RETURNS void
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_fk      record;
    v_decl    korva.direito_tabela;
    v_campos  text;
    v_linha   jsonb;
BEGIN
    FOR v_fk IN
        SELECT k.conrelid::regclass AS filha,
               array_agg(fa.attname::text ORDER BY u.ordem) AS colunas,
               array_agg(pa.attname::text ORDER BY u.ordem) AS referenciadas
          FROM pg_catalog.pg_constraint k
         CROSS JOIN LATERAL unnest(k.conkey, k.confkey) WITH ORDINALITY AS u (filha, pai, ordem)
          JOIN pg_catalog.pg_attribute fa ON fa.attrelid = k.conrelid AND fa.attnum = u.filha
          JOIN pg_catalog.pg_attribute pa ON pa.attrelid = k.confrelid AND pa.attnum = u.pai
         WHERE k.confrelid = p_tabela
           AND k.contype = 'f'
           AND k.confupdtype = 'c'
         GROUP BY k.oid, k.conrelid
    LOOP
        CONTINUE WHEN NOT korva.chave_mudou(p_antiga, p_nova, array_to_string(v_fk.referenciadas, ','));
        SELECT * INTO v_decl FROM korva.direito_tabela d WHERE d.tabela = v_fk.filha::text;
        CONTINUE WHEN NOT FOUND
                   OR concat(v_decl.grupo, v_decl.material, v_decl.produto, v_decl.empresa,
                             v_decl.almoxarifado, v_decl.pai) = '';

        SELECT string_agg(format('%L, t.%I', btrim(c), btrim(c)), ', ')
          INTO v_campos
          FROM unnest(string_to_array(concat_ws(',', v_decl.grupo, v_decl.material, v_decl.produto,
                                                v_decl.empresa, v_decl.almoxarifado, v_decl.pai),
                                      ',')) AS c;
        FOR v_linha IN EXECUTE format(
            'SELECT DISTINCT jsonb_build_object(%s) FROM %s t WHERE (%s) = (SELECT %s FROM jsonb_populate_record(NULL::%s, $1) p)',
            v_campos, v_fk.filha,
            (SELECT string_agg(format('t.%I', c), ', ') FROM unnest(v_fk.colunas) c),
            (SELECT string_agg(format('p.%I', c), ', ') FROM unnest(v_fk.referenciadas) c),
            p_tabela)
            USING p_antiga
        LOOP
            PERFORM korva.verifica_direitos_linha(
                v_linha, v_fk.filha::text, v_decl.grupo, v_decl.material, v_decl.empresa,
                v_decl.almoxarifado, v_decl.produto,
                concat_ws(',', v_decl.pai, v_decl.pai_tabela, v_decl.pai_coluna));
        END LOOP;
    END LOOP;
END
$$;
SELECT korva.declara_rotina('korva.verifica_cascata(regclass, jsonb, jsonb)', 'usuario');

-- Row trigger of every declared table that users write. Arguments: restrictions
-- apply ('S'/'N'), then the group, item, company, warehouse, product and
-- parent columns, the group key and the cascading key ('' = none; triggers
-- made before some of them existed pass fewer).
CREATE OR REPLACE FUNCTION korva.verifica_direitos()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
DECLARE
    v_tabela       text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
    v_produto      text := coalesce(TG_ARGV[5], '');
    v_pai          text := coalesce(TG_ARGV[6], '');
    v_chave_grupo  text := coalesce(TG_ARGV[7], '');
    v_cascata      text := coalesce(TG_ARGV[8], '');
    v_antiga       jsonb;
    v_nova         jsonb;
    v_colunas      text[];
BEGIN
    -- A log with no row rights has nothing to check here (its column rights
    -- keep the rest): the auditing of every save inserts into one.
    IF TG_ARGV[0] = 'N' AND concat_ws('', TG_ARGV[1], TG_ARGV[2], TG_ARGV[3], TG_ARGV[4], v_produto,
                                      v_pai) = '' THEN
        RETURN NEW;
    END IF;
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
        v_antiga := to_jsonb(OLD);
        PERFORM korva.verifica_direitos_linha(v_antiga, v_tabela, TG_ARGV[1], TG_ARGV[2],
                                              TG_ARGV[3], TG_ARGV[4], v_produto, v_pai);
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        v_nova := to_jsonb(NEW);
        PERFORM korva.verifica_direitos_linha(v_nova, v_tabela, TG_ARGV[1], TG_ARGV[2],
                                              TG_ARGV[3], TG_ARGV[4], v_produto, v_pai);
    END IF;

    -- A group's own key and existence belong to who maintains it.
    IF v_chave_grupo <> ''
       AND (TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND korva.chave_mudou(v_antiga, v_nova, v_chave_grupo))) THEN
        v_colunas := string_to_array(v_chave_grupo, ',');
        PERFORM korva.exige_manutencao_grupo((v_antiga ->> btrim(v_colunas[1]))::numeric,
                                             (v_antiga ->> btrim(v_colunas[2]))::numeric, v_tabela);
    END IF;

    IF v_cascata <> '' AND TG_OP = 'UPDATE' AND korva.chave_mudou(v_antiga, v_nova, v_cascata) THEN
        PERFORM korva.verifica_cascata(TG_RELID, v_antiga, v_nova);
    END IF;

    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;

-- Declares who writes a table: object rights for korva_user and korva_admin,
-- and the row trigger tg_<table>_direitos. Declaring a table again replaces
-- its declaration.
DROP FUNCTION IF EXISTS korva.declara_direitos(regclass, text, text, text, text, text, text);
CREATE OR REPLACE FUNCTION korva.declara_direitos(
    p_tabela          regclass,
    p_escrita         text,
    p_grupo           text DEFAULT NULL,
    p_material        text DEFAULT NULL,
    p_empresa         text DEFAULT NULL,
    p_almoxarifado    text DEFAULT NULL,
    p_colunas_usuario text DEFAULT NULL,
    p_produto         text DEFAULT NULL,
    p_pai             text DEFAULT NULL,
    p_chave_grupo     text DEFAULT NULL,
    p_chave_cascata   text DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql
AS $$
DECLARE
    v_nome        text;
    v_gatilho     text;
    v_colunas     text;
    v_eventos     text;
    v_pai_tabela  text;
    v_pai_coluna  text;
BEGIN
    SELECT c.relname INTO v_nome FROM pg_catalog.pg_class c WHERE c.oid = p_tabela;
    v_gatilho := 'tg_' || v_nome || '_direitos';

    -- Every column named must exist (a typo would silently check nothing).
    PERFORM 1
       FROM unnest(string_to_array(concat_ws(',', p_grupo, p_material, p_empresa, p_almoxarifado,
                                             p_colunas_usuario, p_produto, p_pai, p_chave_grupo,
                                             p_chave_cascata), ',')) AS c (coluna)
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
       AND concat(p_grupo, p_material, p_empresa, p_almoxarifado, p_produto, p_pai, p_chave_grupo,
                  p_chave_cascata) <> '' THEN
        RAISE EXCEPTION 'declara_direitos: a escrita "%" de % não leva direitos por linha', p_escrita, p_tabela;
    END IF;
    IF p_escrita = 'registro' AND concat(p_chave_grupo, p_chave_cascata) <> '' THEN
        RAISE EXCEPTION 'declara_direitos: históricos (%) não mudam de chave', p_tabela;
    END IF;
    IF p_chave_grupo IS NOT NULL AND cardinality(string_to_array(p_chave_grupo, ',')) <> 2 THEN
        RAISE EXCEPTION 'declara_direitos: a chave do grupo de % são duas colunas', p_tabela;
    END IF;

    -- The parent is where the column's own foreign key points.
    IF p_pai IS NOT NULL THEN
        SELECT k.confrelid::regclass::text, pa.attname
          INTO v_pai_tabela, v_pai_coluna
          FROM pg_catalog.pg_constraint k
          JOIN pg_catalog.pg_attribute fa ON fa.attrelid = k.conrelid AND fa.attnum = k.conkey[1]
          JOIN pg_catalog.pg_attribute pa ON pa.attrelid = k.confrelid AND pa.attnum = k.confkey[1]
         WHERE k.conrelid = p_tabela
           AND k.contype = 'f'
           AND cardinality(k.conkey) = 1
           AND fa.attname = btrim(p_pai);
        IF NOT FOUND THEN
            RAISE EXCEPTION 'declara_direitos: % de % não tem chave estrangeira', p_pai, p_tabela;
        END IF;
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
                       'EXECUTE FUNCTION korva.verifica_direitos(%L, %L, %L, %L, %L, %L, %L, %L, %L)',
                       v_gatilho, v_eventos, p_tabela,
                       CASE p_escrita WHEN 'cadastro' THEN 'S' ELSE 'N' END,
                       coalesce(p_grupo, ''), coalesce(p_material, ''),
                       coalesce(p_empresa, ''), coalesce(p_almoxarifado, ''),
                       coalesce(p_produto, ''),
                       coalesce(concat_ws(',', btrim(p_pai), v_pai_tabela, v_pai_coluna), ''),
                       coalesce(p_chave_grupo, ''), coalesce(p_chave_cascata, ''));
    END IF;

    INSERT INTO korva.direito_tabela AS d
        (tabela, escrita, grupo, material, empresa, almoxarifado, colunas_usuario, produto, pai,
         pai_tabela, pai_coluna, chave_grupo, chave_cascata)
    VALUES (p_tabela::text, p_escrita, p_grupo, p_material, p_empresa, p_almoxarifado,
            p_colunas_usuario, p_produto, btrim(p_pai), v_pai_tabela, v_pai_coluna, p_chave_grupo,
            p_chave_cascata)
    ON CONFLICT (tabela) DO UPDATE
       SET escrita = excluded.escrita, grupo = excluded.grupo, material = excluded.material,
           empresa = excluded.empresa, almoxarifado = excluded.almoxarifado,
           colunas_usuario = excluded.colunas_usuario, produto = excluded.produto,
           pai = excluded.pai, pai_tabela = excluded.pai_tabela, pai_coluna = excluded.pai_coluna,
           chave_grupo = excluded.chave_grupo, chave_cascata = excluded.chave_cascata;
END
$$;
SELECT korva.declara_rotina('korva.declara_direitos(regclass, text, text, text, text, text, text, '
                            'text, text, text, text)', 'dono');

-- What hangs from a product follows the product's item.
SELECT korva.declara_direitos('korva_ven.item_preco', 'cadastro', p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.produto_ean', 'cadastro', p_produto => 'sequencial_produto',
                              p_empresa => 'codigo_empresa');
SELECT korva.declara_direitos('korva_ven.cota_venda_produto', 'cadastro',
                              p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.composicao', 'cadastro', p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.produto_pcp', 'cadastro', p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.composicao_rastreabilidade', 'cadastro',
                              p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.grupo_produto', 'cadastro', p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.composicao_certificado', 'cadastro',
                              p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.tabela_nutricional', 'cadastro',
                              p_produto => 'sequencial_produto');
SELECT korva.declara_direitos('korva_ven.produto_similar_pallet', 'cadastro',
                              p_produto => 'sequencial_produto');

-- A group's code, family and existence: its maintainers' (or korva_admin's).
SELECT korva.declara_direitos('korva_mat.grupo', 'cadastro',
                              p_chave_grupo => 'codigo_familia,codigo_grupo');

-- Codes typed by users that items and products carry along.
SELECT korva.declara_direitos('korva_mat.unidade_medida', 'cadastro',
                              p_chave_cascata => 'codigo_unidade_medida');
SELECT korva.declara_direitos('korva_mat.marca', 'cadastro', p_chave_cascata => 'codigo_marca');
SELECT korva.declara_direitos('korva_mat.identificacao', 'cadastro',
                              p_chave_cascata => 'codigo_identificacao');
SELECT korva.declara_direitos('korva_ven.embalagem', 'cadastro', p_chave_cascata => 'id_embalagem');

-- An account's categories carry the company check of the account row.
SELECT korva.declara_direitos('korva_mat.grupo_conta_estoque_categoria', 'cadastro',
                              p_pai => 'id_grupo_conta_contabil');
SELECT korva.declara_direitos('korva_mat.grupo_conta_venda_categoria', 'cadastro',
                              p_pai => 'id_grupo_conta_contabil');
