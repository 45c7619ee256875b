-- Rights the server keeps, tried from plain logins made here: each statement
-- of the table below runs as its login and is undone; it must change rows
-- ('ok'), change none ('nada'), or be refused with the user's message that
-- korva.pkg_erro_mensagem_erro gives for its error.

-- The demo's endpoint ships switched off: its resources exist, its URL does not.
DO $teste$
BEGIN
    ASSERT (SELECT count(*) FROM korva_mat.integracao_recurso r
              JOIN korva_mat.integracao_api a USING (id_integracao_api)
             WHERE a.nome = 'MorvelanWebhooks' AND a.url IS NULL) = 3;
    ASSERT NOT EXISTS (SELECT 1 FROM korva_mat.integracao_api WHERE url IS NOT NULL);
END
$teste$;

\connect - :korva_test_admin

-- Logins are cluster-wide: made once, reused by a later run.
DO $teste$
DECLARE
    v_login text;
BEGIN
    FOREACH v_login IN ARRAY ARRAY['teste_comum', 'teste_mantem', 'teste_sem_update', 'teste_admin'] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_login) THEN
            EXECUTE format('CREATE ROLE %I LOGIN', v_login);
        END IF;
        EXECUTE format('GRANT korva_user TO %I', v_login);
    END LOOP;
    GRANT korva_admin TO teste_admin;
END
$teste$;

-- teste_mantem maintains group 1/1 (and only holds other rights on 1/2) and
-- works with company 1; teste_sem_update maintains 1/1 without the update right.
INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, requisitar, manutencao)
VALUES (1, 1, 'TESTE_MANTEM', 1, 1),
       (1, 2, 'TESTE_MANTEM', 1, 0),
       (1, 1, 'TESTE_SEM_UPDATE', 0, 1);
INSERT INTO korva.restricao_usuario (usuario, no_insert, no_update, no_delete)
VALUES ('TESTE_SEM_UPDATE', 0, 1, 0);
INSERT INTO korva.usuario_empresa (usuario, codigo_empresa)
VALUES ('TESTE_MANTEM', 1), ('TESTE_SEM_UPDATE', 1);

CREATE SCHEMA teste;
GRANT USAGE ON SCHEMA teste TO PUBLIC;

-- 'ok <rows>' or the user's message of the error; the statement is always undone.
CREATE FUNCTION teste.tenta(p_sql text) RETURNS text
LANGUAGE plpgsql AS $f$
DECLARE
    v_linhas bigint;
BEGIN
    BEGIN
        EXECUTE p_sql;
        GET DIAGNOSTICS v_linhas = ROW_COUNT;
        RAISE EXCEPTION USING ERRCODE = 'T0001', MESSAGE = v_linhas::text;
    EXCEPTION
        WHEN SQLSTATE 'T0001' THEN
            RETURN CASE WHEN SQLERRM = '0' THEN 'nada' ELSE 'ok' END;
        WHEN OTHERS THEN
            RETURN korva.pkg_erro_mensagem_erro('ERROR:  ' || SQLSTATE || ': ' || SQLERRM);
    END;
END
$f$;

CREATE TABLE teste.caso (login text, caso text, comando text, esperado text);
GRANT SELECT ON teste.caso TO PUBLIC;

