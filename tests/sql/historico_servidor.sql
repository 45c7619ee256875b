-- History written by the server, tried from plain logins made here: the log
-- rows name the session's login and the server's time whatever the client
-- sends, the change pair of items and products is the server's, and every
-- change of an item, a product or what hangs from them leaves one auditing row
-- in the format the item window's history search reads.

\connect - :korva_test_admin

-- Logins are cluster-wide: made once, reused by a later run.
DO $teste$
DECLARE
    v_login text;
BEGIN
    FOREACH v_login IN ARRAY ARRAY['hist_comum', 'hist_mantem', 'hist_admin'] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_login) THEN
            EXECUTE format('CREATE ROLE %I LOGIN', v_login);
        END IF;
        EXECUTE format('GRANT korva_user TO %I', v_login);
    END LOOP;
    GRANT korva_admin TO hist_admin;
END
$teste$;

-- hist_mantem maintains the fixings (1/1) and the cuts (3/1), with company 1.
INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao)
VALUES (1, 1, 'HIST_MANTEM', 1), (3, 1, 'HIST_MANTEM', 1);
INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) VALUES ('HIST_MANTEM', 1);

CREATE SCHEMA teste;
GRANT USAGE ON SCHEMA teste TO PUBLIC;

-- Log rows as a client would forge them: the row kept must name the login and
-- today, under a key the client did not choose.
CREATE TABLE teste.registro (login text, caso text, comando text, leitura text);
GRANT SELECT ON teste.registro TO PUBLIC;
INSERT INTO teste.registro
SELECT l.login, c.caso, c.comando, c.leitura
  FROM unnest(ARRAY['hist_comum', 'hist_mantem', 'hist_admin']) AS l (login)
 CROSS JOIN (VALUES
    ('grava no log de parâmetros em nome de outro, no passado',
     $q$INSERT INTO korva.parametro_log (id_parametro_log, tabela, chave_tabela, campo, valor_anterior, valor_novo, usuario, data)
        VALUES (5, 'KORVA_MAT.MATERIAL', '1001', 'NOME', 'A', 'B', 'OUTRO', TIMESTAMP '2020-01-01 08:00:00')
        RETURNING id_parametro_log <> 5, usuario, data$q$,
     NULL),
    ('grava na auditoria em nome de outro, no passado',
     $q$INSERT INTO morvelan$aud.log_auditoria (id_log_auditoria, owner, tabela, chave, operacao, usuario, data, valores1)
        VALUES (5, 'KORVA_MAT', 'MATERIAL', '1001', 'U', 'OUTRO', TIMESTAMP '2020-01-01 08:00:00', 'NOME:A»B')
        RETURNING id_log_auditoria <> 5, usuario, data$q$,
     NULL),
    ('grava uma troca da integração no passado',
     $q$INSERT INTO korva_mat.integracao_log (id_integracao_recurso, timestamp_log, usuario, identificador, chave, situacao, resolve_integracao)
        SELECT min(id_integracao_recurso), TIMESTAMP '2020-01-01 08:00:00', 'OUTRO', 'INCLUSÃO', '1', 'Integração Concluida', 0
          FROM korva_mat.integracao_recurso
        RETURNING true, usuario, timestamp_log$q$,
     NULL)) AS c (caso, comando, leitura)
UNION ALL
VALUES
    -- An administrator's correction of a log row keeps who and when.
    ('hist_admin', 'corrige o autor e a data de um log',
     $q$UPDATE korva.parametro_log SET usuario = 'OUTRO', data = TIMESTAMP '2020-01-01 08:00:00', valor_novo = 'x'
         WHERE id_parametro_log = 1
        RETURNING id_parametro_log = 1, usuario, data$q$,
     'DEMO 2026-11-02'),
    ('hist_admin', 'corrige o autor e a data de uma troca',
     $q$UPDATE korva_mat.integracao_log SET usuario = 'OUTRO', timestamp_log = TIMESTAMP '2020-01-01 08:00:00'
         WHERE id_integracao_log = (SELECT min(id_integracao_log) FROM korva_mat.integracao_log)
        RETURNING true, coalesce(usuario, 'NINGUÉM'), coalesce(timestamp_log, TIMESTAMP '1999-01-01')$q$,
     'ANTES'),
    -- The change pair of a new item is the server's.
    ('hist_mantem', 'inclui item com outro autor de alteração',
     $q$INSERT INTO korva_mat.material (codigo_material, codigo_familia, codigo_grupo, nome, codigo_unidade_medida,
                                       codigo_almoxarifado, id_tipo_item_efd, usuario_criacao, data_criacao,
                                       usuario_alteracao, data_alteracao)
        VALUES (99101, 1, 1, 'NOVO', 'UN', 1, 8, 'OUTRO', TIMESTAMP '2020-01-01', 'OUTRO', TIMESTAMP '2020-01-01')
        RETURNING usuario_criacao = usuario_alteracao AND data_criacao = data_alteracao, usuario_alteracao, data_alteracao$q$,
     NULL);

