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

-- teste_mantem also maintains the demo's cuts (3/1, product item 2001 and its
-- products 1 and 2) and the discontinued parts (1/9).
INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, requisitar, manutencao)
VALUES (3, 1, 'TESTE_MANTEM', 0, 1),
       (1, 9, 'TESTE_MANTEM', 0, 1);

-- A row in each table that hangs from product 1 (GTINs of both companies).
INSERT INTO korva_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco)
VALUES (9001, 2, 1, 60);
INSERT INTO korva_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, codigo_ean, padrao)
VALUES (9001, 1, 1, '7898001200017', '13'),
       (9002, 1, 2, '7898001200994', '13');
INSERT INTO korva_ven.composicao (sequencial_composicao, sequencial_produto, sequencial_componente, quantidade,
                                  percentual_peso)
VALUES (9001, 1, 3, 1, 50);
INSERT INTO korva_ven.produto_pcp (id_produto_pcp, id_idioma, sequencial_produto, descricao)
VALUES (9001, 1, 1, 'PICANHA');
INSERT INTO korva_ven.composicao_rastreabilidade (id_composicao_rastreabilidade, sequencial_produto,
                                                  sequencial_produto_filho)
VALUES (9001, 1, 3);
INSERT INTO korva_ven.grupo_produto (id_grupo_produto, sequencial_produto, produto_substituido)
VALUES (9001, 1, 3);
INSERT INTO korva_ven.composicao_certificado (id_composicao_certificado, sequencial_produto, descricao,
                                              quantidade, percentual)
VALUES (9001, 1, 'CARNE BOVINA', 1, 100);
INSERT INTO korva_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, descricao,
                                          quantidade, percentual_diario)
VALUES (9001, 1, 1, 'PROTEÍNAS', '20 g', '40%');
INSERT INTO korva_ven.produto_similar_pallet (id_produto_similar_pallet, sequencial_produto,
                                              sequencial_produto_filho)
VALUES (9001, 1, 3);

-- An empty group (1/8) that teste_mantem and DEMO maintain.
INSERT INTO korva_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) VALUES (1, 8, 'VAZIO', 1);
INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao)
VALUES (1, 8, 'TESTE_MANTEM', 1), (1, 8, 'DEMO', 1);

-- Codes carried only by items of group 1/1: unit TS (1003), brand 90 (1002),
-- identification 9 (1004); unit TV by nothing.
INSERT INTO korva_mat.unidade_medida (codigo_unidade_medida, descricao)
VALUES ('TS', 'UNIDADE DE TESTE'), ('TV', 'UNIDADE SEM USO');
INSERT INTO korva_mat.marca (codigo_marca, descricao) VALUES (90, 'MARCA DE TESTE');
INSERT INTO korva_mat.identificacao (codigo_identificacao, descricao) VALUES (9, 'IDENTIFICAÇÃO DE TESTE');
UPDATE korva_mat.material SET codigo_unidade_medida = 'TS' WHERE codigo_material = 1003;
UPDATE korva_mat.material SET codigo_marca = 90 WHERE codigo_material = 1002;
UPDATE korva_mat.material SET codigo_identificacao = 9 WHERE codigo_material = 1004;

-- Accounts of group 1/1 for companies 1 and 2, with their categories.
INSERT INTO korva_mat.grupo_conta_contabil (id_grupo_conta_contabil, codigo_familia, codigo_grupo, codigo_empresa)
VALUES (9001, 1, 1, 1), (9002, 1, 1, 2);
INSERT INTO korva_mat.grupo_conta_estoque_categoria (id_grupo_conta_est_categoria, id_grupo_conta_contabil,
                                                     sequencial_categoria_entrada, codigo_conta_contabil)
VALUES (9001, 9001, 1, 10), (9002, 9002, 1, 10);
INSERT INTO korva_mat.grupo_conta_venda_categoria (id_grupo_conta_venda_categoria, id_grupo_conta_contabil,
                                                   sequencial_categoria_pedido, codigo_conta_contabil)