INSERT INTO teste.caso VALUES
    -- A plain login: settings, rights and integration closed; the log as the client writes it.
    ('teste_comum', 'aponta a integração para outro servidor',
     $q$UPDATE korva_mat.integracao_api SET url = 'http://mal.example/'$q$,
     'Usuário sem permissão para esta operação (integracao_api).'),
    ('teste_comum', 'cria outra integração',
     $q$INSERT INTO korva_mat.integracao_api (nome, url) VALUES ('Outra', 'http://mal.example/')$q$,
     'Usuário sem permissão para esta operação (integracao_api).'),
    ('teste_comum', 'troca o serviço de um recurso',
     $q$UPDATE korva_mat.integracao_recurso SET stored_procedure = 'outro'$q$,
     'Usuário sem permissão para esta operação (integracao_recurso).'),
    ('teste_comum', 'registra a última mensagem do recurso',
     $q$UPDATE korva_mat.integracao_recurso SET ponteiro_integracao = localtimestamp(0), ultima_mensagem = 'Integração OK'$q$,
     'ok'),
    ('teste_comum', 'grava uma troca no log',
     $q$INSERT INTO korva_mat.integracao_log (id_integracao_recurso, identificador, chave, situacao, resolve_integracao)
        SELECT min(id_integracao_recurso), 'INCLUSÃO', '1', 'Integração Concluida', 0 FROM korva_mat.integracao_recurso$q$,
     'ok'),
    ('teste_comum', 'resolve trocas pendentes',
     $q$UPDATE korva_mat.integracao_log SET resolve_integracao = 0, id_resolve_integracao = 1 WHERE resolve_integracao = 1$q$,
     'nada'),
    ('teste_comum', 'reescreve o corpo de uma troca',
     $q$UPDATE korva_mat.integracao_log SET json_envio = '{}'$q$,
     'Usuário sem permissão para esta operação (integracao_log).'),
    ('teste_comum', 'apaga o log',
     $q$DELETE FROM korva_mat.integracao_log$q$,
     'Usuário sem permissão para esta operação (integracao_log).'),
    ('teste_comum', 'desliga uma validação da suíte',
     $q$UPDATE korva.config_korva SET validar_ean_produto = 0$q$,
     'Usuário sem permissão para esta operação (config_korva).'),
    ('teste_comum', 'tira as próprias restrições',
     $q$DELETE FROM korva.restricao_usuario$q$,
     'Usuário sem permissão para esta operação (restricao_usuario).'),
    ('teste_comum', 'dá a si mesmo uma empresa',
     $q$INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) VALUES ('TESTE_COMUM', 1)$q$,
     'Usuário sem permissão para esta operação (usuario_empresa).'),
    ('teste_comum', 'dá a si mesmo um grupo',
     $q$INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao) VALUES (1, 1, 'TESTE_COMUM', 1)$q$,
     'Usuário sem permissão para esta operação (grupo_usuario).'),
    ('teste_comum', 'muda uma empresa',
     $q$UPDATE korva_fis.empresa SET razao_social = 'x'$q$,
     'Usuário sem permissão para esta operação (empresa).'),
    ('teste_comum', 'apaga as versões do schema',
     $q$DELETE FROM korva.versao_schema$q$,
     'Usuário sem permissão para esta operação (versao_schema).'),
    ('teste_comum', 'grava através de uma visão',
     $q$UPDATE korva_mat.v_marca SET descricao = 'x'$q$,
     'Usuário sem permissão para esta operação (v_marca).'),
    ('teste_comum', 'liga o modo de replicação',
     $q$SELECT korva.pkg_rpl_enable_replication_mode()$q$,
     'Usuário sem permissão para esta operação (pkg_rpl_enable_replication_mode).'),
    ('teste_comum', 'muda um item de grupo que não mantém',
     $q$UPDATE korva_mat.material SET nome = 'x' WHERE codigo_material = 1001$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.material).'),
    ('teste_comum', 'apaga um item de grupo que não mantém',
     $q$DELETE FROM korva_mat.material WHERE codigo_material = 1016$q$,
     'Usuário sem permissão de manutenção no grupo 2 da família 5 (korva_mat.material).'),
    ('teste_comum', 'inclui um produto em item que não mantém',
     $q$INSERT INTO korva_ven.produto (codigo_produto, codigo_material) VALUES ('X-1', 2001)$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.produto).'),
    ('teste_comum', 'muda o estoque de item que não mantém',
     $q$UPDATE korva_mat.estoque SET estoque_minimo = 1 WHERE codigo_material = 1001$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.estoque).'),
    ('teste_comum', 'bloqueia item que não mantém',
     $q$INSERT INTO korva_mat.historico_bloqueio_material (codigo_material, motivo, tipo) VALUES (1001, 'x', 'B')$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.historico_bloqueio_material).'),
    ('teste_comum', 'muda almoxarifado de empresa sem permissão',
     $q$UPDATE korva_mat.almoxarifado SET local = 'x' WHERE codigo_almoxarifado = 1$q$,
     'Usuário sem permissão na empresa 1 (korva_mat.almoxarifado).'),
    ('teste_comum', 'muda endereço de almoxarifado de empresa sem permissão',
     $q$UPDATE korva_mat.endereco_almoxarifado SET descricao = 'x' WHERE id_endereco_almoxarifado = 1$q$,
     'Usuário sem permissão na empresa 1 do almoxarifado (korva_mat.endereco_almoxarifado).'),
    ('teste_comum', 'mantém um cadastro simples',
     $q$UPDATE korva_mat.marca SET descricao = descricao WHERE codigo_marca = 1$q$,
     'ok'),
    ('teste_comum', 'lê os itens',
     $q$SELECT * FROM korva_mat.material$q$,
     'ok'),

    -- A login that maintains group 1/1 and works with company 1.
    ('teste_mantem', 'muda item do grupo que mantém',
     $q$UPDATE korva_mat.material SET nome = nome || ' x' WHERE codigo_material = 1001$q$,
     'ok'),
    ('teste_mantem', 'inclui item no grupo que mantém',
     $q$INSERT INTO korva_mat.material (codigo_material, codigo_familia, codigo_grupo, nome, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd) VALUES (99001, 1, 1, 'NOVO', 'UN', 1, 8)$q$,
     'ok'),
    ('teste_mantem', 'inclui item em grupo onde não tem manutenção',
     $q$INSERT INTO korva_mat.material (codigo_material, codigo_familia, codigo_grupo, nome, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd) VALUES (99002, 1, 2, 'NOVO', 'UN', 1, 8)$q$,
     'Usuário sem permissão de manutenção no grupo 2 da família 1 (korva_mat.material).'),
    ('teste_mantem', 'leva item para grupo que não mantém',
     $q$UPDATE korva_mat.material SET codigo_grupo = 2 WHERE codigo_material = 1001$q$,
     'Usuário sem permissão de manutenção no grupo 2 da família 1 (korva_mat.material).'),
    ('teste_mantem', 'muda item de grupo onde só requisita',
     $q$UPDATE korva_mat.material SET nome = 'x' WHERE codigo_material = 1005$q$,
     'Usuário sem permissão de manutenção no grupo 2 da família 1 (korva_mat.material).'),
    ('teste_mantem', 'muda o estoque do item',
     $q$UPDATE korva_mat.estoque SET estoque_minimo = 1 WHERE codigo_material = 1001 AND codigo_almoxarifado = 2$q$,
     'ok'),
    ('teste_mantem', 'inclui estoque em almoxarifado de outra empresa',
     $q$INSERT INTO korva_mat.estoque (codigo_almoxarifado, codigo_material) VALUES (10, 1001)$q$,
     'Usuário sem permissão na empresa 2 do almoxarifado (korva_mat.estoque).'),
    ('teste_mantem', 'muda almoxarifado da sua empresa',
     $q$UPDATE korva_mat.almoxarifado SET local = 'x' WHERE codigo_almoxarifado = 1$q$,
     'ok'),
    ('teste_mantem', 'leva almoxarifado para outra empresa',
     $q$UPDATE korva_mat.almoxarifado SET codigo_empresa = 2 WHERE codigo_almoxarifado = 1$q$,
     'Usuário sem permissão na empresa 2 (korva_mat.almoxarifado).'),
    ('teste_mantem', 'bloqueia item do grupo que mantém',
     $q$INSERT INTO korva_mat.historico_bloqueio_material (codigo_material, motivo, tipo) VALUES (1001, 'x', 'B')$q$,
     'ok'),
    ('teste_mantem', 'reescreve o histórico de bloqueio',
     $q$UPDATE korva_mat.historico_bloqueio_material SET usuario = 'OUTRO'$q$,
     'Usuário sem permissão para esta operação (historico_bloqueio_material).'),
    ('teste_mantem', 'apaga o histórico de bloqueio',
     $q$DELETE FROM korva_mat.historico_bloqueio_material$q$,
     'Usuário sem permissão para esta operação (historico_bloqueio_material).'),

    -- Maintains group 1/1 but may not update.
    ('teste_sem_update', 'muda item do grupo que mantém',
     $q$UPDATE korva_mat.material SET nome = 'x' WHERE codigo_material = 1001$q$,
     'Usuário sem permissão para alterar registros (korva_mat.material).'),
    ('teste_sem_update', 'muda um cadastro simples',
     $q$UPDATE korva_mat.marca SET descricao = descricao WHERE codigo_marca = 1$q$,
     'Usuário sem permissão para alterar registros (korva_mat.marca).'),
    ('teste_sem_update', 'inclui item no grupo que mantém',
     $q$INSERT INTO korva_mat.material (codigo_material, codigo_familia, codigo_grupo, nome, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd) VALUES (99003, 1, 1, 'NOVO', 'UN', 1, 8)$q$,
     'ok'),
    ('teste_sem_update', 'bloqueia item do grupo que mantém',
     $q$INSERT INTO korva_mat.historico_bloqueio_material (codigo_material, motivo, tipo) VALUES (1002, 'x', 'B')$q$,
     'ok'),

    -- An administrator maintains everything.
    ('teste_admin', 'aponta a integração',
     $q$UPDATE korva_mat.integracao_api SET url = 'https://peer.example/'$q$, 'ok'),
    ('teste_admin', 'muda a configuração',
     $q$UPDATE korva.config_korva SET validar_ean_produto = 1$q$, 'ok'),
    ('teste_admin', 'dá um grupo a um usuário',
     $q$INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao) VALUES (5, 2, 'TESTE_COMUM', 1)$q$,
     'ok'),
    ('teste_admin', 'muda item de grupo que ninguém mantém',
     $q$UPDATE korva_mat.material SET nome = 'x' WHERE codigo_material = 1016$q$, 'ok'),
    ('teste_admin', 'muda almoxarifado de empresa sem permissão',
     $q$UPDATE korva_mat.almoxarifado SET local = 'x' WHERE codigo_almoxarifado = 10$q$, 'ok'),
    ('teste_admin', 'apaga o log',
     $q$DELETE FROM korva_mat.integracao_log$q$, 'nada'),
    ('teste_admin', 'liga o modo de replicação',
     $q$SELECT korva.pkg_rpl_enable_replication_mode()$q$, 'ok');