-- Runs the current login's cases: 'usuario data' expected (the login and today
-- when the reading is NULL, 'ANTES' for what the row held before).
CREATE FUNCTION teste.executa_registros() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
    c          record;
    v_chave_ok boolean;
    v_usuario  text;
    v_data     timestamp;
    v_esperado text;
    v_obtido   text;
    v_falhas   text := '';
BEGIN
    FOR c IN SELECT * FROM teste.registro WHERE login = current_user LOOP
        IF c.leitura = 'ANTES' THEN
            SELECT concat_ws(' ', coalesce(usuario, 'NINGUÉM'),
                             coalesce(timestamp_log, TIMESTAMP '1999-01-01')::date)
              INTO v_esperado
              FROM korva_mat.integracao_log ORDER BY id_integracao_log LIMIT 1;
        ELSE
            v_esperado := coalesce(c.leitura, upper(current_user) || ' ' || current_date);
        END IF;
        EXECUTE c.comando INTO v_chave_ok, v_usuario, v_data;
        v_obtido := v_usuario || ' ' || v_data::date;
        IF NOT coalesce(v_chave_ok, false) OR v_obtido IS DISTINCT FROM v_esperado THEN
            v_falhas := v_falhas || format(E'\n%s / %s:\n  obtido   %s (chave %s)\n  esperado %s',
                                           c.login, c.caso, v_obtido, v_chave_ok, v_esperado);
        END IF;
    END LOOP;
    ASSERT v_falhas = '', v_falhas;
END
$f$;

-- The auditing rows each change leaves: the entries of VALORES1 (in any
-- order), or no row at all. Each case starts from what the earlier ones left.
CREATE TABLE teste.auditoria (
    ordem     serial,
    login     text,
    caso      text,
    comando   text,
    owner     text,
    tabela    text,
    chave     text,
    operacao  text,
    entradas  text[]
);
GRANT SELECT ON teste.auditoria TO PUBLIC;
INSERT INTO teste.auditoria (login, caso, comando, owner, tabela, chave, operacao, entradas) VALUES
    ('hist_mantem', 'renomeia um item e muda seu prazo: uma linha, sem o par de alteração',
     $q$UPDATE korva_mat.material SET nome = 'PARAFUSO #10 » ZINCADO', lead_time = 3 WHERE codigo_material = 1001$q$,
     'KORVA_MAT', 'MATERIAL', '1001', 'U',
     ARRAY['NOME:PARAFUSO SEXTAVADO M8 X 30 ZINCADO»PARAFUSO #10 » ZINCADO', 'LEAD_TIME:0»3']),
    ('hist_mantem', 'grava o item sem mudar nada',
     $q$UPDATE korva_mat.material SET nome = nome WHERE codigo_material = 1001$q$,
     NULL, NULL, NULL, NULL, NULL),
    ('hist_mantem', 'muda o peso de um produto',
     $q$UPDATE korva_ven.produto SET peso_bruto = 2.5 WHERE sequencial_produto = 1$q$,
     'KORVA_VEN', 'PRODUTO', '2001', 'U', ARRAY['PESO_BRUTO:1,050»2,500']),
    ('hist_mantem', 'inclui uma unidade de compra no item',
     $q$INSERT INTO korva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
        VALUES (1001, 'UN', 12, 0)$q$,
     'KORVA_MAT', 'CONVERSAO_UNIDADE', '1001', 'I',
     ARRAY['CODIGO_MATERIAL:»1001', 'UNIDADE_MEDIDA_CONVERSAO:»UN', 'FATOR_CONVERSAO:»12,000000',
           'UNIDADE_DEFAULT:»0']),
    ('hist_mantem', 'muda o GTIN do produto: a linha diz qual',
     $q$UPDATE korva_ven.produto_ean SET codigo_ean = '7898001200994' WHERE id_produto_ean = 1000$q$,
     'KORVA_VEN', 'PRODUTO_EAN', '2001', 'U',
     ARRAY['ID_PRODUTO_EAN:1000»1000', 'SEQUENCIAL_PRODUTO:2»2', 'CODIGO_EAN:7898001200023»7898001200994']),
    ('hist_mantem', 'desliga a auditoria por conta própria',
     $q$SELECT set_config('korva.auditoria', 'N', false);
        UPDATE korva_mat.material SET lead_time = 4 WHERE codigo_material = 1002$q$,
     'KORVA_MAT', 'MATERIAL', '1002', 'U', ARRAY['LEAD_TIME:0»4']),
    ('hist_mantem', 'apaga um produto com seu GTIN',
     $q$DELETE FROM korva_ven.produto WHERE sequencial_produto = 2$q$,
     'KORVA_VEN', 'PRODUTO', '2001', 'D', NULL),
    ('hist_admin', 'muda um item com a auditoria desligada',
     $q$SELECT korva.desliga_auditoria();
        UPDATE korva_mat.material SET lead_time = 9 WHERE codigo_material = 1016$q$,
     NULL, NULL, NULL, NULL, NULL),
    ('hist_admin', 'muda um item com a auditoria religada',
     $q$SELECT korva.liga_auditoria();
        UPDATE korva_mat.material SET lead_time = 8 WHERE codigo_material = 1016$q$,
     'KORVA_MAT', 'MATERIAL', '1016', 'U', ARRAY['LEAD_TIME:9»8']);