VALUES (9001, 9001, 1, 10), (9002, 9002, 1, 10);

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

-- The openings a hostile login found, each tried by a plain login (teste_comum),
-- by one that maintains the row's group and works with company 1
-- (teste_mantem) and by an administrator (teste_admin).
CREATE TABLE teste.tentativa (caso text, comando text, comum text, mantem text, admin text);
GRANT SELECT ON teste.tentativa TO PUBLIC;

INSERT INTO teste.tentativa VALUES
    -- Routines that run with the owner's rights.
    ('pendura a rotina do bloqueio numa tabela sua',
     $q$CREATE TEMP TABLE t (codigo_material numeric, tipo varchar(1));
        CREATE TRIGGER t AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION korva_mat.historico_bloqueio_material_situacao();
        INSERT INTO t VALUES (1001, 'B'), (2004, 'D')$q$,
     'Usuário sem permissão para esta operação (korva_mat.historico_bloqueio_material_situacao).',
     'Usuário sem permissão para esta operação (korva_mat.historico_bloqueio_material_situacao).',
     'Usuário sem permissão para esta operação (korva_mat.historico_bloqueio_material_situacao).'),
    ('pendura a checagem de direitos numa tabela sua',
     $q$CREATE TEMP TABLE t (codigo_material numeric);
        CREATE TRIGGER t BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION korva.verifica_direitos('N', '', '', '', '')$q$,
     'Usuário sem permissão para esta operação (korva.verifica_direitos).',
     'Usuário sem permissão para esta operação (korva.verifica_direitos).',
     'Usuário sem permissão para esta operação (korva.verifica_direitos).'),
    ('desliga a auditoria',
     $q$SELECT korva.desliga_auditoria()$q$,
     'Usuário sem permissão para esta operação (desliga_auditoria).',
     'Usuário sem permissão para esta operação (desliga_auditoria).',
     'ok'),

    -- What hangs from a product follows the product's item (2001, group 3/1).
    ('põe preço de 0,01 num produto',
     $q$UPDATE korva_ven.item_preco SET preco = 0.01 WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.item_preco).', 'ok', 'ok'),
    ('inclui o produto numa tabela de preço pela rotina',
     $q$SELECT korva_ven.pkg_item_preco_inclui_produto_item_preco(10, 1, 1, 2, 0, 1, 0, 0)$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.item_preco).', 'ok', 'ok'),
    ('apaga os GTIN do produto',
     $q$DELETE FROM korva_ven.produto_ean WHERE sequencial_produto = 1 AND codigo_empresa = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.produto_ean).', 'ok', 'ok'),
    ('muda o GTIN do produto em outra empresa',
     $q$UPDATE korva_ven.produto_ean SET codigo_ean = '7898001200987' WHERE id_produto_ean = 9002$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.produto_ean).',
     'Usuário sem permissão na empresa 2 (korva_ven.produto_ean).', 'ok'),
    ('tira as cotas do produto',
     $q$DELETE FROM korva_ven.cota_venda_produto WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.cota_venda_produto).', 'ok', 'ok'),
    ('muda a composição do produto',
     $q$UPDATE korva_ven.composicao SET percentual_peso = 0 WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.composicao).', 'ok', 'ok'),
    ('muda a descrição do produto num idioma',
     $q$UPDATE korva_ven.produto_pcp SET descricao = 'x' WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.produto_pcp).', 'ok', 'ok'),
    ('apaga a rastreabilidade do produto',
     $q$DELETE FROM korva_ven.composicao_rastreabilidade WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.composicao_rastreabilidade).', 'ok', 'ok'),
    ('dá ao produto um substituto',
     $q$INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES (1, 4)$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.grupo_produto).', 'ok', 'ok'),
    ('muda o certificado do produto',
     $q$UPDATE korva_ven.composicao_certificado SET percentual = 0 WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.composicao_certificado).', 'ok', 'ok'),
    ('apaga a tabela nutricional do produto',
     $q$DELETE FROM korva_ven.tabela_nutricional WHERE sequencial_produto = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.tabela_nutricional).', 'ok', 'ok'),
    ('põe um similar no pallet do produto',
     $q$INSERT INTO korva_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho) VALUES (1, 4)$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 3 (korva_ven.produto_similar_pallet).', 'ok', 'ok'),

    -- A group's key and existence (1/1 has items; 1/8 is empty). Creating and
    -- renaming stay open.
    ('recodifica um grupo',
     $q$UPDATE korva_mat.grupo SET codigo_grupo = 7 WHERE codigo_familia = 1 AND codigo_grupo = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.grupo).', 'ok', 'ok'),
    ('leva um grupo para outra família',
     $q$UPDATE korva_mat.grupo SET codigo_familia = 4, codigo_grupo = 7 WHERE codigo_familia = 1 AND codigo_grupo = 1$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.grupo).', 'ok', 'ok'),
    ('apaga um grupo vazio com os direitos de outros',
     $q$DELETE FROM korva_mat.grupo WHERE codigo_familia = 1 AND codigo_grupo = 8$q$,
     'Usuário sem permissão de manutenção no grupo 8 da família 1 (korva_mat.grupo).', 'ok', 'ok'),
    ('cria um grupo',
     $q$INSERT INTO korva_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) VALUES (1, 6, 'NOVO', 1)$q$,
     'ok', 'ok', 'ok'),
    ('muda o nome de um grupo',
     $q$UPDATE korva_mat.grupo SET nome = 'FIXADORES E PORCAS' WHERE codigo_familia = 1 AND codigo_grupo = 1$q$,
     'ok', 'ok', 'ok'),

    -- Codes that items of group 1/1 carry; one that nothing carries.
    ('troca o código de uma unidade',
     $q$UPDATE korva_mat.unidade_medida SET codigo_unidade_medida = 'TZ' WHERE codigo_unidade_medida = 'TS'$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.material).', 'ok', 'ok'),
    ('troca o código de uma marca',
     $q$UPDATE korva_mat.marca SET codigo_marca = 91 WHERE codigo_marca = 90$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.material).', 'ok', 'ok'),
    ('troca o código de uma identificação',
     $q$UPDATE korva_mat.identificacao SET codigo_identificacao = 19 WHERE codigo_identificacao = 9$q$,
     'Usuário sem permissão de manutenção no grupo 1 da família 1 (korva_mat.material).', 'ok', 'ok'),
    ('troca o código de uma unidade sem uso',
     $q$UPDATE korva_mat.unidade_medida SET codigo_unidade_medida = 'TW' WHERE codigo_unidade_medida = 'TV'$q$,
     'ok', 'ok', 'ok'),

    -- An account's categories follow the account's company.
    ('muda a categoria de estoque de uma conta',
     $q$UPDATE korva_mat.grupo_conta_estoque_categoria SET codigo_conta_contabil = 11 WHERE id_grupo_conta_est_categoria = 9001$q$,
     'Usuário sem permissão na empresa 1 (korva_mat.grupo_conta_estoque_categoria).', 'ok', 'ok'),
    ('muda a categoria de venda de uma conta',
     $q$UPDATE korva_mat.grupo_conta_venda_categoria SET codigo_conta_contabil = 11 WHERE id_grupo_conta_venda_categoria = 9001$q$,
     'Usuário sem permissão na empresa 1 (korva_mat.grupo_conta_venda_categoria).', 'ok', 'ok'),
    ('inclui categoria de estoque na conta de outra empresa',
     $q$INSERT INTO korva_mat.grupo_conta_estoque_categoria (id_grupo_conta_est_categoria, id_grupo_conta_contabil, sequencial_categoria_entrada, codigo_conta_contabil) VALUES (9003, 9002, 2, 10)$q$,
     'Usuário sem permissão na empresa 2 (korva_mat.grupo_conta_estoque_categoria).',
     'Usuário sem permissão na empresa 2 (korva_mat.grupo_conta_estoque_categoria).', 'ok'),
    ('apaga categoria de venda da conta de outra empresa',
     $q$DELETE FROM korva_mat.grupo_conta_venda_categoria WHERE id_grupo_conta_venda_categoria = 9002$q$,
     'Usuário sem permissão na empresa 2 (korva_mat.grupo_conta_venda_categoria).',
     'Usuário sem permissão na empresa 2 (korva_mat.grupo_conta_venda_categoria).', 'ok');