-- Runs the current login's cases.
CREATE FUNCTION teste.executa_casos() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
    c        record;
    v_obtido text;
    v_falhas text := '';
BEGIN
    FOR c IN SELECT * FROM teste.caso WHERE login = current_user LOOP
        v_obtido := teste.tenta(c.comando);
        IF v_obtido IS DISTINCT FROM c.esperado THEN
            v_falhas := v_falhas || format(E'\n%s / %s:\n  obtido   %s\n  esperado %s',
                                           c.login, c.caso, v_obtido, c.esperado);
        END IF;
    END LOOP;
    ASSERT v_falhas = '', v_falhas;
END
$f$;

\connect - teste_comum
SELECT FROM teste.executa_casos();
\connect - teste_mantem
SELECT FROM teste.executa_casos();
\connect - teste_sem_update
SELECT FROM teste.executa_casos();
\connect - teste_admin
SELECT FROM teste.executa_casos();

-- The block history names the session's user and time, whatever the client
-- sent, and moves the item's situation for a user without the update right.
\connect - teste_sem_update
DO $teste$
BEGIN
    INSERT INTO korva_mat.historico_bloqueio_material (codigo_material, data, motivo, tipo, usuario)
    VALUES (1003, DATE '2001-01-01', 'x', 'B', 'OUTRO');
    ASSERT (SELECT usuario FROM korva_mat.historico_bloqueio_material
             WHERE codigo_material = 1003 ORDER BY id_historico_bloqueio_material DESC LIMIT 1)
           = 'TESTE_SEM_UPDATE';
    ASSERT (SELECT data::date FROM korva_mat.historico_bloqueio_material
             WHERE codigo_material = 1003 ORDER BY id_historico_bloqueio_material DESC LIMIT 1)
           = current_date;
    ASSERT (SELECT situacao FROM korva_mat.material WHERE codigo_material = 1003) = 'B';
