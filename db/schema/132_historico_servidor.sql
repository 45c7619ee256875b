-- History written by the server: who and when of every log row come from the
-- session's login and the server's clock, never from the client, and the
-- item, its products and what hangs from them record each change in the
-- auditing log the item window's history search reads.

-- The server's own writes: a superuser, or the role that owns the schemas
-- (foreign-key cascades, the owner's definer routines, db/apply and bulk
-- loads run as it). Such writes keep the history they are given.
CREATE OR REPLACE FUNCTION korva.escrita_do_dono()
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT pg_catalog.current_setting('is_superuser') = 'on'
        OR pg_catalog.to_regrole(pg_catalog.quote_ident(current_user))
           = (SELECT n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = 'korva')
$$;
SELECT korva.declara_rotina('korva.escrita_do_dono()', 'usuario');

CREATE OR REPLACE FUNCTION korva.escrita_liberada()
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT korva.escrita_do_dono() OR korva.usuario_administrador()
$$;

-- Log rows --------------------------------------------------------------------------

-- The change log and the auditing log: key, user and time by the server; an
-- administrator's correction of a row keeps them.
CREATE OR REPLACE FUNCTION korva.parametro_log_autoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF korva.escrita_do_dono() THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.id_parametro_log := nextval('korva.sq_parametro_log');
        NEW.usuario := upper(session_user);
        NEW.data := localtimestamp(0);
    ELSE
        NEW.id_parametro_log := OLD.id_parametro_log;
        NEW.usuario := OLD.usuario;
        NEW.data := OLD.data;
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS tg_parametro_log_autoria ON korva.parametro_log;
CREATE TRIGGER tg_parametro_log_autoria
    BEFORE INSERT OR UPDATE ON korva.parametro_log
    FOR EACH ROW EXECUTE FUNCTION korva.parametro_log_autoria();

CREATE OR REPLACE FUNCTION morvelan$aud.log_auditoria_autoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF korva.escrita_do_dono() THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.id_log_auditoria := nextval('morvelan$aud.sq_log_auditoria');
        NEW.usuario := upper(session_user);
        NEW.data := localtimestamp(0);
    ELSE
        NEW.id_log_auditoria := OLD.id_log_auditoria;
        NEW.usuario := OLD.usuario;
        NEW.data := OLD.data;
    END IF;
    RETURN NEW;
END
$$;

-- Its schema has no default rights: the users' rows take their key here.
GRANT USAGE ON SEQUENCE morvelan$aud.sq_log_auditoria TO korva_user;

DROP TRIGGER IF EXISTS tg_log_auditoria_autoria ON morvelan$aud.log_auditoria;
CREATE TRIGGER tg_log_auditoria_autoria
    BEFORE INSERT OR UPDATE ON morvelan$aud.log_auditoria
    FOR EACH ROW EXECUTE FUNCTION morvelan$aud.log_auditoria_autoria();

-- The exchange log names who and when by the server too; the client still
-- picks the row's id, which it needs to resolve the pending rows first.
ALTER TABLE korva_mat.integracao_log ADD COLUMN IF NOT EXISTS usuario varchar(128);

CREATE OR REPLACE FUNCTION korva_mat.integracao_log_autoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF korva.escrita_do_dono() THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.timestamp_log := localtimestamp(0);
        NEW.usuario := upper(session_user);
    ELSE
        NEW.timestamp_log := OLD.timestamp_log;
        NEW.usuario := OLD.usuario;
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS tg_integracao_log_autoria ON korva_mat.integracao_log;
CREATE TRIGGER tg_integracao_log_autoria
    BEFORE INSERT OR UPDATE ON korva_mat.integracao_log
    FOR EACH ROW EXECUTE FUNCTION korva_mat.integracao_log_autoria();

-- The change pair of items and products ------------------------------------------------

-- Creation and change by the server, on insert too. Corrections made in
-- replication mode are not a user's change: the row keeps its pair.
CREATE OR REPLACE FUNCTION korva.preenche_auditoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.data_criacao := localtimestamp(0);
        NEW.usuario_criacao := upper(session_user);
        NEW.data_alteracao := NEW.data_criacao;
        NEW.usuario_alteracao := NEW.usuario_criacao;
    ELSE
        NEW.data_criacao := OLD.data_criacao;
        NEW.usuario_criacao := OLD.usuario_criacao;
        IF korva.pkg_rpl_replication_mode() = 'N' THEN
            NEW.data_alteracao := localtimestamp(0);
            NEW.usuario_alteracao := upper(session_user);
        ELSE
            NEW.data_alteracao := OLD.data_alteracao;
            NEW.usuario_alteracao := OLD.usuario_alteracao;
        END IF;
    END IF;
    RETURN NEW;
END
$$;

-- The auditing of each change ---------------------------------------------------------