CREATE FUNCTION teste.executa_auditoria() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
    c         record;
    v_ultimo  numeric;
    v_linhas  jsonb;
    v_certa   boolean;
    v_falhas  text := '';
BEGIN
    FOR c IN SELECT * FROM teste.auditoria WHERE login = current_user ORDER BY ordem LOOP
        SELECT max(id_log_auditoria) INTO v_ultimo FROM morvelan$aud.log_auditoria;
        EXECUTE c.comando;
        SELECT jsonb_agg(to_jsonb(a)), count(*) = 1 AND min(a.owner) IS NOT DISTINCT FROM c.owner
           AND min(a.tabela) IS NOT DISTINCT FROM c.tabela AND min(a.chave) IS NOT DISTINCT FROM c.chave
           AND min(a.operacao) IS NOT DISTINCT FROM c.operacao
           AND min(a.usuario) = upper(current_user) AND min(a.data)::date = current_date
           AND (c.entradas IS NULL
                OR (SELECT array_agg(e ORDER BY e)
                      FROM regexp_split_to_table(min(a.valores1), '#(?=[A-Z0-9_]+:)') e)
                   = (SELECT array_agg(e ORDER BY e) FROM unnest(c.entradas) e))
          INTO v_linhas, v_certa
          FROM morvelan$aud.log_auditoria a
         WHERE a.id_log_auditoria > v_ultimo;
        IF c.owner IS NULL AND v_linhas IS NOT NULL
           OR c.owner IS NOT NULL AND NOT coalesce(v_certa, false) THEN
            v_falhas := v_falhas || format(E'\n%s / %s:\n  obtido   %s\n  esperado %s %s %s %s %s',
                                           c.login, c.caso, coalesce(v_linhas::text, 'nenhuma linha'),
                                           c.owner, c.tabela, c.chave, c.operacao, c.entradas);
        END IF;
    END LOOP;
    ASSERT v_falhas = '', v_falhas;
END
$f$;

-- New routines are nobody's until granted.
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA teste TO PUBLIC;

\connect - hist_comum
SELECT FROM teste.executa_registros();
\connect - hist_mantem
SELECT FROM teste.executa_registros();
SELECT FROM teste.executa_auditoria();
\connect - hist_admin
SELECT FROM teste.executa_registros();
SELECT FROM teste.executa_auditoria();