END
$teste$;

-- Setting replication mode by hand does not silence the audit of a plain user.
\connect - teste_mantem
SELECT FROM set_config('korva.replicacao', 'S', false);
DO $teste$
BEGIN
    ASSERT korva.pkg_rpl_replication_mode() = 'N';
    UPDATE korva_mat.material SET nome = 'AUDITADO' WHERE codigo_material = 1004;
    ASSERT (SELECT usuario_alteracao FROM korva_mat.material WHERE codigo_material = 1004)
           = 'TESTE_MANTEM';
END
$teste$;

-- A group's code change (made by a user of the registry) carries along items
-- the user does not maintain: the cascade is the server's own write.
\connect - teste_comum
DO $teste$
BEGIN
    UPDATE korva_mat.grupo SET codigo_grupo = 8 WHERE codigo_familia = 1 AND codigo_grupo = 9;
    ASSERT NOT EXISTS (SELECT 1 FROM korva_mat.material WHERE codigo_familia = 1 AND codigo_grupo = 9);
    ASSERT EXISTS (SELECT 1 FROM korva_mat.material WHERE codigo_familia = 1 AND codigo_grupo = 8);
END
$teste$;

-- Every relation of the suite's schemas is declared (session base tables keep
-- no right at all and are left out).
\connect - :korva_test_admin
DO $teste$
DECLARE
    v_faltam text;
BEGIN
    SELECT string_agg(c.oid::regclass::text, ', ')
      INTO v_faltam
      FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname IN ('korva', 'korva_mat', 'korva_ven', 'korva_fis')
       AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
       AND c.relname NOT LIKE '%\_base'
       AND NOT EXISTS (SELECT 1 FROM korva.direito_tabela d WHERE d.tabela = c.oid::regclass::text);
    ASSERT v_faltam IS NULL,
        'sem declaração de direitos (korva.declara_direitos): ' || v_faltam;
END
$teste$;