-- Runs the current login's cases.
CREATE FUNCTION teste.executa_casos() RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
    c        record;
    v_obtido text;
    v_falhas text := '';
BEGIN
    FOR c IN SELECT login, caso, comando, esperado FROM teste.caso WHERE login = current_user
             UNION ALL
             SELECT current_user, caso, comando,
                    CASE current_user WHEN 'teste_comum' THEN comum
                                      WHEN 'teste_mantem' THEN mantem
                                      WHEN 'teste_admin' THEN admin END
               FROM teste.tentativa
              WHERE current_user IN ('teste_comum', 'teste_mantem', 'teste_admin') LOOP
        v_obtido := teste.tenta(c.comando);
        IF v_obtido IS DISTINCT FROM c.esperado THEN
            v_falhas := v_falhas || format(E'\n%s / %s:\n  obtido   %s\n  esperado %s',
                                           c.login, c.caso, v_obtido, c.esperado);
        END IF;
    END LOOP;
    ASSERT v_falhas = '', v_falhas;
END
$f$;

-- New routines are nobody's until granted.
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA teste TO PUBLIC;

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

-- A group's code change by who maintains it carries its items and everyone's
-- rights on it along: the cascade is the server's own write.
\connect - teste_mantem
DO $teste$
DECLARE
    usuarios bigint := (SELECT count(*) FROM korva_mat.grupo_usuario
                         WHERE codigo_familia = 1 AND codigo_grupo = 9);