-- Bulk loads may switch the auditing off for their session; the setting holds
-- only for an administrator or the owner, as replication mode does.
CREATE OR REPLACE FUNCTION korva.desliga_auditoria()
    RETURNS void
    LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('korva.auditoria', 'N', false)
$$;
SELECT korva.declara_rotina('korva.desliga_auditoria()', 'administrador');

CREATE OR REPLACE FUNCTION korva.liga_auditoria()
    RETURNS void
    LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('korva.auditoria', 'S', false)
$$;
SELECT korva.declara_rotina('korva.liga_auditoria()', 'administrador');

CREATE OR REPLACE FUNCTION korva.auditoria_ligada()
    RETURNS boolean
    LANGUAGE sql STABLE
AS $$
    SELECT pg_catalog.current_setting('korva.auditoria', true) IS DISTINCT FROM 'N'
        OR NOT (korva.escrita_do_dono() OR korva.usuario_administrador())
$$;
SELECT korva.declara_rotina('korva.auditoria_ligada()', 'usuario');

-- A row's columns as a text map, to tell the changed ones cheaply: the
-- auditing runs on every save of an item, and comparing two rows of a hundred
-- columns as hstore costs a fraction of doing it as jsonb. Its functions are
-- plain computations that run with the caller's rights.
CREATE EXTENSION IF NOT EXISTS hstore WITH SCHEMA korva_ext;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA korva_ext TO korva_user;

-- A value as the history shows it: numbers with a decimal comma, dates and
-- times as dd/mm/yyyy, nothing for NULL. The value comes as its type writes
-- it in this session.
CREATE OR REPLACE FUNCTION korva.texto_auditoria(p_valor text, p_tipo oid)
    RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT CASE
             WHEN p_valor IS NULL THEN ''
             WHEN p_tipo IN ('pg_catalog.numeric'::pg_catalog.regtype, 'pg_catalog.int2'::pg_catalog.regtype,
                             'pg_catalog.int4'::pg_catalog.regtype, 'pg_catalog.int8'::pg_catalog.regtype,
                             'pg_catalog.float4'::pg_catalog.regtype, 'pg_catalog.float8'::pg_catalog.regtype)
                  THEN replace(p_valor, '.', ',')
             WHEN p_tipo IN ('pg_catalog.timestamp'::pg_catalog.regtype,
                             'pg_catalog.timestamptz'::pg_catalog.regtype)
                  THEN to_char(p_valor::timestamp, 'DD/MM/YYYY HH24:MI:SS')
             WHEN p_tipo = 'pg_catalog.date'::pg_catalog.regtype
                  THEN to_char(p_valor::date, 'DD/MM/YYYY')
             ELSE p_valor
           END
$$;
SELECT korva.declara_rotina('korva.texto_auditoria(text, oid)', 'usuario');

-- One auditing row per row changed, in the item's history: owner and table of
-- the row, the item's code as key, and VALORES1 with "FIELD:old»new" entries
-- separated by '#' (an insert has no old values, a delete no new ones). The
-- change pair is left out: the row names who and when. Arguments: the column
-- with the item's code, or with the product's sequence when the second is 'P';
-- then the columns that name a sub-record's row, written even when unchanged.
CREATE OR REPLACE FUNCTION korva.registra_auditoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
DECLARE
    v_antiga   korva_ext.hstore;
    v_nova     korva_ext.hstore;
    v_mudou    korva_ext.hstore;
    v_chave    text;
    v_valores  text;
    v_fixas    text[] := string_to_array(nullif(TG_ARGV[2], ''), ',');