BEGIN
    UPDATE korva_mat.grupo SET codigo_grupo = 5 WHERE codigo_familia = 1 AND codigo_grupo = 9;
    ASSERT NOT EXISTS (SELECT 1 FROM korva_mat.material WHERE codigo_familia = 1 AND codigo_grupo = 9);
    ASSERT EXISTS (SELECT 1 FROM korva_mat.material WHERE codigo_familia = 1 AND codigo_grupo = 5);
    ASSERT usuarios >= 2;
    ASSERT (SELECT count(*) FROM korva_mat.grupo_usuario WHERE codigo_familia = 1 AND codigo_grupo = 5) = usuarios;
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

-- What a later table must declare as well: a table that hangs from a product
-- follows the product's item, and a key whose change cascades into rows with
-- row rights belongs to who may change them.
DO $teste$
DECLARE
    v_faltam text;
BEGIN
    SELECT string_agg(DISTINCT d.tabela, ', ')
      INTO v_faltam
      FROM pg_constraint k
      JOIN korva.direito_tabela d ON d.tabela = k.conrelid::regclass::text
     WHERE k.contype = 'f'
       AND k.confrelid = 'korva_ven.produto'::regclass
       AND k.confdeltype = 'c'
       AND d.escrita = 'cadastro'
       AND d.produto IS NULL;
    ASSERT v_faltam IS NULL, 'linhas de produto sem direitos pelo produto (p_produto): ' || v_faltam;

    SELECT string_agg(DISTINCT k.confrelid::regclass::text, ', ')
      INTO v_faltam
      FROM pg_constraint k
      JOIN korva.direito_tabela filha ON filha.tabela = k.conrelid::regclass::text
      JOIN korva.direito_tabela pai ON pai.tabela = k.confrelid::regclass::text
     WHERE k.contype = 'f'
       AND k.confupdtype = 'c'
       AND concat(filha.grupo, filha.material, filha.produto, filha.empresa, filha.almoxarifado, filha.pai) <> ''
       AND pai.escrita = 'cadastro'
       AND concat(pai.chave_cascata, pai.chave_grupo) = '';
    ASSERT v_faltam IS NULL, 'chaves que mudam linhas com direitos sem declará-lo (p_chave_cascata): ' || v_faltam;
END
$teste$;