BEGIN
    IF NOT korva.auditoria_ligada() THEN
        RETURN NULL;
    END IF;
    -- hstore's operators are qualified: the trigger runs on any search_path.
    IF TG_OP <> 'INSERT' THEN
        v_antiga := korva_ext.hstore(OLD);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_nova := korva_ext.hstore(NEW);
    END IF;
    v_mudou := CASE TG_OP WHEN 'UPDATE' THEN v_nova OPERATOR(korva_ext.-) v_antiga
                          ELSE coalesce(v_nova, v_antiga) END;

    SELECT string_agg(upper(e.campo) || ':' || korva.texto_auditoria(e.antigo, e.tipo) || '»'
                      || korva.texto_auditoria(e.novo, e.tipo), '#')
      INTO v_valores
      FROM (SELECT d.key AS campo,
                   v_antiga OPERATOR(korva_ext.->) d.key AS antigo,
                   v_nova OPERATOR(korva_ext.->) d.key AS novo,
                   (SELECT a.atttypid FROM pg_catalog.pg_attribute a
                     WHERE a.attrelid = TG_RELID AND a.attname = d.key) AS tipo
              FROM korva_ext.each(v_mudou) d
             WHERE (TG_OP = 'UPDATE' OR d.value IS NOT NULL)
               AND d.key NOT IN ('data_criacao', 'usuario_criacao', 'data_alteracao', 'usuario_alteracao')
            OFFSET 0) e;
    IF v_valores IS NULL THEN
        RETURN NULL; -- saved as it was
    END IF;
    IF TG_OP = 'UPDATE' AND v_fixas IS NOT NULL THEN
        SELECT concat_ws('#', string_agg(upper(f.campo) || ':' || v || '»' || v, '#'), v_valores)
          INTO v_valores
          FROM (SELECT f.campo,
                       korva.texto_auditoria(v_nova OPERATOR(korva_ext.->) f.campo,
                                             (SELECT a.atttypid FROM pg_catalog.pg_attribute a
                                               WHERE a.attrelid = TG_RELID AND a.attname = f.campo)) AS v
                  FROM unnest(v_fixas) AS f (campo)
                 WHERE NOT v_mudou OPERATOR(korva_ext.?) f.campo) f;
    END IF;

    IF TG_ARGV[1] = 'P' THEN
        -- A product's rows deleted with the product: the product's own row
        -- records the delete, and the item it belonged to is gone from view.
        SELECT p.codigo_material::text INTO v_chave
          FROM korva_ven.produto p
         WHERE p.sequencial_produto = (coalesce(v_nova, v_antiga) OPERATOR(korva_ext.->) TG_ARGV[0])::numeric;
        IF v_chave IS NULL THEN
            RETURN NULL;
        END IF;
    ELSE
        v_chave := coalesce(v_nova, v_antiga) OPERATOR(korva_ext.->) TG_ARGV[0];
    END IF;

    INSERT INTO morvelan$aud.log_auditoria (owner, tabela, chave, operacao, valores1)
    VALUES (upper(TG_TABLE_SCHEMA), upper(TG_TABLE_NAME), v_chave, left(TG_OP, 1), v_valores);
    RETURN NULL;
END
$$;

-- Audits a table of the item's history: p_material names the column with the
-- item's code, or p_produto the one with the product's sequence. A sub-record
-- row is named by its primary key (and its product) in every entry.
CREATE OR REPLACE FUNCTION korva.declara_auditoria(p_tabela regclass, p_material text DEFAULT NULL,
                                                   p_produto text DEFAULT NULL,
                                                   p_sub_registro boolean DEFAULT true)
    RETURNS void
    LANGUAGE plpgsql
AS $$
DECLARE
    v_nome   text;
    v_fixas  text := '';
BEGIN
    IF (p_material IS NULL) = (p_produto IS NULL) THEN
        RAISE EXCEPTION 'declara_auditoria: informe o item ou o produto de %', p_tabela;
    END IF;
    SELECT c.relname INTO v_nome FROM pg_catalog.pg_class c WHERE c.oid = p_tabela;
    IF p_sub_registro THEN
        SELECT string_agg(a.attname, ',' ORDER BY k.ordem)
          INTO v_fixas
          FROM pg_catalog.pg_index i
         CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k (coluna, ordem)
          JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.coluna
         WHERE i.indrelid = p_tabela
           AND i.indisprimary;
        IF p_produto IS NOT NULL AND NOT p_produto = ANY (string_to_array(v_fixas, ',')) THEN
            v_fixas := concat_ws(',', v_fixas, p_produto);
        END IF;
    END IF;
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %s', 'tg_' || v_nome || '_historico', p_tabela);
    EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON %s FOR EACH ROW '
                   'EXECUTE FUNCTION korva.registra_auditoria(%L, %L, %L)',
                   'tg_' || v_nome || '_historico', p_tabela, coalesce(p_material, p_produto),
                   CASE WHEN p_produto IS NOT NULL THEN 'P' ELSE 'M' END, coalesce(v_fixas, ''));
END
$$;
SELECT korva.declara_rotina('korva.declara_auditoria(regclass, text, text, boolean)', 'dono');

SELECT korva.declara_auditoria('korva_mat.material', p_material => 'codigo_material',
                               p_sub_registro => false);
SELECT korva.declara_auditoria('korva_ven.produto', p_material => 'codigo_material',
                               p_sub_registro => false);

SELECT korva.declara_auditoria('korva_mat.conversao_unidade', p_material => 'codigo_material');
SELECT korva.declara_auditoria('korva_mat.unidade_equivalente', p_material => 'codigo_material');
SELECT korva.declara_auditoria('korva_mat.material_fornecedor', p_material => 'codigo_material');
SELECT korva.declara_auditoria('korva_mat.estoque', p_material => 'codigo_material');
SELECT korva.declara_auditoria('korva_mat.observacao_material', p_material => 'codigo_material');

SELECT korva.declara_auditoria('korva_ven.item_preco', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.produto_ean', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.cota_venda_produto', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.composicao', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.produto_pcp', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.composicao_rastreabilidade', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.grupo_produto', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.composicao_certificado', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.tabela_nutricional', p_produto => 'sequencial_produto');
SELECT korva.declara_auditoria('korva_ven.produto_similar_pallet', p_produto => 'sequencial_produto');
